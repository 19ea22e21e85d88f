// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/numora_foods.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_objects/es_form_data.h"
#include "_hollin/es_objects/ui/es_controls.h"
#include "_hollin/es_objects/ui/es_grid_model.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "calories/ui/calorie_dialogs.h"
#include "platform/desktop/ui/icons.h"

namespace numora::ui {

namespace {

constexpr int margin = 6;
constexpr int button_size = 28;

bool within(const QWidget* w, const QWidget* ancestor) {
    for (; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
}

// Cell editors of a lower grid take no more characters than the field holds.
class lower_delegate final : public QStyledItemDelegate {
public:
    lower_delegate(es_grid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const auto column = static_cast<std::size_t>(index.column());
        if (auto* line = qobject_cast<QLineEdit*>(editor);
            line && column < grid_.columns().size()) {
            const es_grid_column& c = grid_.columns()[column];
            if (c.type == tablestore::field_type::character && c.field_width > 0)
                line->setMaxLength(c.field_width);
        }
        return editor;
    }

private:
    es_grid& grid_;
};

QRect rect_of(const foods_rect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

Numora_Foods::Numora_Foods(const app_context& context,
                           std::shared_ptr<es_data_session> caller_session, QWidget* parent)
    : e_dialog_list_form_view(
          context, std::move(caller_session),
          [](es_form_data& f) { return std::make_unique<e_foods>(f); }, parent) {
    setObjectName(QStringLiteral("Numora_Foods"));
    measures_ = make_grid(foods().measures(), "Measures");
    nutrients_ = make_grid(foods().nutrients(), "Nutrients");

    measure_buttons_[0] = make_button("CM_Add_Measure", "newrec16", "Add measure");
    measure_buttons_[1] = make_button("CM_Edit_Measures", "editrec16", "Edit measures");
    measure_buttons_[2] = make_button("CM_Delete_Measure", "delrec16", "Delete current measure");
    nutrient_buttons_[0] = make_button("CM_Add_Nutrient", "newrec16", "Add nutrient");
    nutrient_buttons_[1] = make_button("CM_Edit_Units", "editrec16", "Edit units");
    nutrient_buttons_[2] = make_button("CM_Delete_Unit", "delrec16", "Delete current unit");
    connect(measure_buttons_[0], &QPushButton::clicked, this, [this] { foods().add_measure(); });
    connect(measure_buttons_[1], &QPushButton::clicked, this, [this] { foods().edit_measures(); });
    connect(measure_buttons_[2], &QPushButton::clicked, this, [this] {
        if (foods().delete_measure()) measures_->setFocus(Qt::OtherFocusReason);
    });
    connect(nutrient_buttons_[0], &QPushButton::clicked, this, [this] {
        // The nested list had the focus when the row was added, and the grid
        // has been read again since: the amount of the new row takes the
        // focus now.
        if (foods().add_nutrient() && foods().nutrients().editing())
            lower_editing_changed(nutrients_, true);
    });
    connect(nutrient_buttons_[1], &QPushButton::clicked, this, [this] { foods().edit_units(); });
    connect(nutrient_buttons_[2], &QPushButton::clicked, this, [this] {
        if (foods().delete_unit()) nutrients_->setFocus(Qt::OtherFocusReason);
    });
    foods().choose_nutrient = [this](e_foods& list) { choose_nutrient(list); };
    connect(qApp, &QApplication::focusChanged, this, &Numora_Foods::focus_changed);
    resize(std::max(width(), 640), 520);
}

Numora_Foods::~Numora_Foods() {
    disconnect(qApp, &QApplication::focusChanged, this, &Numora_Foods::focus_changed);
    // The views and their models observe the grids of the list: they go
    // before the list does.
    for (es_grid_view* v : {measures_, nutrients_}) {
        es_grid_model* model = v->grid_model();
        delete v;
        delete model;
    }
    measures_ = nutrients_ = nullptr;
}

es_grid_view* Numora_Foods::make_grid(e_foods_grid& grid, const char* name) {
    auto* view = new es_grid_view(&context(), this);
    view->setObjectName(QString::fromLatin1(name));
    auto* model = new es_grid_model(grid, this);
    view->set_grid(grid, model);
    view->set_sortable_header(false);
    // The second column keeps its fitted width; the first takes the rest.
    view->horizontalHeader()->setStretchLastSection(false);
    view->setItemDelegate(new lower_delegate(grid, view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(model, &es_grid_model::editing_changed, this,
            [this, view](bool editing) { lower_editing_changed(view, editing); });
    // The view fits its columns to their texts after every refresh; the
    // first column then takes the room that is left.
    connect(model, &QAbstractItemModel::modelReset, this, [this, view] { fit_first_column(view); });
    return view;
}

QPushButton* Numora_Foods::make_button(const char* name, const char* icon, const char* tooltip) {
    auto* b = new es_commandbutton(QString(), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(command_icon(icon));
    b->setToolTip(QString::fromLatin1(tooltip));
    b->setFixedSize(button_size, button_size);
    return b;
}

void Numora_Foods::lower_editing_changed(es_grid_view* view, bool editing) {
    view->setEditTriggers(
        editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                : QAbstractItemView::NoEditTriggers);
    if (!editing) return;
    view->setFocus(Qt::OtherFocusReason);
    // The current cell moves to one that takes typing when it takes none:
    // the amount after "Edit units" and for a nutrient just added.
    if (es_grid* g = view->grid()) {
        const QModelIndex current = view->currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        for (std::size_t c = 0; c < g->columns().size(); ++c)
            if (g->cell_editable(c)) {
                if (!current.isValid() ||
                    !g->cell_editable(static_cast<std::size_t>(current.column())))
                    view->setCurrentIndex(view->model()->index(row, static_cast<int>(c)));
                break;
            }
    }
}

void Numora_Foods::focus_changed(QWidget* old, QWidget* now) {
    // Only a move to another control of this window leaves a grid; a
    // message box or the nested list takes the focus for a while only.
    if (!now || now->window() != this) return;
    for (auto [view, grid] :
         {std::pair{measures_, &foods().measures()}, std::pair{nutrients_, &foods().nutrients()}})
        if (view && grid->editing() && within(old, view) && !within(now, view))
            grid->set_edit_mode(false);
}

void Numora_Foods::fit_first_column(es_grid_view* view) {
    if (!view || view->model()->columnCount() < 2) return;
    if (const auto w = e_foods::first_column_width(view->width(), view->columnWidth(1)))
        view->setColumnWidth(0, *w);
}

void Numora_Foods::choose_nutrient(e_foods& list) {
    auto nested = ES_Dialog_List(context(), list.form().session_ptr(), this,
                                 e_foods::nutrients_caption, tables::numora_nutrients);
    if (!nested) return;
    nested->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    nested->core().PForm = &list;
    nested->Show_List();
    nested.reset();
    // The window system may hand the activation to another window, and the
    // closing list may give the keyboard back to the control it came from:
    // a nutrient just added waits for its amount.
    activateWindow();
    if (foods().nutrients().editing()) nutrients_->setFocus(Qt::OtherFocusReason);
}

void Numora_Foods::showEvent(QShowEvent* e) {
    e_dialog_list_form_view::showEvent(e);
    for (es_grid_view* v : {measures_, nutrients_}) {
        v->apply_columns();
        v->show_current();
        fit_first_column(v);
    }
}

void Numora_Foods::Check_sizes() {
    e_dialog_list_form_view::Check_sizes();
    if (!measures_ || !nutrients_ || !grid()) return;
    // The base gave the whole list area to the foods; the lower grids take
    // their share of it.
    const QRect area = grid()->geometry();
    const foods_layout l = e_foods::check_sizes({area.x(), area.y(), area.width(), area.height()},
                                                button_size, button_size, margin);
    grid()->setGeometry(rect_of(l.foods));
    measures_->setGeometry(rect_of(l.measures));
    nutrients_->setGeometry(rect_of(l.nutrients));
    for (int i = 0; i < 3; ++i) {
        measure_buttons_[i]->setGeometry(rect_of(l.measure_buttons[i]));
        nutrient_buttons_[i]->setGeometry(rect_of(l.nutrient_buttons[i]));
    }
    if (auto* hint = findChild<QLabel*>(QStringLiteral("SearchTT"))) {
        const QRect g = grid()->geometry();
        hint->move(g.center().x() - hint->width() / 2, g.bottom() - hint->height() / 2);
    }
    fit_first_column(measures_);
    fit_first_column(nutrients_);
}

std::unique_ptr<Numora_Foods> Numora_Foods::make(const app_context& context,
                                                 std::shared_ptr<es_data_session> caller_session,
                                                 QWidget* parent) {
    auto form = std::make_unique<Numora_Foods>(context, std::move(caller_session), parent);
    if (!form->Init(caption, tables::numora_foods, "IDENT")) return nullptr;
    return form;
}

bool show_numora_foods(const app_context& context, std::shared_ptr<es_data_session> session,
                       QWidget* parent, es_pform& receiver) {
    auto form = Numora_Foods::make(context, std::move(session), parent);
    if (!form) return false;
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    form->core().PForm = &receiver;
    form->Show_List();
    return true;
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/dishes_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <cstdio>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_grid_model.h"
#include "_hollin/es_dialog/ui/e_query_form_view.h"
#include "_hollin/es_objects/ui/es_controls.h"
#include "calories/ui/calorie_dialogs.h"
#include "calories/ui/recipe_form.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"
#include "platform/text.h"

namespace numora::ui {

namespace {

// Shows the dishes in an upper grid and the foods of the current dish in a lower one, and turns
// clicks, keys and focus moves into calls on the manager, an e_numora_dishes. The manager holds
// the data and answers through callbacks that refresh the food grid, the energy text and the
// focus, or open further windows. The flag syncing_ keeps a cursor move made by one side from
// being echoed by the other. Text in an open cell editor is written to its model before another
// window opens or the dialog closes. Init() has to succeed before the dialog is shown.
constexpr int margin = 6;
// Used for the buttons without a caption; the others take the width of their size hint.
constexpr int icon_button_width = 32;
constexpr int food_grid_height = 150;

// Walks up the parent chain, the widget itself included. A cell editor is a descendant of its
// grid, so focus in the editor still counts as focus in the grid. A null widget is within nothing.
bool within(const QWidget* w, const QWidget* ancestor) {
    for (; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
}

// The buffer bounds the output: snprintf cuts a number too long for it and still ends the text
// with a zero byte.
QString number_text(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7f", v);
    return to_qstring(E_TruncZero(text));
}

// The foods of the current dish as the manager holds them: green while
// read-only, the weight column black while it is edited.
class dish_foods_model final : public QAbstractTableModel {
public:
    dish_foods_model(e_numora_dishes& dishes, QObject* parent)
        : QAbstractTableModel(parent), dishes_(&dishes) {}

    // Opens a reset that reset() has to close. The manager exchanges its foods between the two
    // calls, so the grid drops its old indexes before the rows change.
    void about_to_reset() { beginResetModel(); }
    void reset() { endResetModel(); }
    void row_changed(int row) {
        emit dataChanged(index(row, 0), index(row, dishes_view::food_columns - 1));
    }
    // Colour and editability of the cells depend on weight_editable(), which the grid cannot
    // watch, so the whole table is announced as changed. Without rows there is no valid index to
    // announce.
    void editing_changed() {
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    // The count is read from the manager at each call and not kept here. A change in the number of
    // foods therefore has to be wrapped in about_to_reset() and reset(), or the grid works with
    // stale rows. A valid parent has no rows, as in any flat table.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !dishes_ ? 0 : static_cast<int>(dishes_->foods().size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : dishes_view::food_columns;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!dishes_ || !index.isValid() || index.row() >= rowCount()) return {};
        const dish_food& f = dishes_->foods()[static_cast<std::size_t>(index.row())];
        const int column = index.column();
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                switch (column) {
                    case dishes_view::food_name:
                        return to_qstring(f.NAME);
                    case dishes_view::food_energy:
                        return number_text(f.ENERGY);
                    case dishes_view::food_weight:
                        return number_text(f.WEIGHT);
                    case dishes_view::food_code:
                        return to_qstring(trimmed(f.CODE));
                }
                return {};
            case Qt::TextAlignmentRole:
                // An empty value leaves the name at the grid's default alignment; the other
                // columns are set to the right.
                if (column == dishes_view::food_name) return {};
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            case Qt::ForegroundRole:
                if (column == dishes_view::food_weight && dishes_->weight_editable())
                    return QBrush(QColor(0, 0, 0));
                return QBrush(QColor(0, 128, 0));
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return {};
        if (role == Qt::DisplayRole) {
            switch (section) {
                case dishes_view::food_name:
                    return QStringLiteral("Name");
                case dishes_view::food_energy:
                    return QStringLiteral("Energy");
                case dishes_view::food_weight:
                    return QStringLiteral("G in 100g of dish");
                case dishes_view::food_code:
                    return QStringLiteral("Code");
            }
        }
        if (role == Qt::ToolTipRole && section == dishes_view::food_weight)
            return QStringLiteral("Weight in 100 gr of dish");
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The flag permits editing and the grid's edit triggers start it, so both must agree;
        // weight_editing_changed() switches them together.
        if (dishes_ && index.column() == dishes_view::food_weight && dishes_->weight_editable())
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Writes only the weight, straight into the manager, and returns false for text that is no
    // number, which leaves the old weight in place. dataChanged is not emitted here: row_changed()
    // does that when the manager announces the row.
    bool setData(const QModelIndex& index, const QVariant& v, int role) override {
        if (!dishes_ || role != Qt::EditRole || index.column() != dishes_view::food_weight)
            return false;
        const QString text = v.toString().trimmed();
        // An emptied cell counts as a weight of 0. Anything else is read with a decimal point, so
        // 12.5 means the same under every system locale.
        bool ok = text.isEmpty();
        const double weight = ok ? 0 : QLocale::c().toDouble(text, &ok);
        if (!ok) return false;
        return dishes_->set_weight(static_cast<std::size_t>(index.row()), weight);
    }

private:
    // Not owned. The manager has to outlive this model, which the destructor of dishes_view
    // ensures by its order.
    e_numora_dishes* dishes_;
};

// The view keeps the model under its base type. The unchecked cast holds because the constructor
// stores nothing but a dish_foods_model there.
dish_foods_model* foods_model(QAbstractTableModel* m) {
    return static_cast<dish_foods_model*>(m);
}

// Shared by both grids. They have these triggers only while editing is on and NoEditTriggers
// otherwise, so typing or a double click cannot open a cell by accident.
constexpr QAbstractItemView::EditTriggers edit_triggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked;

}  // namespace

// Builds the manager first, then the widgets that read from it, and subscribes to its
// announcements last. No data is loaded here; Init() does that.
dishes_view::dishes_view(const app_context& context,
                         std::shared_ptr<es_data_session> caller_session, QWidget* parent)
    : e_dialog_form(context, std::move(caller_session), parent) {
    setObjectName(QStringLiteral("Dishes"));
    setWindowTitle(to_qstring(caption));
    // Above every other window; a dialog of its caller, so not in the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setMinimumSize(300, 300);
    // It opens where and as large as it was last closed.
    placed_prefs_ = std::make_unique<placed_window_prefs>(*this, context.registry);
    set_prefs(placed_prefs_.get());
    prefs().Preferences = true;

    // The view hands itself over as well, since the manager opens its windows through
    // show_foods(), show_dish_query(), show_weight_calculator() and edit_recipe().
    dishes_ = std::make_unique<e_numora_dishes>(form_data(), this);

    header_hint_ = make_header_hint(this);
    dish_grid_ = new e_dialog_grid(&this->context(), this);
    dish_grid_->setObjectName(QStringLiteral("Dish_Grid"));
    dish_model_ = new e_dialog_grid_model(dishes_->dishes(), this);
    dish_grid_->set_grid(dishes_->dishes(), dish_model_);
    dish_grid_->set_header_hint(header_hint_);
    connect(dish_model_, &e_dialog_grid_model::editing_changed, this,
            &dishes_view::dish_editing_changed);
    // While the dishes are edited a double click opens a cell editor, so it picks the dish only
    // outside of editing.
    connect(dish_grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (!dishes_->dishes().editing()) ok();
    });

    food_grid_ = new QTableView(this);
    food_grid_->setObjectName(QStringLiteral("Food_Grid"));
    food_model_ = new dish_foods_model(*dishes_, this);
    food_grid_->setModel(food_model_);
    food_grid_->verticalHeader()->hide();
    food_grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The name takes the width the figures and the code leave.
    food_grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the general call, which sets the mode of all columns and would undo this one.
    food_grid_->horizontalHeader()->setSectionResizeMode(food_name, QHeaderView::Stretch);
    food_grid_->horizontalHeader()->setHighlightSections(false);
    food_grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    food_grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    food_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    food_grid_->setWordWrap(false);
    // The selection model is created by setModel(), so this cannot come earlier. Setting another
    // model later would bring a new selection model without this connection.
    connect(food_grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) { food_cell_moved(now); });

    energy_caption_ = new QLabel(QStringLiteral("Energy:"), this);
    energy_caption_->setObjectName(QStringLiteral("Energy_Caption"));
    energy_ = new QLabel(this);
    energy_->setObjectName(QStringLiteral("Energy"));
    QFont bold = energy_->font();
    bold.setBold(true);
    energy_->setFont(bold);

    // The handlers below keep a reference to the manager itself, so dishes_ must not be replaced
    // while the buttons can still be clicked.
    auto& dishes = *dishes_;
    // add_button() also appends the button to the row it is given, so the order of these calls is
    // the order from left to right on screen.
    connect(
        add_button("CM_New_Dish", {}, QStringLiteral("Create new dish"), "newrec16", dish_buttons_),
        &QPushButton::clicked, this, [&dishes] { dishes.new_dish(); });
    connect(
        add_button("CM_Edit_Dishes", {}, QStringLiteral("Edit dishes"), "editrec16", dish_buttons_),
        &QPushButton::clicked, this, [&dishes] { dishes.edit_dishes(); });
    connect(add_button("CM_Delete_Dish", {}, QStringLiteral("Delete current dish"), "delrec16",
                       dish_buttons_),
            &QPushButton::clicked, this, [&dishes] { dishes.delete_dish(); });
    connect(add_button("CM_Find_Dish", {}, QStringLiteral("Find dish"), "find16", dish_buttons_),
            &QPushButton::clicked, this, [&dishes] { dishes.find_dish(); });

    connect(add_button("CM_Add_Food", {}, QStringLiteral("Add food into dish"), "insrec16",
                       food_buttons_),
            &QPushButton::clicked, this, [&dishes] { dishes.add_food(); });
    connect(add_button("CM_Edit_Food", {}, QStringLiteral("Edit food"), "editrec16", food_buttons_),
            &QPushButton::clicked, this, [&dishes] { dishes.edit_food(); });
    connect(add_button("CM_Delete_Food", {}, QStringLiteral("Delete food from dish"), "delrec16",
                       food_buttons_),
            &QPushButton::clicked, this, [&dishes] { dishes.delete_food(); });
    connect(
        add_button("CM_Calc_Weight", {}, QStringLiteral("Calculate foot weight with several units"),
                   "funct22", food_buttons_),
        &QPushButton::clicked, this, [&dishes] { dishes.calc_weight(false); });
    connect(add_button("CM_Recipe", tr("&Recipe"), QStringLiteral("Show recipe"), "gtext16",
                       food_buttons_),
            &QPushButton::clicked, this, [&dishes] { dishes.show_recipe(); });

    QPushButton* ok_button = add_button("CM_Ok", tr("&Ok"), {}, "ok", bottom_buttons_);
    // Makes Enter press Ok when no other control takes the key.
    ok_button->setDefault(true);
    connect(ok_button, &QPushButton::clicked, this, &dishes_view::ok);
    // Exchanging recipes with friends has no file format yet: the buttons
    // say what they are for and do nothing.
    add_button("CM_Get", tr("Get"), QStringLiteral("Take a recipe from file sent by friends"), {},
               bottom_buttons_)
        ->setEnabled(false);
    add_button("CM_Put", tr("Put"), QStringLiteral("Save a recipe as file to send to friends"), {},
               bottom_buttons_)
        ->setEnabled(false);
    connect(add_button("CM_Cancel", tr("&Cancel"), {}, "cancel", bottom_buttons_),
            &QPushButton::clicked, this, &QDialog::reject);
    connect(
        add_button("CM_Empty", tr("&Empty"),
                   QStringLiteral("Create empty dish in calculation (add foods in calculation)"),
                   {}, bottom_buttons_),
        &QPushButton::clicked, this, &dishes_view::empty);

    // Insert and Delete on a grid do what its first and third buttons do.
    dish_grid_->installEventFilter(this);
    food_grid_->installEventFilter(this);

    // Subscribed only now, because the callbacks use the grids and labels made above. The
    // subscription lasts until watching_ is reset.
    watching_ = dishes_->subscribe(*this);
    // This signal reports every focus move in the application; focus_changed() picks out those
    // that matter here.
    connect(qApp, &QApplication::focusChanged, this, &dishes_view::focus_changed);
    resize(620, 560);
}

dishes_view::~dishes_view() {
    // Comes first, because deleting a grid that has the focus moves the focus, and the handler
    // would then work on a window half taken down.
    disconnect(qApp, &QApplication::focusChanged, this, &dishes_view::focus_changed);
    // The grids' models observe the manager: they go before it does.
    watching_.reset();
    // Each grid goes before the model it shows.
    delete dish_grid_;
    delete dish_model_;
    delete food_grid_;
    delete food_model_;
    // Check_sizes(), focus_changed() and several callbacks test these pointers, so a late call
    // finds null instead of a deleted widget.
    dish_grid_ = nullptr;
    dish_model_ = nullptr;
    food_grid_ = nullptr;
    food_model_ = nullptr;
    // The manager was built on form_data(), so it is gone before Destroy() runs on the form.
    dishes_.reset();
    Destroy();
}

// Creates a button, names it and adds it at the end of the row. The button belongs to the window
// through its parent; the row only refers to it for the layout.
QPushButton* dishes_view::add_button(const char* name, const QString& caption,
                                     const QString& tooltip, std::string_view icon,
                                     std::vector<QPushButton*>& row) {
    auto* b = new es_commandbutton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    if (!icon.empty()) {
        b->setIcon(command_icon(icon));
        // Check_sizes() takes the icon off when space is short and needs this copy to put it back.
        b->setProperty("picture", b->icon());
    }
    if (!tooltip.isEmpty()) {
        b->setToolTip(tooltip);
        // Many buttons show only a picture, so a screen reader gets its text from the tooltip.
        b->setAccessibleName(tooltip);
    }
    row.push_back(b);
    return b;
}

bool dishes_view::Init() {
    // Everything below reads the loaded dishes, so the load comes first. On failure the caller
    // gets false and must not show the dialog.
    if (!dishes_->Init()) return false;
    // The name takes the width the code leaves.
    if (auto name = dishes_->dishes().column_of("NAME")) {
        // Otherwise the last column would stretch too and share the free width with the name.
        dish_grid_->horizontalHeader()->setStretchLastSection(false);
        dish_grid_->horizontalHeader()->setSectionResizeMode(static_cast<int>(*name),
                                                             QHeaderView::Stretch);
    }
    dish_grid_->apply_columns();
    // The cursor starts on the name, the first column shown.
    if (auto name = dishes_->dishes().column_of("NAME"))
        if (auto row = dishes_->dishes().current_row())
            dish_grid_->setCurrentIndex(
                dish_model_->index(static_cast<int>(*row), static_cast<int>(*name)));
    dish_grid_->show_current();
    // Fetched once here; later changes arrive through energy_changed().
    energy_->setText(to_qstring(dishes_->energy_text()));
    show_current_food();
    return e_dialog_form::Init();
}

bool dishes_view::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == dish_grid_ || watched == food_grid_) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys with Ctrl, Shift or Alt keep their usual meaning. The keypad flag is ignored, so
        // Insert and Delete of the number pad work as well.
        if (k->modifiers() & ~Qt::KeypadModifier) return e_dialog_form::eventFilter(watched, e);
        const bool dishes = watched == dish_grid_;
        if (k->key() == Qt::Key_Insert) {
            if (dishes)
                dishes_->new_dish();
            else
                dishes_->add_food();
            // Reporting the key as handled keeps the grid from acting on it a second time.
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            if (dishes)
                dishes_->delete_dish();
            else
                dishes_->delete_food();
            return true;
        }
    }
    return e_dialog_form::eventFilter(watched, e);
}

void dishes_view::showEvent(QShowEvent* e) {
    e_dialog_form::showEvent(e);
    dish_grid_->apply_columns();
    dish_grid_->show_current();
    // The controls have no layout manager; they are placed by hand for the size the window now
    // has.
    Check_sizes();
    dish_grid_->setFocus(Qt::OtherFocusReason);
}

void dishes_view::Check_sizes() {
    // Nothing is placed while a grid is missing, as after the destructor has deleted them.
    if (!dish_grid_ || !food_grid_) return;
    const int w = width();
    const int h = height();
    int button_height = 0;
    // All three rows share the height of the tallest button, so the distances below can be
    // reckoned with one value.
    for (const auto* row : {&dish_buttons_, &food_buttons_, &bottom_buttons_})
        for (QPushButton* b : *row) button_height = std::max(button_height, b->sizeHint().height());

    // The bottom row: equal steps of width / (buttons + 1), each button
    // centred on its step.
    const int bottom_top = h - margin - button_height;
    // With five buttons and a width of 620 the step is 620 / 6 = 103, and the centres lie at 103,
    // 206, 309, 412 and 515.
    const int step = w / (static_cast<int>(bottom_buttons_.size()) + 1);
    for (std::size_t i = 0; i < bottom_buttons_.size(); ++i) {
        QPushButton* b = bottom_buttons_[i];
        // A narrow window keeps the captions and leaves out the pictures.
        const QIcon icon = b->property("picture").value<QIcon>();
        // The picture goes back on before measuring. Without this a button that lost it once would
        // not show it again in a wider window.
        b->setIcon(icon);
        if (!icon.isNull() && b->sizeHint().width() > step - 2) b->setIcon(QIcon());
        // A button gets no wider than its step less 2 pixels, but stays at least 30 wide even when
        // the step is smaller.
        const int bw = std::min(b->sizeHint().width(), std::max(step - 2, 30));
        const int centre = step * static_cast<int>(i + 1);
        b->setGeometry(centre - bw / 2, bottom_top, bw, button_height);
    }

    // Every row above keeps its distance from the bottom edge; the buttons
    // of a grid stand at the right edge.
    auto place_right = [&](std::vector<QPushButton*>& row, int top) {
        int right = w - margin;
        for (auto it = row.rbegin(); it != row.rend(); ++it) {
            QPushButton* b = *it;
            const int bw = b->text().isEmpty() ? icon_button_width : b->sizeHint().width();
            right -= bw;
            b->setGeometry(right, top, bw, button_height);
            right -= 2;
        }
        return right;
    };
    // From here the layout climbs upwards. With a height of 560 and buttons 30 high, the bottom
    // row is at 524, the food buttons at 488, the food grid at 332 and the dish buttons at 296,
    // which leaves the dish grid 284.
    const int food_buttons_top = bottom_top - margin - button_height;
    const int left_of_food_buttons = place_right(food_buttons_, food_buttons_top);
    energy_caption_->adjustSize();
    energy_caption_->move(margin,
                          food_buttons_top + (button_height - energy_caption_->height()) / 2);
    const int energy_left = margin + energy_caption_->width() + 4;
    // The figure gets the room between its caption and the food buttons, and at least 20 pixels if
    // they come too close.
    energy_->setGeometry(energy_left, energy_caption_->y(),
                         std::max(left_of_food_buttons - energy_left - margin, 20),
                         energy_caption_->height());

    const int food_top = food_buttons_top - margin - food_grid_height;
    food_grid_->setGeometry(margin, food_top, w - 2 * margin, food_grid_height);
    const int dish_buttons_top = food_top - margin - button_height;
    place_right(dish_buttons_, dish_buttons_top);
    // The dish grid takes up whatever height is left.
    dish_grid_->setGeometry(margin, margin, w - 2 * margin,
                            std::max(dish_buttons_top - 2 * margin, 40));
}

// --- the manager's windows ------------------------------------------------------------

void dishes_view::show_foods(es_pform& receiver) {
    // The text still in a cell editor goes into the model first, so the manager knows it before
    // the other window works with the data.
    commit_open_editors();
    ui::show_numora_foods(context(), form_data().session_ptr(), this, receiver);
}

void dishes_view::show_dish_query(std::string_view result_name, es_pform& receiver) {
    commit_open_editors();
    auto query = ES_Query(context(), form_data().session_ptr(), this, tables::numora_dishes,
                          result_name, e_numora_dishes::query_caption);
    // Without a query window there is nothing to show, and the receiver is not called from here.
    if (!query) return;
    // Set before the window is shown, so that the receiver is in place when the user chooses.
    query->Query().PForm = &receiver;
    query->Show_Query();
}

weight_calc_result dishes_view::show_weight_calculator(const weight_calc_request& request) {
    // The ui:: is needed: inside the class the plain name finds this method and not the free
    // function.
    return ui::show_weight_calculator(this, request);
}

std::optional<std::string> dishes_view::edit_recipe(std::string_view dish_name,
                                                    std::string_view text) {
    commit_open_editors();
    return recipe_form::edit(this, dish_name, text);
}

// --- what the manager announces --------------------------------------------------------

void dishes_view::foods_about_to_reset() {
    if (!food_model_) return;
    // The rows are read again: the cursor stays in its column.
    if (food_grid_->currentIndex().isValid()) food_column_ = food_grid_->currentIndex().column();
    // The column above has to be noted before this call, since a reset clears the grid's current
    // cell. show_current_food() falls back on it afterwards.
    foods_model(food_model_)->about_to_reset();
}

void dishes_view::foods_reset() {
    if (!food_model_) return;
    // Closes the reset begun in foods_about_to_reset(). The cursor can be set only after it, when
    // the grid knows the new rows.
    foods_model(food_model_)->reset();
    show_current_food();
}

void dishes_view::food_changed(std::size_t row) {
    if (food_model_) foods_model(food_model_)->row_changed(static_cast<int>(row));
}

void dishes_view::current_food_changed(std::optional<std::size_t>) {
    show_current_food();
}

void dishes_view::weight_editing_changed(bool editable) {
    if (!food_grid_) return;
    // The triggers let the user start an editor; the call below repaints the cells, whose colour
    // follows the same state.
    food_grid_->setEditTriggers(editable ? edit_triggers : QAbstractItemView::NoEditTriggers);
    foods_model(food_model_)->editing_changed();
}

void dishes_view::energy_changed(const std::string& text) {
    if (energy_) energy_->setText(to_qstring(text));
}

void dishes_view::focus_requested(dishes_focus where) {
    if (where == dishes_focus::dish_grid) {
        if (dish_grid_) dish_grid_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!food_grid_) return;
    food_grid_->setFocus(Qt::OtherFocusReason);
    if (auto row = dishes_->current_food()) {
        // The flag silences food_cell_moved(), so weight_entered() is called here instead. That
        // way it runs exactly once, even if the cursor already stood on this cell and no move is
        // signalled.
        syncing_ = true;
        food_grid_->setCurrentIndex(food_model_->index(static_cast<int>(*row), food_weight));
        syncing_ = false;
        dishes_->weight_entered(*row);
    }
}

// --- the widgets -------------------------------------------------------------------------

void dishes_view::show_current_food() {
    // During a move that came from the grid, the manager's answer can lead back here. The grid
    // already stands right then, and moving it again would disturb the cell just chosen.
    if (!food_grid_ || syncing_) return;
    const auto row = dishes_->current_food();
    syncing_ = true;
    // The row is checked against the model, so a position past its end clears the cursor instead
    // of pointing nowhere.
    if (row && static_cast<int>(*row) < food_model_->rowCount()) {
        const int column = food_grid_->currentIndex().isValid()
                               ? food_grid_->currentIndex().column()
                               : food_column_;
        const QModelIndex i = food_model_->index(static_cast<int>(*row), column);
        food_grid_->setCurrentIndex(i);
        food_grid_->scrollTo(i);
    } else {
        // An empty index takes the cursor off the grid when the dish has no current food.
        food_grid_->setCurrentIndex({});
    }
    syncing_ = false;
}

void dishes_view::food_cell_moved(const QModelIndex& now) {
    // Moves made by the view itself are not reported back to the manager; only those of the user
    // get past this line.
    if (syncing_ || !dishes_) return;
    syncing_ = true;
    dishes_->set_current_food(now.isValid()
                                  ? std::optional<std::size_t>(static_cast<std::size_t>(now.row()))
                                  : std::nullopt);
    // Lowered before weight_entered(), so that whatever the manager announces in answer to it can
    // move the cursor again.
    syncing_ = false;
    if (now.isValid() && now.column() == food_weight)
        dishes_->weight_entered(static_cast<std::size_t>(now.row()));
}

void dishes_view::dish_editing_changed(bool editing) {
    // The dish grid accepts typing only while the manager's dishes are in editing, and takes the
    // focus as soon as that begins.
    dish_grid_->setEditTriggers(editing ? edit_triggers : QAbstractItemView::NoEditTriggers);
    if (editing) dish_grid_->setFocus(Qt::OtherFocusReason);
}

void dishes_view::focus_changed(QWidget* old, QWidget* now) {
    if (!dishes_ || !dish_grid_ || !food_grid_) return;
    // Only a move to another control of this window leaves a grid; a
    // message box or another window takes the focus for a while only.
    if (!now || now->window() != this) return;
    // Leaving the dish grid ends its editing. A move between the grid and its own cell editor does
    // not count, because within() includes descendants.
    if (within(old, dish_grid_) && !within(now, dish_grid_) && dishes_->dishes().editing())
        dishes_->dish_grid_left();
    // The same for the food grid, with weight editing in place of dish editing.
    if (within(old, food_grid_) && !within(now, food_grid_) && dishes_->weight_editable())
        dishes_->food_grid_left();
}

void dishes_view::commit_open_editors() {
    // Writes the editor of the current cell into the model without closing it. This relies on an
    // open editor belonging to the current cell. A grid already deleted is skipped.
    for (QTableView* grid : {static_cast<QTableView*>(dish_grid_), food_grid_}) {
        if (!grid) continue;
        if (QWidget* open = grid->indexWidget(grid->currentIndex()))
            grid->itemDelegate()->setModelData(open, grid->model(), grid->currentIndex());
    }
}

void dishes_view::ok() {
    // The order matters: first the typed text reaches the model, then the dish editing ends, and
    // only then does the manager decide. If its ok() returns false, the dialog stays open.
    commit_open_editors();
    if (dishes_->dishes().editing()) dishes_->dish_grid_left();
    if (dishes_->ok()) accept();
}

void dishes_view::empty() {
    commit_open_editors();
    if (dishes_->dishes().editing()) dishes_->dish_grid_left();
    // Unlike in ok(), the manager has no say in the closing: the dialog is accepted in any case.
    dishes_->empty();
    accept();
}

void dishes_view::done(int r) {
    // QDialog passes both accept() and reject() through here, so open text is committed and dish
    // editing ended on Cancel too. After ok() or empty() these steps run a second time and find
    // the work already done.
    commit_open_editors();
    if (dishes_ && dishes_->dishes().editing()) dishes_->dish_grid_left();
    header_hint_->hide();
    e_dialog_form::done(r);
}

// The result tells whether the dialog could be shown, not whether a dish was chosen: it is true
// after Cancel as well. The choice itself goes to the receiver.
bool show_dishes(const app_context& context, std::shared_ptr<es_data_session> session,
                 QWidget* parent, dish_receiver& receiver) {
    dishes_view form(context, std::move(session), parent);
    if (!form.Init()) return false;
    // Set before exec(), which returns only when the dialog has closed; by then a choice would be
    // too late to hand on.
    form.Dishes().PForm = &receiver;
    form.exec();
    return true;
}

}  // namespace numora::ui

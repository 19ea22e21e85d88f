// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cctype>

#include "_hollin/es_dialog/e_dialog_list.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_dialog/ui/e_dialog_grid_model.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/ui/es_controls.h"
#include "_hollin/es_objects/ui/es_grid_search_view.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Shows one alias of the caller's data session as a modal grid from which the user picks a record,
// with buttons for changing records when the list is editable. The window joins core_, which owns
// the list and decides what a choice or a typed key means, with model_ and grid_, which present
// that list; it handles focus, keys, hints and layout itself. Init has to succeed before Show_List
// is of use. Closing runs through done, which stores an open cell, ends edit mode and copies the
// result of core_ into RetValue.
constexpr int margin = 6;

// The label is a plain child outside any layout, so whoever shows it also has to place and raise
// it. Its colours are fixed as a pair, which keeps the text readable under any palette.
QLabel* make_hint(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Box);
    l->setStyleSheet(
        QStringLiteral("QLabel { background: #ffffe1; color: black; padding: 1px 3px; }"));
    l->adjustSize();
    l->hide();
    return l;
}

// Cell editors take no more characters than the field holds.
class field_delegate final : public QStyledItemDelegate {
public:
    field_delegate(e_dialog_list_readonly& list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Qt chooses the editor by the type of the cell's data, so only a line edit over a
        // character column gets the limit. A field_width of 0 sets none, and a column number
        // beyond the list's columns leaves the editor as Qt made it.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const auto column = static_cast<std::size_t>(index.column());
        if (auto* line = qobject_cast<QLineEdit*>(editor);
            line && column < list_.columns().size()) {
            const e_list_column& c = list_.columns()[column];
            if (c.type == tablestore::field_type::character && c.field_width > 0)
                line->setMaxLength(c.field_width);
        }
        return editor;
    }

private:
    e_dialog_list_readonly& list_;
};

// A widget counts as within itself, and a null widget is within nothing. The walk does not stop at
// window borders: a dialog whose parent is this form is within it too, which deactivated relies
// on.
bool within(const QWidget* w, const QWidget* ancestor) {
    for (; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
}

}  // namespace

e_dialog_list_form_view::e_dialog_list_form_view(const app_context& context,
                                                 std::shared_ptr<es_data_session> caller_session,
                                                 list_factory make_list, QWidget* parent)
    : e_dialog_form(context, std::move(caller_session), parent) {
    setObjectName(QStringLiteral("e_dialog_list_form"));
    // List() goes through core_, so core_ must exist before the model, the grid and the buttons
    // are set up from the list.
    core_ = std::make_unique<window_prefs<e_dialog_list_form>>(*this, form_data(),
                                                               make_list(form_data()));
    set_prefs(core_.get());
    setWindowTitle(to_qstring(e_dialog_list_form::default_caption));
    setMinimumSize(300, 200);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    grid_ = new e_dialog_grid(&this->context(), this);
    model_ = new e_dialog_grid_model(List(), this);
    grid_->set_grid(List(), model_);
    grid_->setItemDelegate(new field_delegate(List(), grid_));
    // The filter sees key presses before the grid does, which lets eventFilter turn a letter into
    // a search instead of Qt's own keyboard search.
    grid_->installEventFilter(this);

    header_hint_ = make_header_hint(this);
    search_hint_ = make_hint(this, "SearchTT", QStringLiteral("Type a text part to search"));
    grid_->set_header_hint(header_hint_);
    header_hint_->installEventFilter(this);
    search_hint_->installEventFilter(this);

    connect(model_, &e_dialog_grid_model::editing_changed, this,
            &e_dialog_list_form_view::editing_changed);
    connect(grid_, &es_grid_view::current_cell_changed, this,
            &e_dialog_list_form_view::current_cell_moved);
    // While browsing, a double click is the same as Ok. In edit mode it opens the cell editor
    // instead, so it must not close the dialog.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (!List().editing()) select();
    });
    // This signal reports focus changes of the whole application, not just of this window;
    // focus_changed has to sort out the ones that matter.
    connect(qApp, &QApplication::focusChanged, this, &e_dialog_list_form_view::focus_changed);

    QPushButton* ok = add_button("CM_Ok", tr("&Ok"), "ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &e_dialog_list_form_view::select);
    if (List().editable_list()) {
        connect(add_button("CM_New", tr("&New"), "newrec16"), &QPushButton::clicked, this,
                &e_dialog_list_form_view::new_record);
        connect(add_button("CM_Edit", tr("&Edit"), "editrec16"), &QPushButton::clicked, this,
                &e_dialog_list_form_view::edit);
        connect(add_button("CM_Delete", tr("&Delete"), "delrec16"), &QPushButton::clicked, this,
                &e_dialog_list_form_view::delete_record);
    }
    connect(add_button("CM_Cancel", tr("&Cancel"), "cancel"), &QPushButton::clicked, this,
            &e_dialog_list_form_view::cancel);

    // At least 200 by 300, and wide enough for every button with its caption.
    int buttons_width = 2 * margin;
    // Five buttons of 84 pixels give 12 + 5 * (84 + 6) = 462, which becomes the minimum width,
    // while the dialog opens 560 wide. Two such buttons need only 192, so the minimum stays 300.
    for (QPushButton* b : buttons_)
        buttons_width += b->sizeHint().expandedTo(b->minimumSize()).width() + margin;
    setMinimumSize(std::max(300, buttons_width), 200);
    resize(std::max(560, buttons_width), 380);
}

e_dialog_list_form_view::~e_dialog_list_form_view() {
    // Deleting the grid can move the focus, and focus_changed would then run on a half-destroyed
    // form. The connection is therefore cut before anything else goes.
    disconnect(qApp, &QApplication::focusChanged, this, &e_dialog_list_form_view::focus_changed);
    // The grid's model observes the list: both go before the list does.
    delete grid_;
    delete model_;
    grid_ = nullptr;
    model_ = nullptr;
    Destroy();
}

// The form owns the button as its child; buttons_ only keeps the creation order, which Check_sizes
// uses for the bottom row.
QPushButton* e_dialog_list_form_view::add_button(const char* name, const QString& caption,
                                                 std::string_view icon) {
    auto* b = new es_commandbutton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(command_icon(icon));
    b->setMinimumWidth(84);
    buttons_.push_back(b);
    return b;
}

// The columns are applied and the current record shown only after core_ has opened the list. After
// false the form has nothing to show, and the two factory functions below discard it.
bool e_dialog_list_form_view::Init(std::string_view caption, std::string_view alias,
                                   std::string_view key, std::string_view except,
                                   new_record_action action) {
    if (!core_->Init(caption, alias, key, except, std::move(action))) {
        // A list that never opened remembers nothing.
        core_->Preferences = false;
        return false;
    }
    setWindowTitle(to_qstring(core_->Caption));
    apply_columns();
    show_current();
    return true;
}

void e_dialog_list_form_view::apply_columns() {
    grid_->apply_columns();
}

bool e_dialog_list_form_view::Show_List() {
    exec();
    return core_->RetValue;
}

void e_dialog_list_form_view::show_current() {
    if (grid_) grid_->show_current();
}

// An invalid index, as in an empty list, counts as no text column and hides the hint. isVisible
// keeps the hint away while the dialog is still being set up.
void e_dialog_list_form_view::current_cell_moved(const QModelIndex& now) {
    // The hint for type-to-search follows the active column.
    bool text = false;
    if (now.isValid() && now.column() < static_cast<int>(List().columns().size())) {
        const auto& c = List().columns()[static_cast<std::size_t>(now.column())];
        text =
            c.type == tablestore::field_type::character || c.type == tablestore::field_type::memo;
    }
    search_hint_->setVisible(text && isVisible());
    if (text) search_hint_->raise();
}

// With AnyKeyPressed a typed letter opens the cell editor, which works only because eventFilter
// lets keys through while the list is editing. The focus is moved because a click on a button such
// as Edit may have taken it from the grid.
void e_dialog_list_form_view::editing_changed(bool editing) {
    grid_->setEditTriggers(
        editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                : QAbstractItemView::NoEditTriggers);
    if (editing) grid_->setFocus(Qt::OtherFocusReason);
}

void e_dialog_list_form_view::focus_changed(QWidget* old, QWidget* now) {
    auto* editable = dynamic_cast<e_dialog_list*>(&List());
    if (!editable || !editable->editing() || !grid_) return;
    // Only a move to another control of this window leaves the grid; a
    // message box or another window takes the focus for a while only.
    if (!within(old, grid_) || !now || within(now, grid_) || now->window() != this) return;
    // The cell editor has handed its value to the grid when it lost the focus.
    editable->focus_left();
}

void e_dialog_list_form_view::select() {
    // When core_ refuses the choice, the dialog stays open and nothing is closed or reset.
    if (!core_->select()) return;
    done(QDialog::Accepted);
}

// Qt's reject ends in done, so cancelling runs the same closing steps as Ok.
void e_dialog_list_form_view::cancel() {
    reject();
}

// On a read-only list the cast gives null and the call does nothing; edit and delete_record keep
// the same rule.
void e_dialog_list_form_view::new_record() {
    if (auto* e = dynamic_cast<e_dialog_list*>(&List())) e->New();
}

void e_dialog_list_form_view::edit() {
    if (auto* e = dynamic_cast<e_dialog_list*>(&List())) e->edit();
}

void e_dialog_list_form_view::delete_record() {
    if (auto* e = dynamic_cast<e_dialog_list*>(&List())) e->Delete();
}

bool e_dialog_list_form_view::eventFilter(QObject* watched, QEvent* e) {
    // A hint lies over the grid and would cover what is below it, so it vanishes as soon as the
    // mouse reaches it.
    if ((watched == header_hint_ || watched == search_hint_) && e->type() == QEvent::Enter) {
        static_cast<QWidget*>(watched)->hide();
        return false;
    }
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        // Arrow keys and the like carry no text and go on to the grid, as do characters outside
        // ASCII. Enter and Tab do carry one character, but fail the letter-or-digit test below and
        // also pass through.
        if (text.size() != 1 || text[0].unicode() > 127) return false;
        const char typed = static_cast<char>(text[0].unicode());
        // Shift only makes a capital: "S" searches like "s".
        const bool ctrl_or_alt = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        const bool letter_or_digit = std::isalnum(static_cast<unsigned char>(typed)) != 0;
        if (List().editing() || ctrl_or_alt || !letter_or_digit) return false;
        // Without an active column the search gets nullopt rather than -1 turned into a huge
        // unsigned index. With a request, the grid_search replacement runs if one is set,
        // otherwise the standard window; afterwards the grid is put back on the list's current
        // record.
        if (auto request = core_->type_to_search(
                grid_->active_column() >= 0 ? std::optional<std::size_t>(grid_->active_column())
                                            : std::nullopt,
                ctrl_or_alt, typed)) {
            es_child_window_guard child(context().registry);
            if (grid_search)
                grid_search(*this, *request);
            else
                ES_Grid_Search(context(), *grid_, request->field, request->type, request->typed,
                               request->key);
            show_current();
            grid_->setFocus(Qt::OtherFocusReason);
        }
        // A key that starts no search is dropped.
        return true;
    }
    return e_dialog_form::eventFilter(watched, e);
}

void e_dialog_list_form_view::changeEvent(QEvent* e) {
    e_dialog_form::changeEvent(e);
    // The check is queued because, during this event, the window that becomes active next may not
    // be known yet.
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        QTimer::singleShot(0, this, &e_dialog_list_form_view::deactivated);
}

void e_dialog_list_form_view::deactivated() {
    // The state is tested again since the window may have been closed or activated between the
    // event and this queued call.
    if (!isVisible() || isActiveWindow() || !core_->closes_on_deactivation()) return;
    // Message boxes, menus and dialogs opened from the list keep it open.
    if (QApplication::activePopupWidget()) return;
    if (QWidget* active = QApplication::activeWindow(); active && within(active, this)) return;
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal != this && within(modal, this))
        return;
    reject();
}

void e_dialog_list_form_view::showEvent(QShowEvent* e) {
    // The widths must be set before they are added up below. They are applied once more after the
    // base has handled the event, because the base may change the window's size.
    apply_columns();
    // Wide enough for every column; the base makes it fit the screen.
    int columns = 0;
    for (int c = 0; c < grid_->model()->columnCount(); ++c)
        if (!grid_->isColumnHidden(c)) columns += grid_->columnWidth(c);
    // Columns adding up to 700 with a frame of 1 and a scroll bar of 16 ask for 700 + 12 + 2 + 16
    // = 730. The window is only ever widened here, so a larger width stays.
    const int wanted = columns + 2 * margin + 2 * grid_->frameWidth() +
                       grid_->verticalScrollBar()->sizeHint().width();
    if (wanted > width()) resize(wanted, height());
    e_dialog_form::showEvent(e);
    apply_columns();
    show_current();
    Check_sizes();
    grid_->setFocus(Qt::OtherFocusReason);
}

// The order matters: the open cell is written while the list is still editing, then edit mode
// ends, then the result is taken from core_, and only then does the base close the window.
void e_dialog_list_form_view::done(int r) {
    // A cell still open (Ok pressed by its shortcut, which leaves the focus
    // where it is) holds what the user typed: it is written first.
    if (grid_ && List().editing())
        if (QWidget* open = grid_->indexWidget(grid_->currentIndex()))
            grid_->itemDelegate()->setModelData(open, grid_->model(), grid_->currentIndex());
    // Leaving edit mode rights the code of the row being edited.
    if (auto* e = dynamic_cast<e_dialog_list*>(&List()); e && e->editing()) e->focus_left();
    RetValue = value::of_logical(core_->RetValue);
    header_hint_->hide();
    search_hint_->hide();
    e_dialog_form::done(r);
}

void e_dialog_list_form_view::Check_sizes() {
    // There is nothing to lay out before the grid is made or after the destructor has removed it.
    if (!grid_) return;
    const int w = width();
    const int h = height();
    int button_height = 0;
    std::vector<int> widths;
    std::vector<QPushButton*> shown;
    for (QPushButton* b : buttons_) {
        // Children also count as hidden until their window is first shown. The attribute tells
        // those apart from buttons hidden by an explicit call, and only the latter lose their
        // place in the row.
        if (b->isHidden() && b->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
        shown.push_back(b);
        const QSize hint = b->sizeHint().expandedTo(b->minimumSize());
        widths.push_back(hint.width());
        button_height = std::max(button_height, hint.height());
    }
    const int top_of_buttons = h - margin - button_height;
    // In a window of 560 by 380 with buttons 28 high, the buttons start at 380 - 6 - 28 = 346 and
    // the grid is 548 by 334, which ends 6 above them. In a very low window the grid keeps 40.
    grid_->setGeometry(margin, margin, w - 2 * margin, std::max(top_of_buttons - 2 * margin, 40));
    const std::vector<int> lefts = bottom_row_lefts(w - 2 * margin, widths);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(margin + lefts[i], top_of_buttons, widths[i], button_height);
    // The search hint sits centred on the bottom edge of the grid.
    search_hint_->adjustSize();
    const QRect g = grid_->geometry();
    search_hint_->move(g.center().x() - search_hint_->width() / 2,
                       g.bottom() - search_hint_->height() / 2);
}

// The two factory functions differ in the list class they make, and this one alone takes a
// new-record action. The caller owns the form; when Init fails it is destroyed here and null comes
// back.
std::unique_ptr<e_dialog_list_form_view> ES_Dialog_List(
    const app_context& context, std::shared_ptr<es_data_session> caller_session, QWidget* parent,
    std::string_view caption, std::string_view alias, std::string_view key, std::string_view except,
    new_record_action action) {
    auto form = std::make_unique<e_dialog_list_form_view>(
        context, std::move(caller_session),
        [](es_form_data& f) { return std::make_unique<e_dialog_list>(f); }, parent);
    if (!form->Init(caption, alias, key, except, std::move(action))) return nullptr;
    return form;
}

std::unique_ptr<e_dialog_list_form_view> ES_Dialog_List_RO(
    const app_context& context, std::shared_ptr<es_data_session> caller_session, QWidget* parent,
    std::string_view caption, std::string_view alias, std::string_view key,
    std::string_view except) {
    auto form = std::make_unique<e_dialog_list_form_view>(
        context, std::move(caller_session),
        [](es_form_data& f) { return std::make_unique<e_dialog_list_readonly>(f); }, parent);
    if (!form->Init(caption, alias, key, except)) return nullptr;
    return form;
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calculator_items_view.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTableView>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_dialog/es_pform.h"
#include "platform/desktop/ui/qt_text.h"
#include "sheet/calculator_panel.h"
#include "sheet/sheet_layout.h"
#include "sheet/ui/e_calc_functions.h"
#include "sheet/ui/e_calc_pubvars.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_delegate.h"
#include "sheet/ui/e_calculator_items_model.h"
#include "sheet/ui/e_calculator_panel.h"
#include "sheet/ui/name_completion_list.h"

namespace numora::ui {

// The grid of the sheet. The cell that becomes current opens for typing
// while the grid has the focus, as a notepad's line would.
class sheet_grid final : public QTableView {
public:
    sheet_grid(e_calculator_items_view& view, QWidget* parent) : QTableView(parent), view_(view) {}

    // The current cell is put back after the model was reset; no editor opens.
    bool restoring = false;
    // The model is being reset: Qt closes the open editor and hands the
    // keyboard on as Tab would, from no current cell to the first one.
    // That is no move of the user's; the current cell is put back after.
    bool resetting = false;

    using QTableView::edit;

protected:
    bool event(QEvent* e) override {
        // The sheet's own keys are the grid's, also when the window has
        // shortcuts for them: one key press, one action.
        if (e->type() == QEvent::ShortcutOverride &&
            sheet_key_of(*static_cast<QKeyEvent*>(e)) != sheet_key::none) {
            e->accept();
            return true;
        }
        return QTableView::event(e);
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && event->button() == Qt::LeftButton &&
            (event->modifiers() & Qt::ShiftModifier)) {
            view_.extend_selection_to(at.row());
            event->accept();
            return;
        }
        QTableView::mousePressEvent(event);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // The cell that became current may have opened already.
        if (const sheet_cell_editor* open = view_.delegate_->open_editor();
            open && open->index() == index)
            return true;
        return QTableView::edit(index, trigger, event);
    }

    // The open editor goes with a reset while it has the keyboard: the grid
    // takes it, rather than a move to the next cell or to no control.
    bool focusNextPrevChild(bool next) override {
        if (resetting) {
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        return QTableView::focusNextPrevChild(next);
    }

    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                     const QList<int>& roles) override {
        // Qt repaints the whole viewport for a range of cells; a
        // recalculation announces every line below the change, of which a
        // screenful shows. Only the cells shown are repainted here.
        if (top_left == bottom_right || !top_left.isValid() || !bottom_right.isValid() ||
            QAccessible::isActive()) {
            QTableView::dataChanged(top_left, bottom_right, roles);
            return;
        }
        // The open editor takes its cell's data as Qt would give it.
        if (const sheet_cell_editor* open = view_.delegate_->open_editor()) {
            const QModelIndex cell = open->index();
            if (cell.row() >= top_left.row() && cell.row() <= bottom_right.row() &&
                cell.column() >= top_left.column() && cell.column() <= bottom_right.column())
                QTableView::dataChanged(cell, cell, roles);
        }
        if (!isVisible()) return;
        const QRect shown = viewport()->rect();
        int top = rowAt(shown.top());
        int bottom = rowAt(shown.bottom());
        if (top < 0) return;  // no rows on the screen
        if (bottom < 0) bottom = model()->rowCount() - 1;
        top = std::max(top, top_left.row());
        bottom = std::min(bottom, bottom_right.row());
        if (top > bottom) return;
        QRect dirty;
        for (int c = top_left.column(); c <= bottom_right.column(); ++c) {
            if (isColumnHidden(c)) continue;
            dirty |=
                QRect(columnViewportPosition(c), rowViewportPosition(top), columnWidth(c),
                      rowViewportPosition(bottom) + rowHeight(bottom) - rowViewportPosition(top));
        }
        dirty &= shown;
        if (!dirty.isEmpty()) viewport()->update(dirty);
    }

    // Qt repaints the whole grid when it gets or loses the keyboard, which
    // it does twice on every Enter: the cell left hands it to the grid, the
    // next cell takes it. With the colours of the cells fixed by the model
    // and the delegate, only the focus frames and the selection look
    // different without the keyboard: only they are repainted here.
    void focusInEvent(QFocusEvent* event) override {
        const QModelIndex current = currentIndex();
        if (!current.isValid()) {
            QTableView::focusInEvent(event);
            return;
        }
        setAttribute(Qt::WA_InputMethodEnabled, (current.flags() & Qt::ItemIsEditable) != 0);
        repaint_focus_marks();
    }

    void focusOutEvent(QFocusEvent* event) override {
        if (!currentIndex().isValid()) {
            QTableView::focusOutEvent(event);
            return;
        }
        repaint_focus_marks();
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        view_.current_cell_changed(current);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Keys that reach the grid itself: on the read-only Result cell, or
        // when no editor is open.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (view_.grid_key(sheet_key_of(*event))) {
            event->accept();
            return;
        }
        if (view_.several_selected()) {
            if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
                view_.delete_line();
                event->accept();
                return;
            }
            // Any other key works on the current line alone; a modifier
            // pressed before the next Shift+Down does nothing yet.
            const int k = event->key();
            if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta)
                view_.clear_selection();
        }
        const QModelIndex current = currentIndex();
        if (modifiers == Qt::AltModifier &&
            (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            if (current.isValid() && current.column() <= static_cast<int>(sheet_column::comments))
                view_.move_line(event->key() == Qt::Key_Up);
            event->accept();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            modifiers == Qt::NoModifier && current.isValid()) {
            if (current.flags() & Qt::ItemIsEditable) {
                edit(current);
            } else {
                const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
                if (next.isValid()) setCurrentIndex(next);
            }
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    void repaint_focus_marks() {
        // The grid's frame, the current cell and the selection.
        update(QRegion(rect()) - QRegion(contentsRect()));
        QRegion cells = visualRegionForSelection(selectionModel()->selection());
        cells += visualRect(currentIndex());
        viewport()->update(cells);
    }

    e_calculator_items_view& view_;
};

// --- the view ---------------------------------------------------------------------------

e_calculator_items_view::e_calculator_items_view(e_calculator_items& sheet,
                                                 const app_context& context, QWidget* parent)
    : QWidget(parent),
      sheet_(sheet),
      context_(context),
      model_(std::make_unique<e_calculator_items_model>(sheet)) {
    setObjectName(QStringLiteral("Calculation"));
    grid_ = new sheet_grid(*this, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    // The delegate keeps the session of the cell being typed into: it is
    // there before the model brings the first current cell.
    delegate_ = new e_calculator_items_delegate(sheet_, *this);
    grid_->setItemDelegate(delegate_);
    grid_->setModel(model_.get());
    grid_->setShowGrid(false);
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->setTabKeyNavigation(true);
    grid_->setWordWrap(false);
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    for (int c = 0; c < sheet_column_count; ++c)
        grid_->setColumnWidth(c, default_sheet_layout().columns[static_cast<std::size_t>(c)].width);
    if (sheet_.Function()) grid_->hideColumn(static_cast<int>(sheet_column::result));
    setFocusProxy(grid_);
    panel_ = new e_calculator_panel(*this);

    connect(model_.get(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { grid_->resetting = true; });
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
        grid_->resetting = false;
        restore_current();
    });
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
        text_widths_.fill(0);
        measure_texts(0, model_->rowCount() - 1);
        check_sizes();
    });
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                measure_texts(first, last);
                check_sizes();
            });
    connect(model_.get(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // A recalculation changes the results and how lines are
                // drawn, not the texts measured: nothing to measure.
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)) return;
                const auto covers = [&](sheet_column c) {
                    return from.column() <= static_cast<int>(c) &&
                           static_cast<int>(c) <= to.column();
                };
                if (!covers(sheet_column::variable) && !covers(sheet_column::comments)) return;
                measure_texts(from.row(), to.row());
                check_sizes();
            });

    buttons_ = new e_calculator_items_buttons(*this);
    completion_ = new name_completion_list(sheet_, this);

    subscription_ = sheet_.subscribe(*this);
    refresh_buttons();
}

e_calculator_items_view::~e_calculator_items_view() {
    subscription_.reset();
    // The buttons go with the sheet, wherever the document placed them.
    delete buttons_.data();
    grid_->setModel(nullptr);
}

QTableView& e_calculator_items_view::grid() {
    return *grid_;
}

e_calculator_items_buttons& e_calculator_items_view::buttons() {
    return *buttons_;
}

// --- commands ---------------------------------------------------------------------------

void e_calculator_items_view::commit_editor(std::string_view command) {
    if (!delegate_->open_editor()) return;
    // These decide themselves what becomes of the cell being typed into.
    for (std::string_view own : {"UNDO", "REDO", "CUT", "COPY", "PASTE", "SELECT_ALL"})
        if (command == own) return;
    const bool before = sheet_.Mouse_on_functions();
    if (command == "INSERT_FUNCTION" || command == "INSERT_VARIABLE")
        sheet_.set_Mouse_on_functions(true);
    delegate_->commit();
    sheet_.set_Mouse_on_functions(before);
}

void e_calculator_items_view::append_line() {
    commit_editor();
    sheet_._cm_new_line();
}

void e_calculator_items_view::insert_variable_line() {
    commit_editor();
    sheet_._cm_insert_line();
}

void e_calculator_items_view::insert_text_line() {
    commit_editor();
    sheet_.insert_comments();
}

void e_calculator_items_view::insert_if() {
    commit_editor();
    sheet_.insert_if_else();
}

bool e_calculator_items_view::move_up() {
    return move_line(true);
}

bool e_calculator_items_view::move_down() {
    return move_line(false);
}

bool e_calculator_items_view::move_line(bool up) {
    commit_editor();
    const bool moved = up ? sheet_.move_up() : sheet_.move_down();
    // A refused move leaves the cell open for typing, as it was.
    if (!moved && grid_->hasFocus()) open_current_editor();
    return moved;
}

bool e_calculator_items_view::delete_line() {
    commit_editor();
    const auto [first, last] = selected_lines();
    const bool deleted =
        several_selected() ? sheet_.delete_lines(first, last) : sheet_._cm_delete_line();
    if (deleted) clear_selection();
    grid_->setFocus(Qt::OtherFocusReason);
    // Lines still selected (the question was declined) stay so, no cell open.
    if (!several_selected()) open_current_editor();
    return deleted;
}

bool e_calculator_items_view::insert_function() {
    // The text of the expression cell is taken as it is; the picked call
    // goes in at its caret.
    commit_editor("INSERT_FUNCTION");
    if (!sheet_.insert_function()) return false;
    show_function_picker();
    return true;
}

void e_calculator_items_view::show_function_picker() {
    // The picker lists the rows as the sheet wrote them into allfunctions.
    auto picker = e_calc_functions::make(
        context_, sheet_, this, [this](std::string_view call) { put_function(call); },
        [this] {
            if (function_editor_) function_editor_();
        });
    if (!picker) return;
    if (!(picker->windowState() & Qt::WindowMaximized)) {
        const QRect frame = window()->frameGeometry();
        const screen_rect placed = place_over_sheet(
            {picker->x(), picker->y(), picker->width(), picker->height()},
            {frame.x(), frame.y(), frame.width(), frame.height()}, width(), height());
        picker->move(placed.x, placed.y);
    }
    picker->Show_List();
}

void e_calculator_items_view::insert_public_variable() {
    // As with the function picker, the expression is kept as typed and
    // gets the chosen name at its caret.
    commit_editor("INSERT_VARIABLE");
    if (!sheet_.has_current()) return;
    const std::size_t row = sheet_.current();
    auto [text, caret] = typed_expression(row);
    std::optional<text_edit> chosen;
    es_pform_forwarder receiver(
        [&](std::string_view alias) { chosen = sheet_.set_found(alias, text, caret); });
    if (auto list = e_calc_pubvars::make(context_, sheet_, this, &receiver)) {
        if (!(list->windowState() & Qt::WindowMaximized)) {
            const QRect frame = window()->frameGeometry();
            const screen_rect placed = place_over_sheet(
                {list->x(), list->y(), list->width(), list->height()},
                {frame.x(), frame.y(), frame.width(), frame.height()}, width(), height());
            list->move(placed.x, placed.y);
        }
        list->Show_List();
    }
    // The sheet's window takes the keyboard back: the expression with the
    // name put in, or as it was when nothing was put in (also when the
    // list could not be opened).
    window()->activateWindow();
    if (!sheet_.has_current() || sheet_.current() != row) return;
    edit_expression(chosen ? *chosen : text_edit{std::move(text), caret});
    // The results show what the expression with the name gives, as typing
    // it would.
    if (chosen) sheet_.preview_cell(row, sheet_column::expression, chosen->text);
}

// --- sizes ------------------------------------------------------------------------------

void e_calculator_items_view::measure_texts(int first_row, int last_row) {
    const QFontMetrics metrics(grid_->font());
    // The cell's margins and the room an editor's frame takes.
    constexpr int padding = 16;
    for (sheet_column c : {sheet_column::variable, sheet_column::comments}) {
        int& widest = text_widths_[static_cast<std::size_t>(c)];
        for (int r = std::max(first_row, 0); r <= last_row && r < model_->rowCount(); ++r) {
            const QString text = model_->index(r, static_cast<int>(c)).data().toString();
            if (!text.isEmpty())
                widest = std::max(widest, metrics.horizontalAdvance(text) + padding);
        }
    }
}

void e_calculator_items_view::check_sizes() {
    // Names (indented within IF blocks) and comments show whole: their
    // columns are at least the style's width, their caption and their
    // widest text.
    for (sheet_column c : {sheet_column::variable, sheet_column::comments}) {
        const int column = static_cast<int>(c);
        const sheet_column_layout& l = model_->layout()[c];
        if (l.hidden || grid_->isColumnHidden(column)) continue;
        const int wanted = std::max({l.width, grid_->horizontalHeader()->sectionSizeHint(column),
                                     text_widths_[static_cast<std::size_t>(column)]});
        if (grid_->columnWidth(column) != wanted) grid_->setColumnWidth(column, wanted);
    }
    sheet_size_input in;
    in.width = width();
    in.height = height();
    // Whatever part of the drawer shows, also while it slides.
    in.drawer_height = panel_->shown_height();
    in.drawer_slid_up = true;
    in.style = sheet_._style();
    for (int c = 0; c < sheet_column_count; ++c)
        in.column_widths[static_cast<std::size_t>(c)] =
            grid_->isColumnHidden(c) ? 0 : grid_->columnWidth(c);
    const sheet_sizes out = e_calculator_items::check_sizes(in);
    grid_->setGeometry(0, 0, out.grid_width, out.grid_height);
    // Opened at the mouse it reaches down to the sheet's bottom.
    if (!panel_->isHidden())
        panel_->setGeometry(0, out.drawer_top, width(),
                            std::max(panel_->drawer_height(), height() - out.drawer_top));
    if (out.stretched_column >= 0) grid_->setColumnWidth(out.stretched_column, out.stretched_width);
}

void e_calculator_items_view::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    check_sizes();
}

// --- the current cell ---------------------------------------------------------------------

void e_calculator_items_view::current_cell_changed(const QModelIndex& current) {
    if (grid_->resetting) return;
    delegate_->forget_left_expression();
    if (!extending_) anchor_ = -1;
    if (!current.isValid()) return;
    // Leaving the expression column slides the drawer down to its strip.
    const bool left_expression = sheet_.active_column() == sheet_column::expression &&
                                 current.column() != static_cast<int>(sheet_column::expression);
    sheet_.set_current_cell(static_cast<std::size_t>(current.row()),
                            static_cast<sheet_column>(current.column()));
    if (left_expression) hide_panel();
    if (!grid_->restoring && grid_->hasFocus() && !several_selected()) open_current_editor();
}

void e_calculator_items_view::open_current_editor() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid() || !(current.flags() & Qt::ItemIsEditable) || !isVisible()) return;
    if (delegate_->open_editor()) return;
    grid_->edit(current);
}

void e_calculator_items_view::restore_current() {
    if (!sheet_.has_current()) return;
    grid_->restoring = true;
    grid_->setCurrentIndex(model_->index(static_cast<int>(sheet_.current()),
                                         static_cast<int>(sheet_.active_column())));
    grid_->restoring = false;
}

void e_calculator_items_view::focus_cell(std::size_t row, sheet_column column) {
    const QModelIndex index = model_->index(static_cast<int>(row), static_cast<int>(column));
    if (!index.isValid()) return;
    if (!isVisible()) {
        grid_->restoring = true;
        grid_->setCurrentIndex(index);
        grid_->restoring = false;
        return;
    }
    if (column == sheet_column::expression) delegate_->open_next_at(0);
    grid_->setFocus(Qt::OtherFocusReason);
    if (grid_->currentIndex() != index)
        grid_->setCurrentIndex(index);
    else
        open_current_editor();
    delegate_->forget_next();
    grid_->scrollTo(index);
}

void e_calculator_items_view::focus_current_cell() {
    if (sheet_cell_editor* editor = delegate_->open_editor()) {
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    grid_->setFocus(Qt::OtherFocusReason);
    const int rows = model_->rowCount();
    if (rows == 0) return;
    QModelIndex current = grid_->currentIndex();
    if (!current.isValid() || grid_->isColumnHidden(current.column())) {
        const int row = sheet_.has_current()
                            ? std::min(static_cast<int>(sheet_.current()), rows - 1)
                            : rows - 1;
        current = typing_cell(row);
        grid_->restoring = true;
        grid_->setCurrentIndex(current);
        grid_->restoring = false;
    }
    // Opened here, not by the move: the grid has no keyboard of its own
    // while the window is not active.
    open_current_editor();
    grid_->scrollTo(current);
}

QModelIndex e_calculator_items_view::typing_cell(int row) const {
    int column = static_cast<int>(sheet_column::expression);
    if (grid_->isColumnHidden(column)) {
        for (int visual = 0; visual < sheet_column_count; ++visual) {
            const int logical = grid_->horizontalHeader()->logicalIndex(visual);
            if (!grid_->isColumnHidden(logical) &&
                (model_->index(row, logical).flags() & Qt::ItemIsEditable)) {
                column = logical;
                break;
            }
        }
    }
    return model_->index(row, column);
}

void e_calculator_items_view::refresh_buttons() {
    if (buttons_) buttons_->refresh(sheet_.button_states());
}

// --- the drawer ------------------------------------------------------------------------------

void e_calculator_items_view::show_panel() {
    if (!sheet_.has_current()) {
        hide_panel();
        return;
    }
    panel_->slide_up();
}

void e_calculator_items_view::hide_panel() {
    panel_->slide_down();
}

sheet_cell_editor* e_calculator_items_view::expression_editor() const {
    sheet_cell_editor* editor = delegate_->open_editor();
    return editor && editor->column() == sheet_column::expression ? editor : nullptr;
}

void e_calculator_items_view::panel_enter() {
    sheet_cell_editor* editor = expression_editor();
    if (!editor) return;
    const auto row = static_cast<std::size_t>(editor->index().row());
    const QString typed = editor->text();
    const std::string text = to_std_string(typed);
    const std::size_t caret = utf8_offset(typed, editor->cursorPosition());
    if (!panel_enter_splits(sheet_.lines(), row, text, caret)) return;
    // The sheet leaves the cell with the text itself, in the step of the split.
    delegate_->discard();
    sheet_.panel_enter(row, text, caret);
}

// --- the expression cell --------------------------------------------------------------------

void e_calculator_items_view::put_function(std::string_view call) {
    if (!sheet_.has_current()) return;
    const auto [text, caret] = typed_expression(sheet_.current());
    if (const auto inserted = sheet_.ins_func(call, text, caret)) edit_expression(*inserted);
}

std::pair<std::string, std::size_t> e_calculator_items_view::typed_expression(
    std::size_t row) const {
    std::string text = sheet_.line(row).EXPRESSION;
    std::size_t caret = text.size();
    if (sheet_cell_editor* editor = delegate_->open_editor();
        editor && editor->column() == sheet_column::expression &&
        editor->index().row() == static_cast<int>(row)) {
        text = to_std_string(editor->text());
        caret = utf8_offset(editor->text(), editor->cursorPosition());
    } else if (const auto& left = delegate_->last_left_expression();
               left && left->row == static_cast<int>(row)) {
        text = to_std_string(left->text);
        caret = utf8_offset(left->text, left->caret);
    }
    return {text, caret};
}

void e_calculator_items_view::name_cell_opened(sheet_cell_editor& editor) {
    completion_->attach(&editor);
}

bool e_calculator_items_view::completion_key(const QKeyEvent& event) {
    return completion_->key(event);
}

void e_calculator_items_view::edit_expression(const text_edit& edit) {
    if (!sheet_.has_current()) return;
    const QModelIndex index = model_->index(static_cast<int>(sheet_.current()),
                                            static_cast<int>(sheet_column::expression));
    const QString typed = to_qstring(edit.text);
    const int position = utf16_position(edit.text, edit.caret);
    if (sheet_cell_editor* editor = delegate_->open_editor(); editor && editor->index() == index) {
        // As typing, so that Ctrl+Z in the cell takes the call back out.
        editor->selectAll();
        editor->insert(typed);
        editor->setCursorPosition(position);
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The cell counts as typed into: coming from another cell it is entered
    // first, else its value when it was entered stays the one it is
    // compared with.
    const bool entered_before = grid_->currentIndex() == index;
    delegate_->open_next_with(typed, position, entered_before);
    grid_->setFocus(Qt::OtherFocusReason);
    if (!entered_before)
        grid_->setCurrentIndex(index);
    else
        open_current_editor();
    delegate_->forget_next();
}

}  // namespace numora::ui

namespace numora::ui {

// --- keys of the sheet --------------------------------------------------------------------

sheet_key sheet_key_of(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (event.matches(QKeySequence::Undo)) return sheet_key::undo;
    if (event.matches(QKeySequence::Redo) ||
        (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z) ||
        (modifiers == Qt::ControlModifier && key == Qt::Key_Y))
        return sheet_key::redo;
    if (event.matches(QKeySequence::Copy)) return sheet_key::copy;
    if (event.matches(QKeySequence::Cut)) return sheet_key::cut;
    if (event.matches(QKeySequence::Paste)) return sheet_key::paste;
    if (event.matches(QKeySequence::SelectAll)) return sheet_key::select_all;
    if (modifiers == Qt::ShiftModifier && key == Qt::Key_Up) return sheet_key::extend_up;
    if (modifiers == Qt::ShiftModifier && key == Qt::Key_Down) return sheet_key::extend_down;
    return sheet_key::none;
}

bool e_calculator_items_view::editor_key(sheet_cell_editor& editor, sheet_key key) {
    switch (key) {
        case sheet_key::none:
            return false;
        case sheet_key::undo:
            if (editor.isUndoAvailable()) return false;
            return undo(), true;
        case sheet_key::redo:
            // Typing of the cell's own is not given up for a step of the sheet.
            if (editor.isRedoAvailable() || editor.isUndoAvailable()) return false;
            return redo(), true;
        case sheet_key::copy:
            if (editor.hasSelectedText()) return false;
            return copy(), true;
        case sheet_key::cut:
            if (editor.hasSelectedText()) return false;
            return cut(), true;
        case sheet_key::paste: {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            const bool lines = data && (data->hasFormat(to_qstring(sheet_lines_mime_type)) ||
                                        holds_line_break(to_std_string(data->text())));
            if (!lines) return false;
            return paste(), true;
        }
        case sheet_key::select_all:
            // The text of the cell first; all lines when it is all selected.
            if (!editor.text().isEmpty() && editor.selectedText() != editor.text()) return false;
            return select_all(), true;
        case sheet_key::extend_up:
        case sheet_key::extend_down:
            extend_selection_to(editor.index().row() + (key == sheet_key::extend_up ? -1 : 1));
            return true;
    }
    return false;
}

bool e_calculator_items_view::grid_key(sheet_key key) {
    const QModelIndex current = grid_->currentIndex();
    switch (key) {
        case sheet_key::none:
            return false;
        case sheet_key::undo:
            undo();
            return true;
        case sheet_key::redo:
            redo();
            return true;
        case sheet_key::copy:
            copy();
            return true;
        case sheet_key::cut:
            cut();
            return true;
        case sheet_key::paste:
            paste();
            return true;
        case sheet_key::select_all:
            select_all();
            return true;
        case sheet_key::extend_up:
        case sheet_key::extend_down:
            if (current.isValid())
                extend_selection_to(current.row() + (key == sheet_key::extend_up ? -1 : 1));
            return true;
    }
    return false;
}

// --- undo --------------------------------------------------------------------------------------

bool e_calculator_items_view::undo() {
    if (sheet_cell_editor* editor = delegate_->open_editor(); editor && editor->isUndoAvailable()) {
        editor->undo();
        return true;
    }
    delegate_->discard();
    clear_selection();
    return sheet_.undo();
}

bool e_calculator_items_view::redo() {
    if (sheet_cell_editor* editor = delegate_->open_editor()) {
        if (editor->isRedoAvailable()) {
            editor->redo();
            return true;
        }
        if (editor->isUndoAvailable()) return false;
    }
    delegate_->discard();
    clear_selection();
    return sheet_.redo();
}

// --- lines as a selection ------------------------------------------------------------------

bool e_calculator_items_view::several_selected() const {
    const QModelIndex current = grid_->currentIndex();
    return anchor_ >= 0 && current.isValid() && anchor_ != current.row();
}

std::pair<std::size_t, std::size_t> e_calculator_items_view::selected_lines() const {
    const QModelIndex current = grid_->currentIndex();
    const auto row = static_cast<std::size_t>(current.isValid() ? current.row() : 0);
    if (!several_selected()) return {row, row};
    const auto anchor = static_cast<std::size_t>(anchor_);
    return {std::min(anchor, row), std::max(anchor, row)};
}

void e_calculator_items_view::clear_selection() {
    anchor_ = -1;
    const QModelIndex current = grid_->currentIndex();
    if (current.isValid())
        grid_->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

void e_calculator_items_view::extend_selection_to(int row) {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid() || model_->rowCount() == 0) return;
    row = std::clamp(row, 0, model_->rowCount() - 1);
    commit_editor();
    if (anchor_ < 0) anchor_ = current.row();
    const QModelIndex to = model_->index(row, current.column());
    extending_ = true;
    grid_->selectionModel()->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
    extending_ = false;
    const int first = std::min(anchor_, row);
    const int last = std::max(anchor_, row);
    grid_->selectionModel()->select(
        QItemSelection(model_->index(first, 0), model_->index(last, sheet_column_count - 1)),
        QItemSelectionModel::ClearAndSelect);
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->scrollTo(to);
    if (!several_selected()) {
        clear_selection();
        open_current_editor();
    }
}

void e_calculator_items_view::select_all() {
    if (model_->rowCount() == 0) return;
    commit_editor();
    const QModelIndex current = grid_->currentIndex();
    const int column =
        current.isValid() ? current.column() : static_cast<int>(sheet_column::expression);
    anchor_ = 0;
    extending_ = true;
    grid_->selectionModel()->setCurrentIndex(model_->index(model_->rowCount() - 1, column),
                                             QItemSelectionModel::NoUpdate);
    extending_ = false;
    grid_->selectionModel()->select(
        QItemSelection(model_->index(0, 0),
                       model_->index(model_->rowCount() - 1, sheet_column_count - 1)),
        QItemSelectionModel::ClearAndSelect);
    grid_->setFocus(Qt::OtherFocusReason);
    if (!several_selected()) {
        clear_selection();
        open_current_editor();
    }
}

void e_calculator_items_view::copy() {
    if (sheet_.size() == 0) return;
    const bool several = several_selected();
    commit_editor();
    const auto [first, last] = selected_lines();
    const copied_lines copied = sheet_.copy_lines(first, last);
    auto* data = new QMimeData;
    data->setText(to_qstring(copied.text));
    data->setData(to_qstring(sheet_lines_mime_type), QByteArray::fromStdString(copied.records));
    data->setData(QStringLiteral("text/tab-separated-values"),
                  QByteArray::fromStdString(copied.tsv));
    data->setHtml(to_qstring(copied.html));
    QGuiApplication::clipboard()->setMimeData(data);
    if (!several && grid_->hasFocus()) open_current_editor();
}

void e_calculator_items_view::cut() {
    if (sheet_.size() == 0) return;
    copy();
    const auto [first, last] = selected_lines();
    delegate_->discard();
    clear_selection();
    sheet_.cut_lines(first, last);
    grid_->setFocus(Qt::OtherFocusReason);
    if (sheet_.has_current()) {
        grid_->setCurrentIndex(model_->index(static_cast<int>(sheet_.current()),
                                             static_cast<int>(sheet_.active_column())));
        open_current_editor();
    }
}

void e_calculator_items_view::paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return;
    std::string text;
    bool lines = false;
    if (data->hasFormat(to_qstring(sheet_lines_mime_type))) {
        text = data->data(to_qstring(sheet_lines_mime_type)).toStdString();
        lines = true;
    } else if (data->hasText()) {
        text = to_std_string(data->text());
        lines = holds_line_break(text);
    }
    if (!lines) {
        paste_into_cell();
        return;
    }
    paste_lines(text);
}

void e_calculator_items_view::paste_lines(const std::string& text) {
    const sheet_cursor at = {sheet_.current(), sheet_.active_column()};
    auto step = sheet_.edit_step(at.row, at.column);
    commit_editor();
    clear_selection();
    sheet_.paste_lines(text);
}

void e_calculator_items_view::paste_into_cell() {
    clear_selection();
    grid_->setFocus(Qt::OtherFocusReason);
    open_current_editor();
    if (sheet_cell_editor* editor = delegate_->open_editor()) editor->paste();
}

}  // namespace numora::ui

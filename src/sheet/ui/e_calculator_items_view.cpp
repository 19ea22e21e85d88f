// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calculator_items_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTableView>

#include "_hollin/es_app/app_context.h"
#include "platform/desktop/ui/qt_text.h"
#include "sheet/sheet_layout.h"
#include "sheet/ui/e_calc_functions.h"
#include "sheet/ui/e_calculator_items_buttons.h"
#include "sheet/ui/e_calculator_items_delegate.h"
#include "sheet/ui/e_calculator_items_model.h"

namespace numora::ui {

// The grid of the sheet. The cell that becomes current opens for typing
// while the grid has the focus, as a notepad's line would.
class sheet_grid final : public QTableView {
public:
    sheet_grid(e_calculator_items_view& view, QWidget* parent) : QTableView(parent), view_(view) {}

    // The current cell is put back after the model was reset; no editor opens.
    bool restoring = false;

    using QTableView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // The cell that became current may have opened already.
        if (const sheet_cell_editor* open = view_.delegate_->open_editor();
            open && open->index() == index)
            return true;
        return QTableView::edit(index, trigger, event);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        view_.current_cell_changed(current);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Keys that reach the grid itself: on the read-only Result cell, or
        // when no editor is open.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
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

    connect(model_.get(), &QAbstractItemModel::modelReset, this,
            &e_calculator_items_view::restore_current);

    buttons_ = new e_calculator_items_buttons(*this);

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
    const bool before = sheet_.Mouse_on_functions();
    if (command == "INSERT_FUNCTION") sheet_.set_Mouse_on_functions(true);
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
    const bool deleted = sheet_._cm_delete_line();
    grid_->setFocus(Qt::OtherFocusReason);
    open_current_editor();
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
    auto picker = e_calc_functions::make(context_, sheet_, this,
                                         [this](std::string_view call) { put_function(call); });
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

// --- sizes ------------------------------------------------------------------------------

void e_calculator_items_view::check_sizes() {
    sheet_size_input in;
    in.width = width();
    in.height = height();
    in.style = sheet_._style();
    for (int c = 0; c < sheet_column_count; ++c)
        in.column_widths[static_cast<std::size_t>(c)] =
            grid_->isColumnHidden(c) ? 0 : grid_->columnWidth(c);
    const sheet_sizes out = e_calculator_items::check_sizes(in);
    grid_->setGeometry(0, 0, out.grid_width, out.grid_height);
    if (out.stretched_column >= 0) grid_->setColumnWidth(out.stretched_column, out.stretched_width);
}

void e_calculator_items_view::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    check_sizes();
}

// --- the current cell ---------------------------------------------------------------------

void e_calculator_items_view::current_cell_changed(const QModelIndex& current) {
    delegate_->forget_left_expression();
    if (!current.isValid()) return;
    sheet_.set_current_cell(static_cast<std::size_t>(current.row()),
                            static_cast<sheet_column>(current.column()));
    if (!grid_->restoring && grid_->hasFocus()) open_current_editor();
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

// --- the expression cell --------------------------------------------------------------------

void e_calculator_items_view::put_function(std::string_view call) {
    if (!sheet_.has_current()) return;
    const std::size_t row = sheet_.current();
    // The expression as it was typed, with its caret: in the cell if it is
    // still open, else as it was left.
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
    if (const auto inserted = sheet_.ins_func(call, text, caret)) edit_expression(*inserted);
}

void e_calculator_items_view::edit_expression(const text_edit& edit) {
    if (!sheet_.has_current()) return;
    const QModelIndex index = model_->index(static_cast<int>(sheet_.current()),
                                            static_cast<int>(sheet_column::expression));
    const QString typed = to_qstring(edit.text);
    const int position = utf16_position(edit.text, edit.caret);
    if (sheet_cell_editor* editor = delegate_->open_editor(); editor && editor->index() == index) {
        editor->setText(typed);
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

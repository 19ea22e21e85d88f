// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "sheet/e_calculator_items.h"

class QKeyEvent;
class QTableView;

namespace numora {
struct app_context;
}

namespace numora::ui {

class e_calculator_items_buttons;
class e_calculator_items_delegate;
class e_calculator_items_model;
class e_calculator_panel;
class name_completion_list;
class sheet_cell_editor;
class sheet_grid;

// The keys of the sheet that act on lines and on the history.
enum class sheet_key { none, undo, redo, copy, cut, paste, select_all, extend_up, extend_down };
sheet_key sheet_key_of(const QKeyEvent& event);

// The sheet on the screen: its grid of nine columns over the lines of an
// e_calculator_items, and its row of buttons, which the document places
// among its own. Cells are edited in place: the cell that becomes current
// opens for typing while the grid has the focus.
class e_calculator_items_view final : public QWidget, private sheet_observer {
    Q_OBJECT
public:
    e_calculator_items_view(e_calculator_items& sheet, const app_context& context,
                            QWidget* parent = nullptr);
    ~e_calculator_items_view() override;

    e_calculator_items& sheet() { return sheet_; }
    e_calculator_items_model& model() { return *model_; }
    QTableView& grid();
    e_calculator_items_buttons& buttons();
    // The drawer of operator buttons under the grid.
    e_calculator_panel& panel() { return *panel_; }

    // Leaves the cell being typed into, if any, before a command runs: what
    // it holds goes to the sheet as leaving it would. Before the commands that
    // put a function or a public variable into the expression
    // (INSERT_FUNCTION, INSERT_VARIABLE) the expression is only kept as
    // typed, as with the mouse over their buttons.
    void commit_editor(std::string_view command = {});

    // The commands of the sheet's buttons and of the document's menus. The
    // cell being typed into is left before the lines change.
    void append_line();
    void insert_variable_line();
    void insert_text_line();
    void insert_if();
    bool move_up();
    bool move_down();
    // Deletes the current line after its question; the grid has the focus
    // afterwards.
    bool delete_line();
    // Opens the function picker. What the expression cell holds is kept as
    // typed and gets the picked call at its caret.
    bool insert_function();
    // What the picker's row "Create or edit user-defined functions ..."
    // (and its heading) opens: the function editor of the program.
    void set_function_editor(std::function<void()> open) { function_editor_ = std::move(open); }
    // Opens the public variables list (insert_public_variable); the chosen
    // name goes into the expression cell at its caret.
    void insert_public_variable();

    // Undo and redo: while the open cell has typing of its own to undo
    // (redo), that typing; else the sheet's last step, and what the cell
    // held without a history of its own (a joined line) goes with it.
    bool undo();
    bool redo();
    // Copy and cut the selected lines, or the current line when only one is
    // selected; in the open cell a text selection is copied or cut as text.
    void copy();
    void cut();
    // Text with line breaks, or lines copied from a sheet, is pasted as lines
    // below the current line; any other text goes into the current cell.
    void paste();
    // Pastes the text as lines below the current line; the cell being typed
    // into is left first, and both are one undo step.
    void paste_lines(const std::string& text);
    // Every line becomes selected.
    void select_all();
    // The selected lines, first and last; the current line alone when no
    // more than it is selected.
    std::pair<std::size_t, std::size_t> selected_lines() const;
    bool several_selected() const;
    // Extends the selection of whole lines from where it began to the row.
    void extend_selection_to(int row);

    // Lays the grid out in the sheet: its height down to the drawer and the
    // width of the column that fills the grid.
    void check_sizes();

    // Slide the drawer up (down instead when there is no current line) and
    // down.
    void show_panel();
    void hide_panel();
    // The expression cell being typed into, if one is.
    sheet_cell_editor* expression_editor() const;
    // The drawer's Enter in the open expression cell: the line ends at the
    // caret, or nothing happens and the cell stays open as it was.
    void panel_enter();

    // Gives the sheet the keyboard at its current cell, open for typing when
    // it can be typed into; while the window is not active the cell has the
    // keyboard as soon as it is again. An open cell keeps its text and caret.
    // Without a current cell, or on a hidden column, the last line's typing
    // cell becomes current.
    void focus_current_cell();
    // Where typing goes on a line: its expression cell, or where that column
    // is hidden its first cell that can be typed into.
    QModelIndex typing_cell(int row) const;

signals:
    // The sheet asks the document to count itself modified.
    void modified();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class sheet_grid;
    friend class e_calculator_items_delegate;

    // A key of the sheet in the open cell or in the grid; false when the
    // cell or the grid does what it does with the key itself.
    bool editor_key(sheet_cell_editor& editor, sheet_key key);
    bool grid_key(sheet_key key);
    void clear_selection();
    void paste_into_cell();

    // sheet_observer
    void focus_cell(std::size_t row, sheet_column column) override;
    void refresh_buttons() override;
    void sheet_modified() override { emit modified(); }

    // The widest text of the Variable and Comments columns in the rows, kept
    // so that an edit measures only the rows it changed.
    void measure_texts(int first_row, int last_row);
    void current_cell_changed(const QModelIndex& current);
    void restore_current();
    void open_current_editor();
    bool move_line(bool up);
    void show_function_picker();
    // The picker's choice goes into the current line's expression cell.
    void put_function(std::string_view call);
    // The expression cell's text and caret as typed: in the cell if it is
    // still open, else as it was left.
    std::pair<std::string, std::size_t> typed_expression(std::size_t row) const;
    // The completion list of the name cell.
    void name_cell_opened(sheet_cell_editor& editor);
    bool completion_key(const QKeyEvent& event);
    // Opens the current line's expression cell with the text and caret.
    void edit_expression(const text_edit& edit);

    e_calculator_items& sheet_;
    std::function<void()> function_editor_;
    const app_context& context_;
    std::unique_ptr<e_calculator_items_model> model_;
    sheet_grid* grid_ = nullptr;
    e_calculator_items_delegate* delegate_ = nullptr;
    QPointer<e_calculator_items_buttons> buttons_;
    e_calculator_panel* panel_ = nullptr;
    name_completion_list* completion_ = nullptr;
    // Where a selection of several lines began; -1 when there is none.
    int anchor_ = -1;
    bool extending_ = false;
    std::array<int, sheet_column_count> text_widths_{};
    subscription subscription_;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "sheet/e_calculator_items.h"

class QKeyEvent;
class QLineEdit;
class QTableView;

namespace numora {
struct app_context;
}

namespace numora::ui {

class e_calculator_items_buttons;
class e_calculator_items_delegate;
class e_calculator_items_model;
class sheet_cell_editor;
class sheet_grid;

// The completion list of earlier names under the name cell, as the sheet's
// grid drives it.
class name_completion {
public:
    virtual ~name_completion() = default;
    // The name cell was entered and becomes the list's target.
    virtual void cell_entered(QLineEdit* cell) = 0;
    // The user changed the cell's text.
    virtual void text_edited(QLineEdit* cell) = 0;
    // A key pressed in the cell; true when the list took it.
    virtual bool key_pressed(QLineEdit* cell, QKeyEvent* event) = 0;
    // The cell is left: the list closes.
    virtual void cell_left() = 0;
};

// The sheet on the screen: its grid of nine columns over the lines of an
// e_calculator_items, and its row of buttons, which the document places
// among its own. Cells are edited in place: the cell that becomes current
// opens for typing while the grid has the focus.
class e_calculator_items_view final : public QWidget,
                                      private sheet_observer,
                                      private expression_cell {
    Q_OBJECT
public:
    e_calculator_items_view(e_calculator_items& sheet, const app_context& context,
                            QWidget* parent = nullptr);
    ~e_calculator_items_view() override;

    e_calculator_items& sheet() { return sheet_; }
    e_calculator_items_model& model() { return *model_; }
    QTableView& grid();
    e_calculator_items_buttons& buttons() { return *buttons_; }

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
    void insert_public_variable();

    // Lays the grid out in the sheet: its height above the operator drawer
    // and the width of the column that fills the grid.
    void check_sizes();
    // The operator drawer at the bottom of the sheet: its height and whether
    // it is slid up (none until one is set).
    void set_drawer_state(int height, bool slid_up);
    void set_name_completion(name_completion* completion) { completion_ = completion; }

signals:
    // The sheet asks the document to count itself modified.
    void modified();
    // The expression cell got or lost the focus (the drawer shows with it).
    void expression_focus_changed(bool has_focus);
    // A right click in the expression cell.
    void expression_context_menu(QPoint global_position);
    // The current cell moved to this column.
    void current_column_changed(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class e_calculator_items_delegate;
    friend class sheet_grid;

    // sheet_observer
    void focus_cell(std::size_t row, sheet_column column) override;
    void refresh_buttons() override;
    void finish_editing() override;
    // expression_cell
    std::string text() const override;
    std::size_t caret() const override;
    void edit(std::string text, std::size_t caret) override;

    void current_cell_changed(const QModelIndex& current);
    void restore_current();
    void open_current_editor();
    void expression_enter(sheet_cell_editor* editor);
    bool move_line(bool up);
    void show_function_picker(const std::vector<function_row>& rows);
    bool context_menu_wanted() const;

    e_calculator_items& sheet_;
    const app_context& context_;
    std::unique_ptr<e_calculator_items_model> model_;
    sheet_grid* grid_ = nullptr;
    e_calculator_items_delegate* delegate_ = nullptr;
    QPointer<e_calculator_items_buttons> buttons_;
    name_completion* completion_ = nullptr;
    int drawer_height_ = 0;
    bool drawer_slid_up_ = false;

    // The expression cell as it was last left, until the current cell moves.
    struct left_text {
        int row = -1;
        QString text;
        int caret = 0;
    };
    left_text left_;
    // A text and caret for the expression editor that edit() opens.
    std::optional<std::pair<QString, int>> pending_;
    // The editor opens again on its own cell: the cell is not entered anew.
    bool reopening_ = false;
    // Where the caret goes in an expression cell the sheet moved the focus to.
    std::optional<int> caret_on_focus_;
    bool installed_picker_ = false;
};

}  // namespace numora::ui

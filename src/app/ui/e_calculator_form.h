// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "_hollin/es_documents/ui/es_doc_form.h"
#include "app/main_menu.h"

class QMenu;
class QAction;

namespace numora {
class e_calculator_object;
}

namespace numora::ui {

class e_calc_properties_view;
class e_calculator_items_view;
class e_calculator_object_view;

// The main window: one calculation document under the main menu bar. Its
// closing ends the program's event loop.
class e_calculator_form : public es_doc_form {
    Q_OBJECT
public:
    explicit e_calculator_form(const app_context& context, QWidget* parent = nullptr);
    ~e_calculator_form() override;

    // Load and start: the window's program-wide values and local settings,
    // then the document with the style number of the command line. False
    // when the window must not open (the reason has been shown).
    bool Start(std::optional<double> style);
    // Shows the window with the focus in the sheet's expression column.
    void Show();

    e_calculator_object& document() { return *document_; }
    e_calculator_object_view* document_view() const { return view_; }
    e_calculator_items_view* sheet_view() const { return sheet_view_; }
    e_calc_properties_view* properties_view() const { return properties_view_; }

    // Closes the window without the unsaved-changes question: the command
    // that closes it has asked already.
    void close_by_program();
    // Rebuilds the menu bar from the commands the document has now.
    void build_menu();
    // Hands what is being edited (the name box, the sheet's cell) to the
    // document before a command runs; the command's identifier, when it has
    // one, tells the sheet how to leave its cell.
    void commit_edits(std::string_view command = {});

signals:
    // The window has closed and released its tables: the event loop ends.
    void ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct menu_action {
        QAction* action;
        menu_entry entry;
    };
    void update_menu(QMenu* menu);
    void style_applied(int style);
    // The sheet's grid in the layout of the style.
    void apply_sheet_layout(int style);
    void focus_grid();
    void add_sheet_commands();

    std::unique_ptr<e_calculator_object> document_;
    e_calculator_items_view* sheet_view_ = nullptr;
    e_calculator_object_view* view_ = nullptr;
    e_calc_properties_view* properties_view_ = nullptr;
    std::vector<menu_action> actions_;
    bool closing_by_program_ = false;
    bool ended_ = false;
    // The grid takes the focus once the window is active.
    bool focus_grid_when_active_ = false;
    int layout_shown_ = 1;
};

}  // namespace numora::ui

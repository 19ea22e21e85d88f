// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "_hollin/es_documents/ui/es_doc_form.h"
#include "documents/e_calculator_function.h"

namespace numora::ui {

class document_menu_bar;
class e_calculator_function_view;
class e_calculator_items_view;

// The function editor Numora_Functions: a top-level window of its own with
// one function document under the functions menu. It is deleted when it
// closes; the main window keeps the one that is open.
class numora_functions : public es_doc_form,
                         private function_document_window,
                         private document_windows,
                         private document_observer {
    Q_OBJECT
public:
    static constexpr std::string_view help_topic = "User-defined functions";
    static constexpr int minimum_width = 430;
    static constexpr int minimum_height = 200;

    explicit numora_functions(const app_context& context, QWidget* parent = nullptr);
    ~numora_functions() override;

    // The document's start (its tables, a new function), the menu bar and
    // the remembered size and place. False when the window must not open
    // (the reason has been shown).
    bool Start();
    // Shows the window, or brings it to the front, with the keyboard in the
    // sheet's expression column.
    void bring_to_front();

    e_calculator_function& document() { return *document_; }
    e_calculator_function_view* document_view() const { return view_; }
    e_calculator_items_view* sheet_view() const { return sheet_view_; }

    // Hands what is being edited (the name box, the sheet's cell) to the
    // document before a command runs.
    void commit_edits(std::string_view command = {});

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // function_document_window
    void focus_grid() override;
    void focus_name_box() override;
    void close_window() override;

    // document_windows: Open lists the stored functions.
    std::string caption() const override;
    bool has_explorer() const override { return false; }
    bool tree_view_available() const override { return false; }
    std::unique_ptr<explorer_form> make_explorer() override { return nullptr; }
    bool has_fallback_list() const override { return true; }
    void show_fallback_list(es_doc_main_container& document,
                            const fallback_list_request& request) override;
    bool has_find_form() const override { return false; }
    std::unique_ptr<find_form> make_find_form(es_doc_main_container&) override { return nullptr; }

    void status_changed() override;

    void add_sheet_commands();
    void apply_sheet_layout();
    void run_menu_command(const std::string& id);
    void enter_work_place();

    // It comes back where it was left and at the size it had.
    std::unique_ptr<placed_window_prefs> placed_prefs_;
    std::unique_ptr<e_calculator_function> document_;
    e_calculator_items_view* sheet_view_ = nullptr;
    e_calculator_function_view* view_ = nullptr;
    document_menu_bar* menu_ = nullptr;
    subscription status_;
    bool closing_by_program_ = false;
    bool focus_grid_when_active_ = false;
};

}  // namespace numora::ui

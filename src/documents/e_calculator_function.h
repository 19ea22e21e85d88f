// SPDX-License-Identifier: GPL-3.0-or-later
// The function document: a user-defined function written as a sheet of its
// own, in the function editor. It keeps the sheet in the functions tables,
// its stored name ("UDF_" and the name box) in numora_functions_headers, and
// rebuilds the library of user-defined functions after every store and
// delete, so that every window calls the function as it was stored last.
// The editor window and numora-calc both work through it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_documents/es_doc_textbox.h"
#include "sheet/e_calculator_items.h"

namespace numora {

struct app_context;
class es_form_data;

// What is wrong with a name for the name box (already in capitals, without
// outer blanks): letters and digits only, at most 66 of them. Empty when
// nothing is.
std::string function_name_problem(std::string_view name);

// The stored name of a function named in the name box: "UDF_" and the name.
std::string stored_function_name(std::string_view name);

// What the function document asks of the window that shows it. A document
// without a window (numora-calc) asks nothing.
class function_document_window {
public:
    virtual ~function_document_window() = default;
    // The sheet's grid takes the keyboard at the current line.
    virtual void focus_grid() = 0;
    virtual void focus_name_box() = 0;
    // Closes the window without asking again.
    virtual void close_window() = 0;
};

using function_command = std::function<void()>;

class e_calculator_function : public es_doc_main_container, private sheet_observer {
public:
    static constexpr std::string_view caption = "Numora. User-defined function";
    static constexpr std::string_view open_caption = "User definited functions";
    static constexpr std::size_t name_width = 66;

    static constexpr std::string_view no_name_message = "Enter a function name !";
    static constexpr std::string_view no_name_title = "!";
    static constexpr std::string_view cannot_save_title = "Can not save a function with error !";
    static constexpr std::string_view error_message = "A function has an error !";
    static constexpr std::string_view no_return_message =
        "A function must to have a line with \"RETURN\" word in \"Variable\" cell ! A result of "
        "expression of this line will be returned into calculation or calling function!";

    // The document works through the window's table access.
    e_calculator_function(const app_context& context, es_form_data& form);
    ~e_calculator_function() override;

    // --- parts of the document ---------------------------------------------------------
    e_calculator_items Calculation;
    es_doc_textbox Name_;
    button CM_Close;
    es_form_data& form() { return form_; }

    // --- operations --------------------------------------------------------------------
    // Opens the three function tables and starts a new function, unchanged.
    // False when a table cannot be opened (the reason has been shown): the
    // window must not open.
    bool Init();
    // An empty name box and the template of a new function; line 7 current,
    // not recalculated.
    bool New() override;
    // The three checks, then Store; true when stored.
    bool Save() override;
    // Writes the sheet and the headers record, then rebuilds the library.
    bool Store();
    bool Load(std::string_view ident) override;
    // Deletes the stored function from its three tables; the library is
    // rebuilt once the framework has made the document new again.
    bool Delete() override;
    bool can_undo() const override { return Calculation.can_undo(); }
    bool can_redo() const override { return Calculation.can_redo(); }
    void Show_Status() override;

    // --- the name box ------------------------------------------------------------------
    // A double click on either label: the name box is enabled and gets the
    // focus.
    void name_label_double_click();
    // The name box lost the focus: disabled again unless the document is new.
    void name_box_left();
    // The name as it would be stored: the box's value in capitals without
    // outer blanks, or nothing after a message when the name box's rules
    // refuse it.
    std::optional<std::string> accepted_name(std::string_view typed);

    // --- commands ----------------------------------------------------------------------
    // NEW, SAVE, OPEN (the framework's list of the stored functions, with
    // the caption open_caption), DELETE and the commands the window adds (the sheet's
    // line commands, which go through its view); an unknown one does nothing.
    void Menu_Selected(std::string_view identifier);
    bool has_command(std::string_view identifier) const;
    void add_command(std::string identifier, function_command command);

    // "Close function editor": the unsaved-changes question, then the window
    // closes. False when it stays open.
    bool CM_Close_Click();

    void set_window(function_document_window* window) { window_ = window; }

private:
    void sheet_modified() override;
    void history_moved(bool clean) override;
    bool check_name(es_doc_textbox& box);
    void rebuild_library();

    const app_context& context_;
    es_form_data& form_;
    function_document_window* window_ = nullptr;
    std::map<std::string, function_command, std::less<>> commands_;
    // A delete waits for the framework's New before the library is rebuilt.
    bool rebuild_after_new_ = false;
    bool sheet_telling_ = false;
    subscription sheet_subscription_;
};

}  // namespace numora

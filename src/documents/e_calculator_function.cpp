// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/e_calculator_function.h"

#include <algorithm>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_form_data.h"
#include "documents/document_storage.h"
#include "documents/sheet_storage.h"
#include "functions/udf_library.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

namespace {

// Edits a user-defined function as a sheet with a name, stores it in the functions tables and
// rebuilds the library from there. New lays out a template and Load fills the sheet and the name
// box. Save checks the name, the line errors and the RETURN line before Store writes everything
// under the sheet's Ident. Changes in the sheet come back through the observer methods, which
// share sheet_telling_ with Show_Status to tell sheet edits from other changes. Delete only sets a
// flag, and the next New does the rebuild.
bool ascii_letter_or_digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The name of a line as the checks compare it: no blanks, capitals.
std::string bare_name(std::string_view variable) {
    std::string out;
    for (char c : variable)
        if (c != ' ') out += c;
    return to_upper_ascii(out);
}

line_record variable_line(std::string name, std::string expression) {
    line_record l;
    l.VARIABLE = std::move(name);
    l.EXPRESSION = std::move(expression);
    return l;
}

line_record text_line(std::string text) {
    line_record l;
    l.EXPRESSION = std::move(text);
    return l;
}

}  // namespace

// An empty name passes here, as all_of is true for an empty range; Save refuses it separately. A
// name of 66 characters passes and one of 67 does not.
std::string function_name_problem(std::string_view name) {
    if (!std::all_of(name.begin(), name.end(), ascii_letter_or_digit))
        return "A function name can have only letters and digits !";
    if (name.size() > e_calculator_function::name_width)
        return "A function name can have at most " +
               std::to_string(e_calculator_function::name_width) + " characters !";
    return {};
}

std::string stored_function_name(std::string_view name) {
    return "UDF_" + std::string(trim_blanks(name));
}

// The context and the form are kept as references, so both must outlive the document. The sheet is
// switched to function mode and bound to the functions tables here, before Init or Load uses it.
e_calculator_function::e_calculator_function(const app_context& context, es_form_data& form)
    : es_doc_main_container(context.messages, context.desktop),
      Calculation(context.messages, context.registry, context.time, context.program_folder),
      context_(context),
      form_(form) {
    Main_Table = tables::numora_functions_headers;
    Alias = tables::numora_functions_headers;
    CM_Find.visible = false;
    CM_Properties.visible = false;
    CM_Reports.visible = false;
    set_session(&form_.session());
    Calculation.set_Function(true);
    bind_family(Calculation, functions_family);
    Calculation.set_table_access(&form_);
    if (context.functions) Calculation.set_function_library(context.functions);
    // The picker of this sheet leaves out the function being edited.
    Calculation.set_document_name([this] { return trimmed(Name_.Value); });
    sheet_subscription_ = Calculation.subscribe(*this);

    Name_.Check_Value = [this](es_doc_textbox& box) { return check_name(box); };
    // Changed_Object is set first, so that it already names this box when Change_Event runs.
    Name_.Change_Event = [this](es_doc_textbox& box) {
        Changed_Object = &box;
        Change_Event();
    };
}

e_calculator_function::~e_calculator_function() {
    // The subscription ends before Destroy, so the sheet can no longer call back into a document
    // that is being taken down.
    sheet_subscription_.reset();
    Destroy();
}

bool e_calculator_function::Init() {
    for (const char* table :
         {functions_family.headers, functions_family.items, functions_family.expressions})
        if (!form_.Use(table)) return false;
    // The remembered names and the public variables, as in a calculation's
    // sheet; a function's sheet does not declare them again.
    if (!Calculation.Init()) return false;
    (void)New();
    // Set after New, because appending the template lines can report changes through the sheet's
    // observer.
    Modified = false;
    ThisIs_Blank = true;
    Show_Status();
    return true;
}

bool e_calculator_function::New() {
    Name_.Value.clear();
    Name_.Last_Value.clear();
    // A fresh identifier keeps the next store from overwriting the document that was open before.
    Calculation.set_Ident(new_identifier());
    Calculation.zap();
    // The automatic names of the template are made as a user would make
    // them, one line after the other: FA, FB, FC, FD.
    auto add = [this](line_record l) { Calculation.append_line(std::move(l)); };
    add(text_line("Beginning of calculation"));
    // The automatic name is asked for just before each append, since it depends on the lines
    // already in the sheet.
    for (const char* argument : {"ARGUMENT1", "ARGUMENT2", "ARGUMENT3"})
        add(variable_line(Calculation.automatic_name(), argument));
    add(text_line("Write lines of a function here"));
    add(text_line("You can use up to 10 arguments"));
    // Taken once and used twice, so the RETURN line refers to the sum line whatever name it gets.
    // With each argument 1, FD is 3 and RETURN gives 3.
    const std::string sum = Calculation.automatic_name();
    add(variable_line(sum, "FA+FB+FC"));
    add(variable_line("RETURN", sum));
    // The index counts from zero: of the eight lines, 6 is the sum, the seventh.
    Calculation.set_current(6);
    // Without this an undo could take the template apart line by line.
    Calculation.clear_history();
    // Set by a successful Delete. The flag is cleared before the rebuild, so one delete causes one
    // rebuild.
    if (rebuild_after_new_) {
        rebuild_after_new_ = false;
        rebuild_library();
    }
    return true;
}

bool e_calculator_function::Save() {
    if (trim_blanks(Name_.Value).empty()) {
        Name_.Enabled = true;
        if (window_) window_->focus_name_box();
        messages().warning(no_name_message, no_name_title);
        return false;
    }
    // A name that reached the box without its rules (numora-calc, a value
    // set from outside) is held to them here, before anything is stored.
    const auto name = accepted_name(Name_.Value);
    if (!name) {
        Name_.Enabled = true;
        if (window_) window_->focus_name_box();
        return false;
    }
    // The box takes the form that is stored: " abc " becomes "ABC", which Store writes as
    // "UDF_ABC".
    Name_.Value = *name;

    // Every argument is 1 in the function's own sheet: the checks see the
    // lines as they compute for those arguments.
    Calculation.calc_line();
    const std::size_t remembered = Calculation.current();
    const std::vector<line_record>& lines = Calculation.lines();
    const auto failed =
        std::find_if(lines.begin(), lines.end(), [](const line_record& l) { return l.ERROR; });
    if (failed != lines.end()) {
        // The distance from the first line is the index of the first failed line, which stays
        // current so the user sees it.
        Calculation.set_current(static_cast<std::size_t>(failed - lines.begin()));
        if (window_) window_->focus_grid();
        messages().warning(error_message, cannot_save_title);
        return false;
    }
    // Blanks and case do not matter, so "Return " counts. Only the line's name is looked at here,
    // as errors were ruled out above.
    const bool has_return = std::any_of(lines.begin(), lines.end(), [](const line_record& l) {
        return bare_name(l.VARIABLE) == "RETURN";
    });
    if (!has_return) {
        // Goes back to the line that was current, held to the last index: 7 in a sheet of five
        // lines becomes 4. The test for an empty sheet matters because size() - 1 would wrap
        // around.
        if (!lines.empty()) Calculation.set_current(std::min(remembered, lines.size() - 1));
        messages().warning(no_return_message, cannot_save_title);
        return false;
    }
    if (!lines.empty()) Calculation.set_current(std::min(remembered, lines.size() - 1));
    return Store();
}

// Makes no checks of its own; a caller that skips Save also skips the rules for the name, the
// errors and RETURN.
bool e_calculator_function::Store() {
    document_header h;
    h.IDENT = Calculation.Ident();
    h.NAME = stored_function_name(Name_.Value);
    if (!save_with_header(Calculation, Main_Table, h)) return false;
    // Updated only after a successful store, so a failed one leaves the last stored name in place.
    // The rebuild follows the store so that it reads the new lines.
    Name_.Last_Value = Name_.Value;
    rebuild_library();
    return true;
}

bool e_calculator_function::Load(std::string_view ident) {
    const std::string id = trimmed(ident);
    if (!sheet_storage::load(Calculation, id)) return false;
    Calculation.clear_history();
    std::string name;
    // A header that is missing or cannot be read does not fail the load: the lines are kept and
    // the name box stays empty, which Save refuses until a name is entered.
    if (const auto headers = list_headers(form_, Main_Table)) {
        const auto found =
            std::find_if(headers->begin(), headers->end(), [&](const document_header& h) {
                return trimmed(h.IDENT) == trimmed(Calculation.Ident());
            });
        if (found != headers->end()) name = trimmed(found->NAME);
    }
    // The box holds the name without its "UDF_".
    if (to_upper_ascii(name.substr(0, 4)) == "UDF_") name.erase(0, 4);
    // Both are set, so the loaded name does not count as an edit.
    Name_.Value = name;
    Name_.Last_Value = name;
    // Show_Status and name_box_left use this to keep the name box disabled for a stored function.
    ThisIs_Blank = false;
    return true;
}

bool e_calculator_function::Delete() {
    const std::string ident = trimmed(Calculation.Ident());
    if (ident.empty()) return false;
    // Only a missing result is a failure; a count of 0, for a function that was never stored, is a
    // success.
    if (!delete_document(form_, functions_family, ident).has_value()) return false;
    rebuild_after_new_ = true;
    return true;
}

void e_calculator_function::rebuild_library() {
    // Without a library there is nothing to rebuild. The result of the rebuild is discarded, so
    // its failure does not turn a finished store into a failed one.
    if (!context_.functions) return;
    (void)E_Numora_Compile_UDF(form_, working_folder_path(context_.registry), *context_.functions,
                               &context_.messages);
}

// A change told by the sheet keeps the clean mark, since undo can return to it. Any other change,
// such as a new name, drops the mark, because undoing sheet lines would not bring the old name
// back.
void e_calculator_function::Show_Status() {
    // As in the calculation document: the lines as they stand while the
    // document is unchanged are the ones an undo may bring back unchanged.
    if (!Modified)
        Calculation.mark_clean();
    else if (!sheet_telling_)
        Calculation.forget_clean();
    Calculation.show_status();
    Name_.Enabled = ThisIs_Blank;
    CM_Find.visible = false;
    CM_Properties.visible = false;
    CM_Reports.visible = false;
    CM_Open.visible = can_open();
    // Called last, after the buttons' visibility has been set.
    es_doc_main_container::Show_Status();
}

void e_calculator_function::sheet_modified() {
    // Raised around the call so that a Show_Status run inside it knows that the change came from
    // the sheet.
    sheet_telling_ = true;
    Set_Modified();
    sheet_telling_ = false;
}

void e_calculator_function::history_moved(bool clean) {
    sheet_telling_ = true;
    // Undoing back to the clean mark makes the document unchanged again; moving away from it makes
    // it changed.
    Modified = !clean;
    Show_Status();
    sheet_telling_ = false;
}

// --- the name box -------------------------------------------------------------------

std::optional<std::string> e_calculator_function::accepted_name(std::string_view typed) {
    // Capitals and trimming come before the check, so the length limit does not count outer
    // blanks.
    std::string name = to_upper_ascii(trim_blanks(typed));
    if (const std::string problem = function_name_problem(name); !problem.empty()) {
        messages().warning(problem, "!");
        return std::nullopt;
    }
    return name;
}

bool e_calculator_function::check_name(es_doc_textbox& box) {
    const auto name = accepted_name(box.Value);
    if (!name) return false;
    box.Value = *name;
    return true;
}

void e_calculator_function::name_label_double_click() {
    // Lets a stored function be renamed. Store keeps the same Ident, so the header is overwritten
    // and no second function appears.
    Name_.Enabled = true;
    if (window_) window_->focus_name_box();
}

void e_calculator_function::name_box_left() {
    if (!ThisIs_Blank) Name_.Enabled = false;
}

// --- commands -----------------------------------------------------------------------

namespace {

// The lambdas in the table capture nothing, so they convert to plain function pointers and the
// table can be constexpr.
struct own_command {
    std::string_view identifier;
    void (*run)(e_calculator_function&);
};

constexpr own_command own_commands[] = {
    {"NEW", [](e_calculator_function& d) { d._CM_New(); }},
    {"SAVE", [](e_calculator_function& d) { d._CM_Save(); }},
    {"OPEN", [](e_calculator_function& d) { d._CM_Open(); }},
    {"DELETE", [](e_calculator_function& d) { d._CM_Delete(); }},
};

const own_command* find_own(std::string_view identifier) {
    for (const own_command& c : own_commands)
        if (c.identifier == identifier) return &c;
    return nullptr;
}

}  // namespace

void e_calculator_function::Menu_Selected(std::string_view identifier) {
    // Added commands come first, so one named like a built-in replaces it. An empty one still ends
    // the search and does nothing.
    if (auto it = commands_.find(identifier); it != commands_.end()) {
        if (it->second) it->second();
        return;
    }
    if (const own_command* c = find_own(identifier)) {
        // The same condition as in has_command, so OPEN cannot run while it is reported as
        // unavailable.
        if (identifier == "OPEN" && !can_open()) return;
        c->run(*this);
    }
}

bool e_calculator_function::has_command(std::string_view identifier) const {
    if (commands_.find(identifier) != commands_.end()) return true;
    if (identifier == "OPEN") return can_open();
    return find_own(identifier) != nullptr;
}

void e_calculator_function::add_command(std::string identifier, function_command command) {
    // Adding an identifier again replaces its earlier command.
    commands_[std::move(identifier)] = std::move(command);
}

bool e_calculator_function::CM_Close_Click() {
    // The question comes before the window is touched; without a window a positive answer still
    // returns true.
    if (!QueryUnload()) return false;
    if (window_) window_->close_window();
    return true;
}

}  // namespace numora

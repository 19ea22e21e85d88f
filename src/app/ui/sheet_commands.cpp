// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/sheet_commands.h"

#include "_hollin/es_documents/es_doc_main_container.h"
#include "sheet/ui/e_calculator_items_view.h"

namespace numora::ui {

namespace {

// Builds lists of commands for a sheet, each pairing an id with a function that calls a method of
// the view. The functions hold the view, and for DELETE_LINE the document, by reference, so both
// must outlive every copy of a command. Nothing runs until a command is called.
template <class Run>
sheet_command through(e_calculator_items_view& view, const char* id, Run run) {
    return {id, [&view, run] { run(view); }};
}

}  // namespace

std::vector<sheet_command> sheet_line_commands(e_calculator_items_view& view,
                                               es_doc_main_container& document) {
    using v = e_calculator_items_view;
    std::vector<sheet_command> commands{
        through(view, "APPEND_VAR", [](v& s) { s.append_line(); }),
        through(view, "INSERT_VAR", [](v& s) { s.insert_variable_line(); }),
        through(view, "INSERT_TEXT", [](v& s) { s.insert_text_line(); }),
        through(view, "MOVE_LINE_UP", [](v& s) { s.move_up(); }),
        through(view, "MOVE_LINE_DOWN", [](v& s) { s.move_down(); }),
        through(view, "INSERT_FUNCTION", [](v& s) { s.insert_function(); }),
        through(view, "INSERT_VARIABLE", [](v& s) { s.insert_public_variable(); }),
        through(view, "INSERT_IF", [](v& s) { s.insert_if(); }),
    };
    // This entry needs the result of the call, which through() drops: the document is marked
    // modified only when delete_line() returns true.
    commands.emplace_back("DELETE_LINE", [&view, &document] {
        if (view.delete_line()) document.Set_Modified();
    });
    return commands;
}

// These commands take no document, so any marking as modified is not done here.
std::vector<sheet_command> sheet_editing_commands(e_calculator_items_view& view) {
    using v = e_calculator_items_view;
    return {
        through(view, "UNDO", [](v& s) { s.undo(); }),
        through(view, "REDO", [](v& s) { s.redo(); }),
        through(view, "CUT", [](v& s) { s.cut(); }),
        through(view, "COPY", [](v& s) { s.copy(); }),
        through(view, "PASTE", [](v& s) { s.paste(); }),
        through(view, "SELECT_ALL", [](v& s) { s.select_all(); }),
    };
}

}  // namespace numora::ui

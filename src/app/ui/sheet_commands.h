// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace numora {
class es_doc_main_container;
}

namespace numora::ui {

class e_calculator_items_view;

using sheet_command = std::pair<std::string, std::function<void()>>;

// The sheet's line commands of a document window (APPEND_VAR ... INSERT_IF,
// DELETE_LINE). They go through the view, which leaves the cell being typed
// into before the lines change; a deleted line marks the document modified.
std::vector<sheet_command> sheet_line_commands(e_calculator_items_view& view,
                                               es_doc_main_container& document);

// The sheet's editing commands (UNDO, REDO, CUT, COPY, PASTE, SELECT_ALL),
// through the view as well.
std::vector<sheet_command> sheet_editing_commands(e_calculator_items_view& view);

}  // namespace numora::ui

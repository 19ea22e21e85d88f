// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of line names, numora_variables in the data folder: every name
// the user typed, with the time it was last typed, offered again in the
// completion list under the name cell.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

class clock;
class es_form_data;

// The most names the completion list offers.
inline constexpr std::size_t completion_limit = 100;

// Opens the memory through the form when it exists in the data folder;
// nothing is created and nothing is shown when it does not.
void open_variables_memory(es_form_data& form);

// Remembers the name, in capitals without outer blanks, as typed now: the
// time of its record moves, or a record is added (and the table made when
// it is missing). False when the memory cannot be made or opened; nothing
// is remembered then. An empty name is not remembered.
bool variable_save(es_form_data& form, const clock& clk, std::string_view name);

// What the completion looks for while a name is typed: the text up to the
// caret without outer blanks, in capitals. Nothing when the text holds only
// blanks.
std::optional<std::string> completion_prefix(std::string_view text, std::size_t caret);

// The remembered names that begin with the prefix, the one typed longest ago
// first, at most completion_limit of them (the least recently used ones).
// Nothing when the memory is not open in the form.
std::vector<std::string> remembered_names(es_form_data& form, std::string_view prefix);

}  // namespace numora

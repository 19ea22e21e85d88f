// SPDX-License-Identifier: GPL-3.0-or-later
// The public variables, numora_public_variables in the data folder: named
// numbers (UDV_...) that every expression of every sheet sees for as long as
// the program runs. The table is the user's list of them; the program-wide
// values live in the program registry.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace numora {

class es_data_session;
class program_registry;

inline constexpr std::string_view public_variable_prefix = "UDV_";

// The name a row's VARIABLE stands for: in capitals without outer blanks,
// with "UDV_" in front when it has not. The name is never cut: when it does
// not fit the field's width, or is not a name an expression can use, there
// is no name and `problem` says why.
struct public_variable_name {
    std::string name;     // empty when the text is blank or has a problem
    std::string problem;  // the message for the user
};
public_variable_name public_variable_name_of(std::string_view variable, std::size_t width);

// Defines the program-wide variable with the value, or gives it the value
// when it holds another one (or no number).
void define_public_variable(program_registry& registry, std::string_view name, double v);

// Defines every public variable of the table open under the alias: each row
// whose VARIABLE, without outer blanks and in capitals, is a public
// variable's name (UDV_...), with its VALUE, unless the variable is defined
// already (a value this run gave it stays). Rows named otherwise are passed
// over: a program-wide value of another name is a setting of the program,
// which a row of the user's table must not change. False when the table
// cannot be read.
bool declare_public_variables(es_data_session& session, std::string_view alias,
                              program_registry& registry);

// The public variables of a data folder, for a program without windows
// (numora-calc): nothing happens, and nothing is shown, when the folder, its
// database or the table does not exist.
void declare_public_variables_of_folder(es_data_session& session, program_registry& registry);

}  // namespace numora

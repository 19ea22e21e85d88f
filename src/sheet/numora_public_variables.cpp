// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/numora_public_variables.h"

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora {

namespace {

// Turns names typed by the user into valid public variable names and brings stored variables into
// the program's registry. Names are put in capitals before they are checked, which is why only
// capitals are accepted as letters here. Loading from a folder opens the table under an alias of
// its own, declares what the registry does not yet hold, and closes it again.
bool name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

public_variable_name public_variable_name_of(std::string_view variable, std::size_t width) {
    public_variable_name out;
    std::string name = to_upper_ascii(trim_blanks(variable));
    // A blank name returns with neither a name nor a problem, so callers can tell it from a
    // refused one.
    if (name.empty()) return out;
    // "rate" becomes "UDV_RATE", while "udv_rate", already in capitals by now, is not prefixed
    // twice.
    if (!name.starts_with(public_variable_prefix))
        name.insert(0, public_variable_prefix.data(), public_variable_prefix.size());
    if (name.size() == public_variable_prefix.size()) {
        out.problem = "A public variable needs a name after \"UDV_\" !";
        return out;
    }
    for (char c : name) {
        if (!name_character(c)) {
            out.problem = "The name " + name +
                          " can not be used in an expression: a public variable's name holds "
                          "only letters, digits and \"_\" !";
            return out;
        }
    }
    // The prefix counts: a width of 30 leaves 26 characters for the rest. After the check above
    // each character is one byte, so size is the right measure.
    if (name.size() > width) {
        out.problem = "The name " + name + " is too long: a public variable's name has at most " +
                      std::to_string(width) + " characters, \"UDV_\" included !";
        return out;
    }
    out.name = std::move(name);
    return out;
}

void define_public_variable(program_registry& registry, std::string_view name, double v) {
    const value* held = registry.find(name);
    // The registry is not written when it already holds this number. A missing variable, or one
    // holding another kind of value, goes on to be set.
    if (held && held->is_number() && held->number == v) return;
    registry.set_number(name, v);
}

bool declare_public_variables(es_data_session& session, std::string_view alias,
                              program_registry& registry) {
    tablestore::database* db = session.database_of(alias);
    if (!db) return false;
    tablestore::query q(session.table_of(alias));
    q.columns({"VARIABLE", "VALUE"});
    auto rows = db->fetch(q);
    if (!rows) {
        // The error is left in the session for the caller, who must show or clear it.
        session.set_error(rows.error());
        return false;
    }
    for (const tablestore::row& r : *rows) {
        const std::string name = to_upper_ascii(trim_blanks(r.text("VARIABLE")));
        // A variable already registered keeps its current value, and if the table repeats a name,
        // the first row read wins.
        if (!program_registry::is_public_variable_name(name) || registry.contains(name)) continue;
        registry.set_number(name, r.number("VALUE"));
    }
    return true;
}

void declare_public_variables_of_folder(es_data_session& session, program_registry& registry) {
    constexpr std::string_view alias = "numora_public_variables_of_folder";
    if (!E_TableExist(session, tables::numora_public_variables)) return;
    if (!session.open(tables::numora_public_variables, alias)) {
        session.clear_error();
        return;
    }
    // An unreadable table counts as having no variables here; the error is cleared and the alias
    // is closed in either case.
    if (!declare_public_variables(session, alias, registry)) session.clear_error();
    session.close(alias);
}

}  // namespace numora

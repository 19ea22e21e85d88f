// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/e_calc_pubvars_list.h"

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_objects/es_data_session.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"
#include "sheet/numora_public_variables.h"

namespace numora {

using namespace tablestore;

// Keeps the edited public variables and the program's registry in step. A new record starts with
// an identifier only, so its blank name passes the rule untouched. From then on each cell move or
// loss of focus during editing sends the rows concerned through apply_rule, which normalizes the
// name, stores it when it changed and defines the variable with the row's value.
result<std::int64_t> e_calc_pubvars_list::append_new(database& db, const std::string& table) {
    return db.insert(table, {{"IDENT", value::of_text(new_identifier())}});
}

void e_calc_pubvars_list::cell_moved(std::optional<std::size_t> row) {
    // The row left is the one just typed into; the row moved to may hold a
    // name that came into the table otherwise.
    const std::optional<std::int64_t> left =
        current_row() ? std::optional<std::int64_t>(row_at(*current_row()).rowid()) : std::nullopt;
    // The id of the row being left is taken before this call, because afterwards current_row() is
    // the new row. An id, unlike an index, still finds the record if its position has changed.
    e_dialog_list::cell_moved(row);
    if (!editing()) return;
    const std::optional<std::size_t> now = current_row();
    if (left && (!now || row_at(*now).rowid() != *left)) {
        for (std::size_t i = 0; i < row_count(); ++i)
            if (row_at(i).rowid() == *left) {
                apply_rule(i);
                break;
            }
    }
    if (const auto r = current_row()) apply_rule(*r);
}

void e_calc_pubvars_list::focus_left() {
    if (editing())
        if (const auto r = current_row()) apply_rule(*r);
    e_dialog_list::focus_left();
}

bool e_calc_pubvars_list::apply_rule(std::size_t row) {
    if (row >= row_count() || !table()) return false;
    const std::string typed = row_at(row).text("VARIABLE");
    if (trim_blanks(typed).empty()) return true;
    const int width = table()->width("VARIABLE");
    const public_variable_name named =
        public_variable_name_of(typed, width > 0 ? static_cast<std::size_t>(width) : 0);
    if (!named.problem.empty()) {
        // Only the latest warning is remembered, keyed by row id and text: the same text in
        // another row, or a new text in this one, is reported again.
        const std::string warning = std::to_string(row_at(row).rowid()) + '\n' + typed;
        if (warned_ != warning) {
            warned_ = warning;
            session().messages().warning(named.problem, "!");
        }
        return false;
    }
    if (trim_trailing(typed) != named.name) {
        database* d = db();
        if (!d) return false;
        if (auto s = d->update(table_name(), row_at(row).rowid(),
                               {{"VARIABLE", value::of_text(named.name)}});
            !s) {
            session().report(s.error(), "REPLACE");
            return false;
        }
        reread_row(row);
    }
    // Runs even when the name needed no rewriting, so that a changed VALUE alone also reaches the
    // registry.
    define_public_variable(registry_, named.name, row_at(row).number("VALUE"));
    return true;
}

}  // namespace numora

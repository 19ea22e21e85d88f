// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_query.h"

#include <algorithm>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/prompter.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// A new unique name for a result: an identifier, beginning with a letter as
// every alias does.
std::string new_result_name() {
    std::string id = new_identifier();
    // A leading digit is moved to a letter by its distance from 0: 0 becomes A, 7 becomes H and 9
    // becomes J. The other characters stay as they are.
    if (!id.empty() && id[0] >= '0' && id[0] <= '9') id[0] = static_cast<char>('A' + (id[0] - '0'));
    return id;
}

}  // namespace

e_query::e_query(es_form_data& form) : form_(form) {
    where_.Expanded = false;
}

e_query::~e_query() {
    // The session reached through form_ must still exist at this point, because release looks the
    // result up there and may close it.
    release();
}

es_data_session& e_query::session() {
    return form_.session();
}
const es_data_session& e_query::session() const {
    return const_cast<es_form_data&>(form_).session();
}

bool e_query::initquery(std::string_view table, std::string_view result_name,
                        filter_groups extra_filter) {
    const std::string name = trimmed(result_name);
    // Used records who named the result, and release later reads it to decide whether to close the
    // table. A name of blanks only counts as none.
    Used = !name.empty();
    Alias = Used ? name : new_result_name();
    Table = trimmed(table);
    if (Table.empty()) return false;
    if (!session().is_open(Table) && !form_.Use(Table)) return false;
    where_.Alias = Table;
    where_.Table = to_upper_ascii(session().table_of(Table));
    // The conditions are built from the open table's structure, so this has to follow the Use
    // above.
    if (!where_.build_conditions(form_, Table, where_.Table)) return false;
    // Stored only once the conditions are built; after a failed call the extra condition of an
    // earlier one remains, though Table and Alias have already changed.
    Filter_Clauses = std::move(extra_filter);
    return true;
}

bool e_query::select() {
    if (Table.empty()) return false;
    if (!session().is_open(Table) && !form_.Use(Table)) return false;
    // Refused before the passing message is shown, so this return has nothing to hide.
    if (!where_.make_filter_expression(!Filter_Clauses.empty() || Full_Selection)) return false;

    prompter& messages = session().messages();
    messages.show_passing(selection_message);
    query q(session().table_of(Table));
    // Each group is added by its own call: one alternative within a group is enough, but every
    // group must be met, so the caller's clauses narrow the user's conditions.
    for (const auto& group : where_.Filter_Expression) q.where_any(group);
    for (const auto& group : Filter_Clauses) q.where_any(group);
    q.order_by_rowid();
    const auto done = session().open_query(Alias, q);
    if (!done) {
        // The passing message is taken down before the error is reported, so that it does not stay
        // up beside it.
        messages.hide_passing();
        session().report(done.error(), "SELECT");
        return false;
    }
    // Stays without a value when nothing was found; the result is then open but not positioned,
    // and choice answers stay.
    std::optional<std::int64_t> first;
    if (database* db = session().database_of(Alias))
        if (auto r = db->first(query(session().table_of(Alias)).with_rowid().order_by_rowid());
            r && *r)
            first = (*r)->rowid();
    set_result_current(first);
    messages.hide_passing();
    return true;
}

bool e_query::result_open() const {
    const auto* t = session().find_alias(Alias);
    // The temporary flag tells a result from an ordinary table open under the same alias, which
    // release therefore does not close.
    return t && t->temporary;
}

bool e_query::result_positioned() const {
    const auto* t = session().find_alias(Alias);
    return t && t->temporary && t->current.has_value();
}

void e_query::set_result_current(std::optional<std::int64_t> rowid) {
    if (auto* t = session().find_alias(Alias)) t->current = rowid;
}

e_query::finish e_query::choice() {
    if (!result_positioned()) return finish::stay;
    // Called before the window is told to hide or close, while the result is still open for
    // set_found to read.
    if (PForm) PForm->set_found(Alias);
    RetValue = true;
    return Save ? finish::hide : finish::close;
}

e_query::finish e_query::cancel() {
    RetValue = false;
    return Save ? finish::hide : finish::close;
}

std::string e_query::condition_words() {
    // Passing true affects only the return value, which is ignored here. The call rebuilds the
    // stored expression from the present settings, so the words are right without a selection
    // first.
    where_.make_filter_expression(true);
    return where_.Filter_Name;
}

void e_query::show_condition_words() {
    session().messages().information(condition_words(), words_title);
}

bool e_query::clear_conditions() {
    if (!session().messages().ask_yes_no(clear_question, clear_title)) return false;
    where_.clear_condition();
    return true;
}

int e_query::separator_top(int top, int container_height) {
    // The lower limit is applied last and wins in a small container: at height 120 the answer is
    // 50, not 20. At height 600 a top of 550 becomes 500.
    return std::max(50, std::min(top, container_height - 100));
}

std::optional<int> e_query::separator_drag(int top, int mouse_top, int container_height) {
    if (mouse_top < 50) return std::nullopt;
    // Only a downward move is tested for room below: at height 600 and top 460, a mouse at 470 is
    // refused with 130 left, while 455 is accepted with 145 left.
    if (mouse_top > top && container_height - mouse_top < 150) return std::nullopt;
    return mouse_top;
}

void e_query::release() {
    if (!Used && !Alias.empty() && result_open()) session().close(Alias);
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/e_filter_scroll_container.h"

#include "_hollin/HollinProc/table_links.h"
#include "_hollin/es_dialog/e_filter_char.h"
#include "_hollin/es_dialog/e_filter_code.h"
#include "_hollin/es_dialog/e_filter_date.h"
#include "_hollin/es_dialog/e_filter_link.h"
#include "_hollin/es_dialog/e_filter_logical.h"
#include "_hollin/es_dialog/e_filter_numeric.h"
#include "_hollin/es_dialog/e_filter_substr.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

e_filter_scroll_container::e_filter_scroll_container() = default;
e_filter_scroll_container::~e_filter_scroll_container() = default;

e_scroll_container::control_class e_filter_scroll_container::Get_Control_Class(
    char type, std::string_view field, std::string_view, std::string_view table) {
    // The hook is not told the width: it comes from the structure that
    // build_conditions read before the walk.
    const auto width_it = widths_.find(to_upper_ascii(field));
    // A name missing from widths_ counts as width 0, that is, as narrow. build_conditions empties
    // the map after its walk, so a call made outside the walk takes this path.
    const int width = width_it == widths_.end() ? 0 : width_it->second;
    // The link test comes before the split by width, so a linked field of width 10 becomes a link
    // and not a pair of "From" and "to" boxes. Without a links table the search is skipped.
    if (type == 'C' && width < link_text_width && links()) {
        const std::vector<link_row> none;
        // The system links are optional; an empty list takes their place when they are absent.
        const auto l = find_link(*links(), system_links() ? *system_links() : none, table, field);
        // A link row with a blank child table does not count, and the field goes on to the choice
        // by width below.
        if (l && !trim_trailing(l->CHILD_TAB).empty()) return {"e_filter_link", l};
    }
    switch (type) {
        case 'C':
            // The limit itself belongs to the longer kind: a text of width 15 gets the two boxes,
            // one of width 16 the substring editor.
            if (width < short_text_width)
                return {same_name(field, "CODE") ? "e_filter_code" : "e_filter_char", {}};
            return {"e_filter_substr", {}};
        case 'M':
            return {"e_filter_substr", {}};
        case 'L':
            return {"e_filter_logical", {}};
        case 'N':
            return {"e_filter_numeric", {}};
        case 'D':
            return {"e_filter_date", {}};
        default:
            return {};
    }
}

std::string e_filter_scroll_container::Get_Control_ClassLib(char, std::string_view,
                                                            std::string_view, std::string_view) {
    return "es_dialog";
}

std::unique_ptr<e_filter_condition> e_filter_scroll_container::make_condition(
    const field_control_spec& field_spec) {
    // The names compared here must match those Get_Control_Class returns. A new kind needs an
    // entry in both, since a name unknown here ends in nullptr and build_conditions then leaves
    // the field out.
    std::unique_ptr<e_filter_condition> c;
    const std::string& k = field_spec.class_name;
    if (k == "e_filter_link") {
        auto l = std::make_unique<e_filter_link>();
        // Without link details the condition keeps the child table, key and caption it was
        // constructed with.
        if (field_spec.link) {
            l->Child_Table = field_spec.link->child_table;
            // A link that names no key field in the child table is matched through IDENT.
            l->Child_Key_Field = field_spec.link->child_key_field.empty()
                                     ? std::string("IDENT")
                                     : field_spec.link->child_key_field;
            l->Select_Caption = field_spec.link->select_caption;
        }
        c = std::move(l);
    } else if (k == "e_filter_code") {
        c = std::make_unique<e_filter_code>();
    } else if (k == "e_filter_char") {
        c = std::make_unique<e_filter_char>();
    } else if (k == "e_filter_substr") {
        c = std::make_unique<e_filter_substr>();
    } else if (k == "e_filter_logical") {
        c = std::make_unique<e_filter_logical>();
    } else if (k == "e_filter_numeric") {
        c = std::make_unique<e_filter_numeric>();
    } else if (k == "e_filter_date") {
        c = std::make_unique<e_filter_date>();
    } else {
        return nullptr;
    }
    // What all kinds share is filled in once, after the branch. The name is kept in capitals.
    c->Field = to_upper_ascii(field_spec.field);
    c->Table = field_spec.table;
    c->Type = field_spec.type;
    c->Lenght = field_spec.width;
    c->Decimal = field_spec.decimals;
    c->Caption = field_spec.caption;
    c->InputMask = field_spec.input_mask;
    return c;
}

bool e_filter_scroll_container::build_conditions(es_form_data& form, std::string_view alias,
                                                 std::string_view table) {
    es_data_session& session = form.session();
    // Each failure return in this method comes before conditions_ is cleared, so a failed build
    // leaves the earlier conditions standing.
    if (!session.is_open(alias)) return false;
    database* db = session.database_of(alias);
    if (!db) return false;
    auto info = db->table(session.table_of(alias));
    if (!info) {
        session.set_error(info.error());
        return false;
    }
    // The widths must be in place before Get_Fields_From_Table_Structure runs, because that walk
    // calls Get_Control_Class, which looks them up by upper-case name.
    widths_.clear();
    for (const field_def& f : info->fields) widths_[to_upper_ascii(f.name)] = f.width;

    fields_request request;
    request.alias = std::string(alias);
    request.leave_out = {"IDENT"};
    // The caller may search under an alias but want the captions and links of another table name;
    // with none given, the name from the structure is used.
    request.table = to_upper_ascii(table.empty() ? std::string_view(info->name) : table);
    auto specs = Get_Fields_From_Table_Structure(form, request);
    // Emptied before the result is tested, so the widths of this table are dropped on failure as
    // well as on success.
    widths_.clear();
    if (!specs) return false;
    // The dictionary of captions is optional: when it is not found or cannot be loaded the list
    // stays empty and each Label falls back to the condition's own Caption.
    std::vector<field_caption_row> captions;
    if (auto file = find_program_table(fields_file_name, session.registry()))
        if (auto rows = load_fields_dictionary(*file)) captions = std::move(*rows);
    // The old conditions are destroyed here, so pointers obtained earlier from condition() must
    // not be used after a rebuild.
    conditions_.clear();
    for (const field_control_spec& s : *specs)
        if (auto c = make_condition(s)) {
            c->Label = find_field_caption(captions, request.table, c->Field).value_or(c->Caption);
            conditions_.push_back(std::move(c));
        }
    return true;
}

e_filter_condition* e_filter_scroll_container::condition(std::string_view field) const {
    // Names are compared through same_name and the first match wins. The container keeps ownership
    // of the condition it returns.
    for (const auto& c : conditions_)
        if (same_name(c->Field, field)) return c.get();
    return nullptr;
}

bool e_filter_scroll_container::make_filter_expression(bool may_be_empty) {
    // The parts are collected in a fresh expression and then moved over the stored one, so
    // repeated calls replace the last result and do not add to it.
    filter_expression e;
    for (const auto& c : conditions_) c->make_filter_expression(e);
    Filter_Expression = std::move(e.conditions);
    Filter_Name = std::move(e.words);
    // The new expression and words are already stored when this is false; the result only tells
    // the caller whether an empty condition is acceptable.
    return !Filter_Expression.empty() || may_be_empty;
}

void e_filter_scroll_container::clear_condition() {
    for (const auto& c : conditions_) c->clear_condition();
}

void e_filter_scroll_container::Preferences_declare_memvars(program_registry& registry,
                                                            std::string_view mask) const {
    // Conditions exist only after build_conditions, so before it this loop and the two below do
    // nothing.
    for (const auto& c : conditions_) c->Preferences_declare_memvars(registry, mask);
}

void e_filter_scroll_container::Preferences_store_to_memvar(program_registry& registry,
                                                            std::string_view mask) const {
    for (const auto& c : conditions_) c->Preferences_store_to_memvar(registry, mask);
}

void e_filter_scroll_container::Preferences_load_from_memvar(const program_registry& registry,
                                                             std::string_view mask) {
    // Settings go into the conditions already built; a later rebuild makes new ones, and the
    // settings have to be loaded again.
    for (const auto& c : conditions_) c->Preferences_load_from_memvar(registry, mask);
}

}  // namespace numora

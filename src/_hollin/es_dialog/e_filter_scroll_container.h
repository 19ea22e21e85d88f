// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions area of the query window: a scroll container that stacks
// one condition per field of the searched table, of the kind the field's
// type, width and link call for, and combines the conditions that are on
// into one condition for the table store and the same in words.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_dialog/e_filter_condition.h"
#include "_hollin/es_extended_objects/e_scroll_container.h"

namespace numora {

class es_form_data;
class program_registry;

class e_filter_scroll_container : public e_scroll_container {
public:
    // Text fields narrower than this may be links; narrower than
    // short_text_width they get "From" and "to" boxes, otherwise a
    // substring editor.
    static constexpr int link_text_width = 50;
    static constexpr int short_text_width = 16;

    e_filter_scroll_container();
    ~e_filter_scroll_container() override;

    // The combined condition and the same in words, as the last
    // make_filter_expression left them.
    filter_groups Filter_Expression;
    std::string Filter_Name;

    // Builds one condition per field of the alias except IDENT, in field
    // order, all off. False when the alias is not open or its structure
    // cannot be read.
    bool build_conditions(es_form_data& form, std::string_view alias, std::string_view table = {});

    const std::vector<std::unique_ptr<e_filter_condition>>& conditions() const {
        return conditions_;
    }
    // The condition of a field; nullptr when the field has none.
    e_filter_condition* condition(std::string_view field) const;

    // Asks every condition, in stacking order, to add its part, and stores
    // the result. True when the combined condition is not empty or may be.
    bool make_filter_expression(bool may_be_empty = false);
    // Turns every condition off.
    void clear_condition();

    // The kind for a field: a link for a text field narrower than 50 that the
    // links table (or else sys_dlinks) points at a child table; "From" and
    // "to" texts for other text fields narrower than 16 (a code for CODE);
    // a substring for longer texts and memos; a logical, a number or a date
    // for those types; none for any other.
    control_class Get_Control_Class(char type, std::string_view field, std::string_view alias,
                                    std::string_view table) override;
    std::string Get_Control_ClassLib(char type, std::string_view field, std::string_view alias,
                                     std::string_view table) override;
    // The condition of a class that Get_Control_Class names; nullptr for
    // any other name.
    static std::unique_ptr<e_filter_condition> make_condition(const field_control_spec& field_spec);

    // The remembered settings of every condition.
    void Preferences_declare_memvars(program_registry& registry, std::string_view mask) const;
    void Preferences_store_to_memvar(program_registry& registry, std::string_view mask) const;
    void Preferences_load_from_memvar(const program_registry& registry, std::string_view mask);

private:
    std::vector<std::unique_ptr<e_filter_condition>> conditions_;
    // The widths of the fields of the table being walked, by upper-case
    // name: the hook's kind depends on them.
    std::map<std::string, int, std::less<>> widths_;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The query window as core sees it: its caption ("Query" unless the caller
// gives one), its help topic, the query it holds, and its remembered
// settings: the window's place and the settings of every condition, kept
// per searched table.
#pragma once

#include <string>
#include <string_view>

#include "_hollin/es_dialog/e_query.h"
#include "_hollin/es_objects/es_form_prefs.h"

namespace numora {

class es_form_data;

class e_query_form : public es_form_prefs {
public:
    static constexpr std::string_view default_caption = "Query";
    static constexpr std::string_view help_topic = "Searching objects";
    static constexpr std::string_view form_name_text = "ES_Query";

    explicit e_query_form(es_form_data& form);
    ~e_query_form() override;

    std::string Caption{default_caption};

    e_query& Query() { return query_; }
    const e_query& Query() const { return query_; }
    es_form_data& form() { return form_; }

    // The caller's arguments: the table to search, the result's name (a new
    // unique one when empty), the caption (empty keeps "Query") and an extra
    // condition. Builds the conditions, then opens the preference store and
    // loads the remembered settings. False when the table cannot be opened
    // or its conditions cannot be built: the window is not to be shown.
    bool Init(std::string_view table, std::string_view result_name = {},
              std::string_view caption = {}, filter_groups extra_filter = {});

    // Each searched table keeps its own conditions: ES_Query_{TABLE}.
    std::string Get_prefs_object() const override;
    void Preferences_declare_memvars(std::string_view mask) override;
    void Preferences_store_to_memvar(std::string_view mask) override;
    void Preferences_load_from_memvar(std::string_view mask) override;

private:
    es_form_data& form_;
    e_query query_;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/e_calc_explorer.h"

#include <cmath>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_form_data.h"

namespace numora {

namespace {

// The tree of the explorer of calculations: its levels grouped on the
// headers' fields; the style decides only their order and which are active.
class calc_tree final : public e_fixedstru_explorer_grid {
public:
    // Only stores the reference: the explorer passes itself in while it is still being
    // constructed, so nothing of the owner may be used here.
    calc_tree(es_form_data& form, e_calc_explorer& owner)
        : e_fixedstru_explorer_grid(form), owner_(owner) {}
    // The owner's _style is read at this call, not when the tree is made, so a style set in
    // between still counts.
    bool Init_Groups() override { return owner_.Init_Groups(); }

private:
    e_calc_explorer& owner_;
};

// With an `as` expression the text reads the alias it defines, not the field itself. For March
// 2024, YM is 2024*100+3 = 202403; dividing by 100 gives the year 2024 and the remainder 3 gives
// the month.
struct level_text {
    const char* caption;
    const char* field;
    const char* type;
    const char* text;
    const char* as;
    bool lookup;
    const char* lookup_table;
};

// The nine levels. The texts are expressions on the tree query's row (the
// lookup levels' on the themes or groups record).
const level_text levels[] = {
    {"Themes", "THEME", "C", "ALLTRIM(..CODE)+\" \"+ALLTRIM(..NAME)", "", true, tables::themes},
    {"Groups", "GROUP", "C", "ALLTRIM(..CODE)+\" \"+ALLTRIM(..NAME)", "", true, tables::groups},
    {"Plan or actual", "PLAN", "N", "IIF(..PLAN=1,\"Plan\",IIF(..PLAN=2,\"Report\",\"Other\"))", "",
     false, ""},
    {"Income or expenses", "INCOME", "N",
     "IIF(..INCOME=1,\"Income\",IIF(..INCOME=2,\"Expenses\",\"Other\"))", "", false, ""},
    {"Date", "DATE", "D", "DTOC(..DATE)", "", false, ""},
    {"Year+month", "DATE", "C",
     "STR(INT(..YM/100),4)+\" \"+STR(MOD(..YM,100),2)+\" \"+MONTHNAME(MOD(..YM,100))",
     "YEAR(DATE)*100+MONTH(DATE) AS YM", false, ""},
    {"Year", "DATE", "N", "STR(..YEAR,4)", "YEAR(DATE) AS YEAR", false, ""},
    {"Month", "DATE", "N", "STR(..MONTH,4)+\" \"+MONTHNAME(..MONTH)", "MONTH(DATE) AS MONTH", false,
     ""},
    {"Name", "NAME", "C", "ALLTRIM(..NAME)", "", false, ""},
};

// The values index the array of level texts, so both must keep the same order; a level added to
// one needs its entry at the same place in the other.
enum level_id {
    l_themes,
    l_groups,
    l_plan,
    l_income,
    l_date,
    l_year_month,
    l_year,
    l_month,
    l_name
};

// An inactive level is still added to the tree, with its active flag false, so both orders list
// all nine.
struct placed_level {
    level_id id;
    bool active;
};

constexpr placed_level calorie_order[] = {
    {l_themes, true}, {l_date, false},  {l_year_month, true}, {l_year, false},   {l_month, false},
    {l_name, false},  {l_groups, true}, {l_plan, false},      {l_income, false},
};

constexpr placed_level default_order[] = {
    {l_themes, true},     {l_groups, true}, {l_plan, true},   {l_income, true}, {l_date, false},
    {l_year_month, true}, {l_year, false},  {l_month, false}, {l_name, false},
};

}  // namespace

e_calc_explorer::e_calc_explorer(es_form_data& form)
    : e_explorer_form(form, std::make_unique<calc_tree>(form, *this)) {
    Caption = std::string(caption);
    Help_Item = std::string(help_topic);
    Explorer().Table = std::string(table);
    Explorer().Key_Field = "IDENT";
}

bool e_calc_explorer::Start(bool defer_build, std::vector<tablestore::condition> filter,
                            std::string_view caption, std::optional<double> style) {
    // A missing, zero, infinite or NaN style leaves _style as it was. A fraction is cut, so 2.9
    // selects layout 2.
    if (style && std::isfinite(*style) && *style != 0)
        _style = static_cast<int>(std::trunc(*style));
    // The style is set before the base starts, because a tree built from there reads it through
    // Init_Groups.
    return e_explorer_form::Start(defer_build, std::move(filter), caption);
}

bool e_calc_explorer::Init_Groups() {
    const auto& order = _style == 2 ? calorie_order : default_order;
    for (const placed_level& p : order) {
        const level_text& l = levels[p.id];
        // Lookup levels join their field to IDENT of the lookup table; the others pass empty
        // strings. The first refusal ends the loop, and the levels added before it are not taken
        // back here.
        if (!Explorer().Add_Level(l.caption, l.field, l.type, l.text, l.as, l.lookup,
                                  l.lookup ? l.field : "", l.lookup_table, l.lookup ? "IDENT" : "",
                                  "", p.active))
            return false;
    }
    return true;
}

// Must test the style as Init_Groups does, so that each layout keeps its own suffix.
std::string e_calc_explorer::levels_suffix() const {
    return _style == 2 ? "Levels2" : "Levels";
}

}  // namespace numora

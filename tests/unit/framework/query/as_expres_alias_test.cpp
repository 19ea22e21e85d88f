// SPDX-License-Identifier: GPL-3.0-or-later
// The tree query of an explorer level whose expression has no alias: it gets
// a new unique one, written back into the level definition, so that the
// tree query's row and the folder conditions can name the column.
#include <gtest/gtest.h>

#include <set>

#include "_hollin/es_explorer/e_fixedstru_explorer.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/evaluator/civil_date.h"
#include "support/framework_tables.h"

namespace numora {
namespace {

using namespace tablestore;

// Three levels over the date: two expressions without an alias, one with.
class date_levels final : public e_fixedstru_explorer {
public:
    using e_fixedstru_explorer::e_fixedstru_explorer;
    bool Init_Groups() override {
        return Add_Level("Year", "DATE", "N", "", "YEAR(DATE)", false, "", "", "", "", true) &&
               Add_Level("Month", "DATE", "N", "", "month(DATE)", false, "", "", "", "", true) &&
               Add_Level("Named", "DATE", "N", "", "MONTH(DATE) AS MONTH", false, "", "", "", "",
                         true);
    }
};

TEST(ExpressionAlias, AnExpressionWithoutAliasGetsANewUniqueOneWrittenBack) {
    testing::framework_tables t;
    t.add("numora_headers", {{"IDENT", value::of_text("A000000001")},
                             {"DATE", value::of_date(julian_day({2024, 3, 5}))}});
    t.add("numora_headers", {{"IDENT", value::of_text("A000000002")},
                             {"DATE", value::of_date(julian_day({2025, 11, 1}))}});
    es_form_data form(t.session);
    ASSERT_TRUE(form.Use("numora_headers"));
    date_levels explorer(form);
    explorer.Table = "numora_headers";
    ASSERT_TRUE(explorer.Init_Groups());
    ASSERT_TRUE(explorer.Tree_Select());

    std::vector<std::string> aliases;
    for (const explorer_level& l : explorer.structure_) {
        const auto c = explorer.column_of(l);
        ASSERT_TRUE(c) << l.AS_EXPRES;
        aliases.push_back(c->name);
    }
    EXPECT_EQ(aliases[2], "MONTH");  // an alias given stays
    EXPECT_EQ(explorer.structure_[2].AS_EXPRES, "MONTH(DATE) AS MONTH");
    for (int i : {0, 1}) {
        const std::string& alias = aliases[static_cast<std::size_t>(i)];
        EXPECT_EQ(alias.size(), 10u);
        EXPECT_TRUE(is_plain_name(alias)) << alias;  // a name a column can have
        EXPECT_EQ(explorer.structure_[static_cast<std::size_t>(i)].AS_EXPRES.substr(
                      explorer.structure_[static_cast<std::size_t>(i)].AS_EXPRES.size() - 14),
                  " AS " + alias);
    }
    EXPECT_EQ(std::set<std::string>(aliases.begin(), aliases.end()).size(), 3u);

    // The tree query's rows carry the values under the new names.
    ASSERT_EQ(explorer.treecursor.size(), 2u);
    EXPECT_EQ(explorer.treecursor[0].number(aliases[0]), 2024);
    EXPECT_EQ(explorer.treecursor[0].number(aliases[1]), 3);
    EXPECT_EQ(explorer.treecursor[1].number(aliases[0]), 2025);
    EXPECT_EQ(explorer.treecursor[1].number("MONTH"), 11);

    // Built again, the levels keep the names they were given.
    ASSERT_TRUE(explorer.Tree_Select());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(explorer.column_of(explorer.structure_[i])->name, aliases[i]);
}

}  // namespace
}  // namespace numora

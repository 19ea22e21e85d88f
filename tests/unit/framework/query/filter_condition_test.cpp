// SPDX-License-Identifier: GPL-3.0-or-later
// The part each kind of condition adds to the combined condition and to the
// condition in words, for "=" and "<>".
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "_hollin/es_dialog/e_filter_char.h"
#include "_hollin/es_dialog/e_filter_code.h"
#include "_hollin/es_dialog/e_filter_date.h"
#include "_hollin/es_dialog/e_filter_link.h"
#include "_hollin/es_dialog/e_filter_logical.h"
#include "_hollin/es_dialog/e_filter_numeric.h"
#include "_hollin/es_dialog/e_filter_substr.h"
#include "query_test_support.h"

namespace numora {
namespace {

using testing::groups_text;
using op = e_filter_condition::operation;

// Checks the two texts a filter condition produces, the condition on the table and its wording for
// the user, and the rules of the input boxes. A table of cases drives one parameterised test: each
// case builds its condition through on(), which then adds itself to an empty filter_expression
// whose two halves are compared. The other tests call the box handlers, the substring editor's
// memory and the date conversions directly. Bounds that are dates are made here from a civil date
// by way of its Julian day.
value date(int y, int m, int d) {
    return value::of_date(julian_day({y, m, d}));
}

// Returns the condition already ticked, with the field's name as its caption, so the expected
// words show that name. It returns the concrete kind so that a case can set that kind's own
// members. Bounds not set by the case keep the kind's defaults, which several date cases rely on.
template <class Kind>
std::unique_ptr<Kind> on(const char* field, op o, int width = 10, int decimals = 0) {
    auto c = std::make_unique<Kind>();
    c->Field = field;
    c->Caption = field;
    c->Table = "numora_headers";
    c->Lenght = width;
    c->Decimal = decimals;
    c->On = true;
    c->CMP_Operation = o;
    return c;
}

struct part_case {
    const char* name;
    // A factory and not a finished condition, because ValuesIn copies the cases and a unique_ptr
    // cannot be copied. The pointer to the concrete kind that a lambda returns converts to the
    // base pointer here.
    std::function<std::unique_ptr<e_filter_condition>()> make;
    const char* condition;
    const char* words;
};

class ConditionPart : public ::testing::TestWithParam<part_case> {};

TEST_P(ConditionPart, AddsItsConditionAndItsWords) {
    const part_case& c = GetParam();
    auto condition = c.make();
    filter_expression e;
    condition->make_filter_expression(e);
    EXPECT_EQ(groups_text(e.conditions), c.condition);
    EXPECT_EQ(e.words, c.words);
}

const part_case part_cases[] = {
    {"NumericInside",
     [] {
         // The words follow the field's 7 decimals, so 20.123456789 reads 20.1234568 and 10 reads
         // 10.0000000, while the condition's text shows 20.1235 and 10.
         auto c = on<e_filter_numeric>("RESULT", op::equal, 20, 7);
         c->From_Value = 10;
         c->To_Value = 20.123456789;
         return c;
     },
     "RESULT>=10 AND RESULT<=20.1235", "RESULT between 10.0000000 and 20.1234568"},
    {"NumericOutside",
     [] {
         // "<>" turns the range into its outside, below the first bound or above the second. The
         // parentheses keep the OR together when other parts are joined to it with AND.
         auto c = on<e_filter_numeric>("PLAN", op::not_equal, 1);
         c->From_Value = 1;
         c->To_Value = 2;
         return c;
     },
     "(PLAN<1 OR PLAN>2)", "(PLAN less 1 or greater 2)"},
    {"TextInside",
     [] {
         // In the condition " ab  " loses its trailing spaces but keeps the leading one, which
         // counts in a comparison; the words drop both.
         auto c = on<e_filter_char>("STYLE", op::equal);
         c->From_Value = " ab  ";
         c->To_Value = "cd";
         return c;
     },
     "STYLE>=\" ab\" AND STYLE<=\"cd\"", "STYLE between \"ab\" and \"cd\""},
    {"TextOutside",
     [] {
         auto c = on<e_filter_char>("STYLE", op::not_equal);
         c->From_Value = "ab";
         c->To_Value = "cd";
         return c;
     },
     "(STYLE<\"ab\" OR STYLE>\"cd\")", "(STYLE less \"ab\" or greater \"cd\")"},
    {"CodeInside",
     [] {
         // The order of the two calls matters: from_left pads "7" to the width of 3, and to_left
         // then finds its own box empty and takes over the padded "  7".
         auto c = on<e_filter_code>("CODE", op::equal, 3);
         c->From_Value = "7";
         c->from_left(true);
         c->to_left(false);
         return c;
     },
     "CODE>=\"  7\" AND CODE<=\"  7\"", "CODE between \"7\" and \"7\""},
    {"CodeOutside",
     [] {
         // These bounds are given already padded, since no box handler runs here to align them;
         // the words show them without the padding.
         auto c = on<e_filter_code>("CODE", op::not_equal, 3);
         c->From_Value = "  1";
         c->To_Value = "  5";
         return c;
     },
     "(CODE<\"  1\" OR CODE>\"  5\")", "(CODE less \"1\" or greater \"5\")"},
    {"LogicalInside",
     [] {
         auto c = on<e_filter_logical>("DONE", op::equal);
         c->Value = true;
         return c;
     },
     "DONE=.T.", "DONE=Yes"},
    {"LogicalOutside", [] { return on<e_filter_logical>("DONE", op::not_equal); }, "DONE<>.F.",
     "DONE<>No"},
    {"DateInside",
     [] {
         auto c = on<e_filter_date>("DATE", op::equal);
         c->From_Value = date(2026, 3, 1);
         c->To_Value = date(2026, 5, 31);
         return c;
     },
     "DATE>=2026-03-01 AND DATE<=2026-05-31", "DATE between 03/01/2026 and 05/31/2026"},
    {"DateInsideFromTheEmptyDate", [] { return on<e_filter_date>("DATE", op::equal); },
     "DATE<=7777-12-31", "DATE between  and 12/31/7777"},
    {"DateOutside",
     [] {
         auto c = on<e_filter_date>("DATE", op::not_equal);
         c->From_Value = date(2026, 3, 1);
         c->To_Value = date(2026, 5, 31);
         return c;
     },
     "(DATE<2026-03-01 OR DATE>2026-05-31)", "(DATE less 03/01/2026 or greater 05/31/2026)"},
    {"DateOutsideFromTheEmptyDate", [] { return on<e_filter_date>("DATE", op::not_equal); },
     "(DATE<{} OR DATE>7777-12-31)", "(DATE less  or greater 12/31/7777)"},
    {"DateWithMonths",
     [] {
         // The date bounds keep their defaults, the empty date and 12/31/7777. With "=" the empty
         // lower bound adds no comparison, though the words still leave its place blank; with "<>"
         // it stays, as "DATE<{}" in the case above.
         auto c = on<e_filter_date>("DATE", op::equal);
         c->Months_On = true;
         c->Month_From = 3;
         c->Month_To = 5;
         return c;
     },
     "DATE<=7777-12-31 AND MONTH(DATE)>=3 AND MONTH(DATE)<=5",
     "DATE between  and 12/31/7777***and***Months of: DATE between 3 and 5"},
    {"DateWithNotMonthsAndNotDays",
     [] {
         // Each range is negated by its own switch: the operation for the dates, Months_Not for
         // the months, Days_Not for the days. Months 6 to 8 become "below 6 or above 8", and the
         // three parts are still joined with AND.
         auto c = on<e_filter_date>("DATE", op::not_equal);
         c->From_Value = date(2025, 1, 1);
         c->To_Value = date(2025, 12, 31);
         c->Months_On = c->Months_Not = true;
         c->Month_From = 6;
         c->Month_To = 8;
         c->Days_On = c->Days_Not = true;
         c->Day_From = 10;
         c->Day_To = 20;
         return c;
     },
     "(DATE<2025-01-01 OR DATE>2025-12-31) AND (MONTH(DATE)<6 OR MONTH(DATE)>8) AND "
     "(DAY(DATE)<10 OR DAY(DATE)>20)",
     "(DATE less 01/01/2025 or greater 12/31/2025)***and***NOT Months of: DATE between 6 and "
     "8***and***NOT Days "
     "of: DATE between 10 and 20"},
    {"DateWithDays",
     [] {
         auto c = on<e_filter_date>("DATE", op::equal);
         c->Days_On = true;
         c->Day_From = 1;
         c->Day_To = 15;
         return c;
     },
     "DATE<=7777-12-31 AND DAY(DATE)>=1 AND DAY(DATE)<=15",
     "DATE between  and 12/31/7777***and***Days of: DATE between 1 and 15"},
    {"LinkInside",
     [] {
         // The condition compares Value alone; Code and Name serve only the words, where their
         // padding is cut.
         auto c = on<e_filter_link>("THEME", op::equal);
         c->Value = "K3J9QZ0001";
         c->Code = "         7";
         c->Name = "Household  ";
         return c;
     },
     "THEME=\"K3J9QZ0001\"", "THEME = 7 Household"},
    {"LinkOutside",
     [] {
         auto c = on<e_filter_link>("THEME", op::not_equal);
         c->Value = "K3J9QZ0001";
         c->Code = "         7";
         c->Name = "Household";
         return c;
     },
     "NOT THEME=\"K3J9QZ0001\"", "THEME <> 7 Household"},
    {"SubstringInside",
     [] {
         // The typed text is trimmed and put in capitals and the field is wrapped in UPPER, so the
         // search ignores case.
         auto c = on<e_filter_substr>("NAME", op::equal, 70);
         c->Editor.Text = "  Rent ";
         return c;
     },
     "UPPER(NAME) CONTAINS \"RENT\"", "Substring \"RENT\" in NAME"},
    {"SubstringOutside",
     [] {
         auto c = on<e_filter_substr>("NAME", op::not_equal, 70);
         c->Editor.Text = "rent";
         return c;
     },
     "NOT UPPER(NAME) CONTAINS \"RENT\"", "Substring \"RENT\" absent in NAME"},
    {"NotEmptyInside",
     [] {
         // With this choice the editor's text plays no part. The operation decides between the two
         // forms: "=" asks for a field that is not empty, "<>" for one that is. The odd spacing of
         // the words is compared exactly.
         auto c = on<e_filter_substr>("NAME", op::equal, 70);
         c->Choice = e_filter_substr::choice::not_empty;
         return c;
     },
     "NOT NAME IS EMPTY", "NAME IS  NOT  EMPTY "},
    {"NotEmptyOutside",
     [] {
         auto c = on<e_filter_substr>("NAME", op::not_equal, 70);
         c->Choice = e_filter_substr::choice::not_empty;
         return c;
     },
     "NAME IS EMPTY", "NAME IS  EMPTY "},
};

// Google Test needs these names to be unique and made of letters, digits and underscores, so a new
// case must have a name that fits.
INSTANTIATE_TEST_SUITE_P(Kinds, ConditionPart, ::testing::ValuesIn(part_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterised cases run as "Kinds/ConditionPart", so this plain test can use the same suite
// name without their fixture.
TEST(ConditionPart, AConditionThatIsOffAddsNothing) {
    auto c = on<e_filter_numeric>("PLAN", op::equal, 1);
    c->On = false;
    filter_expression e;
    c->make_filter_expression(e);
    EXPECT_TRUE(e.empty());
    EXPECT_EQ(e.words, "");
}

// Leaving an empty "to" box takes the "From" value, for every kind with
// bounds; 0 is an empty number.
TEST(ConditionPart, AnEmptyToBoxTakesTheFromValue) {
    e_filter_numeric n;
    n.From_Value = 12.5;
    n.to_left();
    EXPECT_EQ(n.To_Value, 12.5);
    // 3 lies below the From value of 12.5 and still stays: leaving the box fills an empty bound
    // but does not put the two in order.
    n.To_Value = 3;
    n.to_left();
    EXPECT_EQ(n.To_Value, 3);

    e_filter_char t;
    t.From_Value = "Rent";
    t.To_Value = "   ";
    t.to_left(true);
    EXPECT_EQ(t.To_Value, "Rent");

    e_filter_date d;
    d.From_Value = date(2026, 1, 2);
    // The bound starts as 12/31/7777, so it must be emptied before the copying can be seen.
    d.To_Value = value{};
    d.to_left();
    EXPECT_TRUE(d.To_Value.is_date());
    EXPECT_EQ(d.To_Value.date, julian_day({2026, 1, 2}));
}

// A code changed by the user is kept right-aligned within the field's
// width; one left as it was stays as it is.
TEST(ConditionPart, ACodeIsRightAlignedWhenItsBoxIsLeftChanged) {
    e_filter_code c;
    c.Lenght = 5;
    c.From_Value = "12";
    c.from_left(false);
    EXPECT_EQ(c.From_Value, "12");
    c.from_left(true);
    EXPECT_EQ(c.From_Value, "   12");
    // Spaces typed around the code are cut before it is padded: " 345 " becomes "345" and then "
    // 345" for the width of 5.
    c.To_Value = " 345 ";
    c.to_left(true);
    EXPECT_EQ(c.To_Value, "  345");
    c.To_Value = "";
    c.to_left(true);
    EXPECT_EQ(c.To_Value, "   12");
    c.From_Value = "1234567";
    c.from_left(true);
    EXPECT_EQ(c.From_Value, "1234567");  // a longer code keeps every character
}

// Each search of a substring puts its text on top of the editor's list of
// earlier values before the part is made; "Not Empty" does not.
TEST(ConditionPart, ASubstringSearchIsRememberedByItsEditor) {
    auto c = on<e_filter_substr>("NAME", op::equal, 70);
    c->Editor.Item_List = {"older"};
    c->Editor.Text = " rent ";
    filter_expression e;
    c->make_filter_expression(e);
    // The list keeps the text trimmed but in the case it was typed, not in the capitals used for
    // the condition.
    EXPECT_EQ(c->Editor.Item_List, (std::vector<std::string>{"rent", "older"}));
    c->Choice = e_filter_substr::choice::not_empty;
    c->Editor.Text = "food";
    c->make_filter_expression(e);
    EXPECT_EQ(c->Editor.Item_List, (std::vector<std::string>{"rent", "older"}));
}

// Dates as people read and type them: month/day/four-digit year.
TEST(ConditionPart, DatesAreWrittenAndReadAsMonthDayYear) {
    // The year is filled up to four digits, so that the text can be read back: a year of two
    // digits is refused below.
    EXPECT_EQ(date_words(date(999, 1, 5)), "01/05/0999");
    EXPECT_EQ(date_words(value{}), "");
    struct typed {
        const char* text;
        std::optional<civil_date> date;  // none: no date at all
        bool valid;
    };
    // There are three outcomes: a date, an empty value for blank input or a mask with nothing
    // typed in it, and no value at all for a mistake. A mask filled in only partly, such as "03/
    // /2026", is a mistake, and so is 02/29/2025, as 2025 has no leap day.
    for (const typed& t :
         {typed{"03/01/2026", civil_date{2026, 3, 1}, true}, typed{"  /  /    ", {}, true},
          typed{"", {}, true}, typed{"3/1/2026", civil_date{2026, 3, 1}, true},
          typed{"02/29/2025", {}, false}, typed{"13/01/2026", {}, false},
          typed{"03/01/26", {}, false}, typed{"03-01-2026", {}, false},
          typed{"03/01/2026/1", {}, false}, typed{"03/  /2026", {}, false}}) {
        const auto v = date_from_words(t.text);
        ASSERT_EQ(v.has_value(), t.valid) << t.text;
        if (!v) continue;
        if (t.date) {
            ASSERT_TRUE(v->is_date()) << t.text;
            EXPECT_EQ(v->date, julian_day(*t.date)) << t.text;
        } else {
            EXPECT_TRUE(v->is_empty()) << t.text;
        }
    }
}

}  // namespace
}  // namespace numora

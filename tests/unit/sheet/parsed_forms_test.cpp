// SPDX-License-Identifier: GPL-3.0-or-later
// What the recalculation keeps of each line's parsed expression between
// passes (a form that stands for the text it was parsed from), and the pass
// of a sheet computed once, which keeps nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/evaluator/compiled_expression.h"
#include "sheet/sheet_functions.h"
#include "support/sheet_harness.h"

namespace numora {
namespace {

using ::testing::ElementsAre;

TEST(CompiledExpression, KeepsItsSourceWhetherItParsesOrNot) {
    for (const std::string text : {"A+1", "SUM('TOTAL*',20)", "1 +* 2", "'not closed", ""}) {
        const compiled_expression e(text, compiled_expression::mode::expression,
                                    expression_functions());
        EXPECT_EQ(e.source(), text);
    }
    // Text constants lie beside the names and the source, and stay whole.
    const compiled_expression joined("IIF(A, 'TOTAL', 'X*') + 'Y'",
                                     compiled_expression::mode::expression, expression_functions());
    ASSERT_TRUE(joined.ok()) << joined.error().message;
    std::vector<std::string> texts;
    value v;
    for (std::size_t i = 0; i < joined.node_count(); ++i) {
        const expr_node& n = joined.node(static_cast<int32_t>(i));
        if (n.kind != node_kind::constant) continue;
        joined.constant(n, v);
        texts.push_back(v.text);
    }
    EXPECT_THAT(texts, ElementsAre("TOTAL", "X*", "Y"));
}

class ParsedForms : public testing::sheet_test {
protected:
    void set_expression(std::size_t line_no, std::string expression) {
        line_record l = line(line_no);
        l.EXPRESSION = std::move(expression);
        sheet_.set_line(line_no - 1, l);
        sheet_.calc_line();
    }
};

// The kept form of a line is keyed on its text: another text of the same
// length, a chain cut otherwise, or the same text as a condition instead
// of an expression is parsed anew.
TEST_F(ParsedForms, ALineWhoseTextChangesIsParsedAnew) {
    compute("A = 2\nB = A+1\nC = VALUE1=2;VALUE1*3\nIF A>1\nD = 1\nENDIF\n");
    EXPECT_THAT(results(), ElementsAre(2, 3, 6, 0, 1, 0));

    set_expression(2, "A+5");
    EXPECT_EQ(result(2), 7);
    set_expression(3, "VALUE1=5;VALUE1*3");
    EXPECT_EQ(result(3), 15);
    EXPECT_EQ(line(3).VALUE[0], 5);
    set_expression(3, "VALUE1=5");  // one part now, an assignment
    EXPECT_EQ(result(3), 0);
    EXPECT_EQ(line(3).VALUE[0], 5);
    set_expression(3, "A*4;VALUE2=1");  // two again
    EXPECT_EQ(result(3), 8);
    EXPECT_EQ(line(3).VALUE[1], 1);
    set_expression(4, "A>5");
    EXPECT_EQ(result(5), 0);
    EXPECT_TRUE(line(5).IF_OUT);

    // The same text as the condition of an IF line is one part, which
    // does not parse; as a chain again it computes.
    set_expression(2, "5;2");
    EXPECT_EQ(result(2), 2);
    line_record b = line(2);
    b.VARIABLE = "IF";
    sheet_.set_line(1, b);
    sheet_.calc_line();
    EXPECT_TRUE(line(2).ERROR);
    b.VARIABLE = "B";
    sheet_.set_line(1, b);
    sheet_.calc_line();
    EXPECT_FALSE(line(2).ERROR);
    EXPECT_EQ(result(2), 2);
}

TEST_F(ParsedForms, ALineThatFailedAndWasMendedSaysNothingMore) {
    compute("A = 1\nB = A+;2\nC = NOPE\n");
    EXPECT_EQ(sheet_.line_messages(1).size(), 1u);
    EXPECT_EQ(sheet_.line_messages(2).size(), 1u);
    set_expression(2, "A+1;2");
    set_expression(3, "A");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(sheet_.line_messages(i).empty()) << i;
    EXPECT_THAT(results(), ElementsAre(1, 2, 1));
}

// Sheets that go through every kind of line and part, failures included.
const char* const once_sheets[] = {
    "A = 1.5\nB = A*1.0001 + 2/7\nC = B+A\n",
    "A = 2\nX = VALUE1=A;VALUE1*3;;VALUE2=VALUE1+1\nY = X1+X2+X\nZ = VALUE7=1;'a';NOPE+1;4\n",
    "A = 1\nIF A>0\nB = 2\nIF NO\nC = 3\nELSE\nC = 4\nENDIF\nELSE\nB = 5\nENDIF\nD = B+C\n",
    "IF\nA = 1\nENDIF\nIF 'x'\nB = 1\nENDIF\nIF 1 +\nC = 1\nENDIF\nELSE\n",
    "Heading\nT1 = 4\nT2 = 6\nS = SUM('T*')\nV = SUMSECT()\nN = COUNT()\nM = MAX('T?')\n",
    "A = 99999999999\nB = A*1000\nC = B+1\nD = 1/0\nE = 'text'\nF = A>1\n",
    "A = 1\nA = A+1\nA = A+1\nB = A\nb = 3\nC = B+1\n",
};

// A sheet computed once and dropped (numora-calc) keeps no parsed form;
// its pass computes, writes and reports all that a kept pass does.
TEST(OnePass, ComputesAndReportsAsAPassThatKeepsItsForms) {
    for (const char* text : once_sheets) {
        testing::scripted_prompter kept_said, once_said;
        program_registry registry;
        fixed_clock clk(civil_date{2026, 12, 22});
        e_calculator_items kept(kept_said, registry, clk);
        e_calculator_items once(once_said, registry, clk);
        once.set_keep_parsed_forms(false);
        kept.assign_lines(parse_sheet_text(text).lines);
        once.assign_lines(parse_sheet_text(text).lines);
        kept.calc_line();
        once.calc_line();
        ASSERT_EQ(kept.size(), once.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const line_record &k = kept.line(i), &o = once.line(i);
            EXPECT_EQ(k.VARIABLE, o.VARIABLE) << text << i;
            EXPECT_EQ(k.EXPRESSION, o.EXPRESSION) << text << i;
            EXPECT_EQ(k.RESULT, o.RESULT) << text << i;
            EXPECT_EQ(k.VALUE, o.VALUE) << text << i;
            EXPECT_EQ(k.IF_OUT, o.IF_OUT) << text << i;
            EXPECT_EQ(k.ERROR, o.ERROR) << text << i;
        }
        EXPECT_EQ(kept_said.lines(), once_said.lines()) << text;
        // Nothing is kept to tell a failure shown before: a second pass
        // shows it again.
        once.calc_line();
        EXPECT_EQ(once_said.lines().size(), 2 * kept_said.lines().size()) << text;
    }
}

}  // namespace
}  // namespace numora

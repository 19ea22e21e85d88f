// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/evaluator/civil_date.h"
#include "support/expression_harness.h"

namespace numora {
namespace {

using testing::eval_outcome;
using testing::eval_text;
using testing::map_scope;

// --- values ---------------------------------------------------------------------

struct number_case {
    // Evaluates expression texts and checks their values, their error codes and messages, and the
    // limits on nesting. Tables of cases feed parameterized tests: one for numbers, one for
    // conditions, one for failures. Most go through eval_text(), which hands back a success flag,
    // a value and an error together; a map_scope supplies names where an expression uses them. The
    // tests look at the flag before they trust the value. Assignments and evaluations with a
    // prepared context build a compiled_expression themselves.
    const char* name;
    const char* expression;
    double expected;
};

// Carries no state; the derived class exists so that several tables can be attached to the one
// test below.
class EvaluatorNumbers : public ::testing::TestWithParam<number_case> {};

TEST_P(EvaluatorNumbers, ComputesTheValue) {
    const auto& c = GetParam();
    const eval_outcome r = eval_text(c.expression);
    // The value means something only after success, so a failure stops the case here and shows the
    // evaluator's message.
    ASSERT_TRUE(r.ok) << c.expression << ": " << r.err.message;
    ASSERT_TRUE(r.v.is_number()) << c.expression;
    // The tolerance grows with the expected value but never falls below 1e-9: for 512 it is
    // 5.12e-7, for 0.5 it is 1e-9.
    EXPECT_NEAR(r.v.number, c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)))
        << c.expression;
}

// Several rows tell two readings apart. -2^2 is -(2^2) = -4 and not 4; 2^3^2 is 2^9 = 512 and not
// 8^2 = 64; -7%3 is -7 + 9 = 2, taking the sign of the divisor. The first member of each case
// becomes part of the test's name, so it must be unique in its table and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, EvaluatorNumbers,
    ::testing::Values(
        number_case{"precedence", "1+2*3", 7}, number_case{"parentheses", "(1+2)*3", 9},
        number_case{"left_to_right_minus", "1-2-3", -4},
        number_case{"left_to_right_division", "100/10/5", 2},
        number_case{"mixed_level", "2*3/4", 1.5},
        number_case{"minus_binds_looser_than_power", "-2^2", -4},
        number_case{"power_is_right_associative", "2^3^2", 512},
        number_case{"double_star_power", "2**3", 8}, number_case{"negative_exponent", "2^-1", 0.5},
        number_case{"unary_plus", "+5", 5}, number_case{"double_minus", "- -5", 5},
        number_case{"modulo_sign_of_divisor", "-7%3", 2},
        number_case{"exponent_constant", "1.5E3", 1500}, number_case{"leading_point", ".5", 0.5},
        number_case{"trailing_point", "1.", 1},
        number_case{"blanks_everywhere", "  2 *  ( 3 + 4 ) ", 14},
        number_case{"date_difference", "{^2024/03/01} - {^2024/02/01}", 29},
        number_case{"long_sum_has_no_depth", "1+1+1+1+1+1+1+1+1+1+1+1", 12}),
    [](const auto& info) { return std::string(info.param.name); });

// The double nearest to 1.005 lies slightly below it, so plain binary rounding to two places would
// give 1.00; the expected 1.01 needs rounding by decimal digits. Negative places round in front of
// the point: 1250 with -2 becomes 1300. IIF must leave the branch it does not take unevaluated, or
// UNDEFINED_NAME would fail. A payment at zero interest is a plain division, 1200 / 12 = 100,
// where the usual annuity formula would divide zero by zero.
INSTANTIATE_TEST_SUITE_P(
    Library, EvaluatorNumbers,
    ::testing::Values(
        number_case{"round_two_places", "ROUND(2.345, 2)", 2.35},
        number_case{"round_half_away_from_zero", "ROUND(-2.5)", -3},
        number_case{"round_decimal_half", "ROUND(1.005, 2)", 1.01},
        // Halves rounded by their digits: a carry through the point and
        // one in front of the first digit.
        number_case{"round_half_carries_over_the_point", "ROUND(9.995, 2)", 10},
        number_case{"round_half_carries_in_front", "ROUND(-99.5)", -100},
        number_case{"round_half_of_nothing", "ROUND(0.5)", 1},
        number_case{"round_to_hundreds", "ROUND(1250, -2)", 1300},
        number_case{"int_truncates", "INT(-2.7)", -2}, number_case{"abs", "ABS(-3)", 3},
        number_case{"ceiling", "CEILING(2.1)", 3}, number_case{"floor", "FLOOR(-2.1)", -3},
        number_case{"sqrt", "SQRT(16)", 4}, number_case{"exp_log", "LOG(EXP(2))", 2},
        number_case{"log10", "LOG10(1000)", 3}, number_case{"pi", "PI()", M_PI},
        number_case{"atn2", "ATN2(1, 1)", M_PI / 4}, number_case{"sin", "SIN(PI()/2)", 1},
        number_case{"mod_function", "MOD(-7, 3)", 2}, number_case{"sign", "SIGN(-4)", -1},
        number_case{"greatest", "GREATEST(3, 9, 4)", 9}, number_case{"least", "LEAST(3, 9, 4)", 3},
        number_case{"iif_else", "IIF(1 > 2, 10, 20)", 20},
        number_case{"iif_leaves_other_branch", "IIF(.T., 1, UNDEFINED_NAME)", 1},
        number_case{"len", "LEN('abc')", 3}, number_case{"at", "AT('l', 'hello')", 3},
        number_case{"at_second", "AT('l', 'hello', 2)", 4},
        number_case{"at_missing", "AT('z', 'hello')", 0},
        number_case{"val_leading_number", "VAL(' 12.5abc')", 12.5},
        number_case{"val_no_number", "VAL('abc')", 0},
        number_case{"year", "YEAR({^2024/03/01})", 2024},
        number_case{"dow_sunday", "DOW({^2024/01/07})", 1},
        number_case{"payment", "PAYMENT(1000, 0.01, 12)", 88.84878867834},
        number_case{"payment_without_interest", "PAYMENT(1200, 0, 12)", 100},
        number_case{"present_value", "PV(100, 0.01, 12)", 1125.50774734846},
        number_case{"future_value", "FV(100, 0.01, 12)", 1268.25030132},
        number_case{"payment_and_pv_agree", "PV(PAYMENT(5000, 0.005, 60), 0.005, 60)", 5000}),
    [](const auto& info) { return std::string(info.param.name); });

// The same layout as the numeric cases, with a truth value as the expected result.
struct logical_case {
    const char* name;
    const char* expression;
    bool expected;
};

class EvaluatorLogic : public ::testing::TestWithParam<logical_case> {};

TEST_P(EvaluatorLogic, ComputesTheCondition) {
    const auto& c = GetParam();
    const eval_outcome r = eval_text(c.expression);
    ASSERT_TRUE(r.ok) << c.expression << ": " << r.err.message;
    // The kind is checked before the value, so a number that happens to be nonzero cannot pass as
    // true.
    ASSERT_TRUE(r.v.is_logical()) << c.expression;
    EXPECT_EQ(r.v.logical, c.expected) << c.expression;
}

// 0.1 + 0.2 and 0.3 differ in their last bits as doubles, so equality has to allow for a tiny
// difference. Texts are equal when they differ only in trailing blanks; leading blanks count, and
// a shorter text does not match a longer one that starts with it.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, EvaluatorLogic,
    ::testing::Values(
        logical_case{"less", "1 < 2", true}, logical_case{"less_equal", "2 <= 2", true},
        logical_case{"greater", "3 > 4", false}, logical_case{"greater_equal", "4 >= 5", false},
        logical_case{"equal", "1 = 1", true}, logical_case{"double_equal", "1 == 1", true},
        logical_case{"angle_not_equal", "1 <> 2", true},
        logical_case{"bang_not_equal", "1 != 2", true},
        logical_case{"hash_not_equal", "1 # 1", false},
        logical_case{"decimal_sum_equals", "0.1 + 0.2 = 0.3", true},
        logical_case{"trailing_blanks_do_not_count", "'ab  ' = 'ab'", true},
        logical_case{"no_prefix_match", "'ab' = 'abc'", false},
        logical_case{"leading_blanks_count", "' ab' = 'ab'", false},
        logical_case{"text_order", "'apple' < 'banana'", true},
        logical_case{"date_order", "{^2024/03/01} > {^2024/02/29}", true},
        logical_case{"logical_equality", ".T. = .T.", true},
        logical_case{"contained_in", "'at' $ 'cat'", true},
        logical_case{"between", "BETWEEN(5, 1, 10)", true},
        logical_case{"between_dates", "BETWEEN({^2024/05/01}, {^2024/01/01}, {^2024/03/01})",
                     false},
        logical_case{"empty_text", "EMPTY('   ')", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The precedence rows would turn out differently under another grouping. NOT .T. OR .T. is (NOT
// .T.) OR .T., which is true, while NOT (.T. OR .T.) is false. NOT 1 > 2 works only if the
// comparison comes first, since NOT of a number is an error. The rows with UNDEFINED_NAME succeed
// only if the right side is left unevaluated once the left side decides the result.
INSTANTIATE_TEST_SUITE_P(
    Connectives, EvaluatorLogic,
    ::testing::Values(logical_case{"and_words", "1 < 2 AND 2 < 3", true},
                      logical_case{"dotted_and", "1 < 2 .AND. .F.", false},
                      logical_case{"small_letters", "1 < 2 .and. 2 < 3 and not .f.", true},
                      logical_case{"dotted_not", ".NOT. .F.", true},
                      logical_case{"not_binds_looser_than_comparison", "NOT 1 > 2", true},
                      logical_case{"not_binds_tighter_than_or", "NOT .T. OR .T.", true},
                      logical_case{"and_before_or", ".T. OR .F. AND .F.", true},
                      logical_case{"or_words", "1 > 2 or 2 > 1", true},
                      logical_case{"bang_not", "!.F.", true},
                      logical_case{"and_stops_at_false", ".F. AND UNDEFINED_NAME", false},
                      logical_case{"or_stops_at_true", ".T. OR UNDEFINED_NAME", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EvaluatorValues, TextsAndDates) {
    EXPECT_EQ(eval_text("'ab' + \"cd\"").v.text, "abcd");
    EXPECT_EQ(eval_text("SUBSTR('hello', 2, 3)").v.text, "ell");
    EXPECT_EQ(eval_text("SUBSTR('hello', 4)").v.text, "lo");
    EXPECT_EQ(eval_text("UPPER('ab') + LOWER('CD')").v.text, "ABcd");
    EXPECT_EQ(eval_text("ALLTRIM('  x  ')").v.text, "x");
    // "ab" from the left and "bc" from the right overlap in the source text; the two pieces are
    // simply joined.
    EXPECT_EQ(eval_text("LEFT('abc', 2) + RIGHT('abc', 2)").v.text, "abbc");
    // The second argument is the total width, filled with blanks on the left: "3.14" has four
    // characters, so two blanks precede it.
    EXPECT_EQ(eval_text("STR(3.14159, 6, 2)").v.text, "  3.14");
    // Without further arguments the width is 10 and there are no decimals. The half rounds away
    // from zero, giving -3 behind eight blanks.
    EXPECT_EQ(eval_text("STR(-2.5)").v.text, "        -3");
    // A number that does not fit its width yields asterisks instead of being cut to wrong digits.
    EXPECT_EQ(eval_text("STR(12345, 3)").v.text, "***");
    EXPECT_EQ(eval_text("DTOS({^2024/3/1})").v.text, "20240301");

    // Dates are held as Julian day numbers; converting back to year, month and day makes the
    // expectations readable.
    const auto date_of = [](const char* e) { return from_julian_day(eval_text(e).v.date); };
    EXPECT_EQ(date_of("{^2024/01/31} + 1"), (civil_date{2024, 2, 1}));
    // The day is cut to the length of the target month: 31 January plus one month is 29 February
    // in a leap year, and in the next row 31 March minus 13 months is 28 February.
    EXPECT_EQ(date_of("GOMONTH({^2024/01/31}, 1)"), (civil_date{2024, 2, 29}));
    EXPECT_EQ(date_of("GOMONTH({^2024/03/31}, -13)"), (civil_date{2023, 2, 28}));
    EXPECT_EQ(date_of("DATE(2024, 2, 29)"), (civil_date{2024, 2, 29}));
    // The expected day is fixed, so the harness must supply the current date; with the machine's
    // clock this would hold on one day only.
    EXPECT_EQ(date_of("TODAY()"), (civil_date{2026, 12, 22}));
    EXPECT_EQ(date_of("DATE()"), (civil_date{2026, 12, 22}));
    EXPECT_EQ(date_of("{^2024-03-01}"), (civil_date{2024, 3, 1}));
}

TEST(EvaluatorValues, NamesAreNotCaseSensitive) {
    map_scope scope;
    scope.set("Price", value::of_number(4));
    // All three spellings reach the one entry stored as "Price": 4 * 4 + 4 = 20. The next line
    // shows the same for function names.
    EXPECT_EQ(eval_text("price * PRICE + Price", &scope).v.number, 20);
    EXPECT_EQ(eval_text("abs(-price)", &scope).v.number, 4);
}

TEST(EvaluatorValues, NameFollowedByParenthesisIsAlwaysACall) {
    map_scope scope;
    scope.set("PAYMENT", value::of_number(5));
    EXPECT_EQ(eval_text("PAYMENT", &scope).v.number, 5);
    // The call gives 1200 / 12 = 100 and the bare name 5, so both meanings of PAYMENT live side by
    // side in one expression.
    EXPECT_EQ(eval_text("PAYMENT(1200, 0, 12) + PAYMENT", &scope).v.number, 105);
}

TEST(EvaluatorValues, ArgumentsLeftOutAreEmpty) {
    // ROUND with its second argument left out rounds to a whole number.
    EXPECT_EQ(eval_text("ROUND(2.6, )").v.number, 3);
    EXPECT_EQ(eval_text("ROUND(2.6)").v.number, 3);
    // Empty between commas: the third argument of SUBSTR is given.
    EXPECT_EQ(eval_text("SUBSTR('hello', 2, )").v.text, "ello");
}

TEST(EvaluatorValues, DivisionByZeroGivesANonFiniteNumber) {
    // Storing it into a line reports the overflow; the expression itself
    // does not fail.
    const eval_outcome r = eval_text("1/0");
    // Division by zero counts as success here, unlike MOD(5, 0), which fails as an invalid
    // argument. Code that uses a result must therefore check that the number is finite.
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(std::isinf(r.v.number));
    EXPECT_TRUE(std::isnan(eval_text("0/0").v.number));
}

TEST(EvaluatorValues, AssignmentNamesItsColumn) {
    compiled_expression e("VALUE3 = 2*4", compiled_expression::mode::assignment,
                          expression_functions());
    ASSERT_TRUE(e.ok()) << e.error().message;
    // The target column is known right after compiling, before anything is evaluated.
    EXPECT_EQ(e.assigned_column(), 3);
    // Evaluating an assignment yields the value of its right side; the column name may be in small
    // letters.
    EXPECT_EQ(eval_text("value5=7", nullptr, compiled_expression::mode::assignment).v.number, 7);
}

// --- failures ---------------------------------------------------------------------

struct failure_case {
    const char* name;
    const char* expression;
    // Compared in every failure case, even where the wording of the message is left open.
    eval_errc code;
    const char* message;  // the whole message, or nullptr to check the number only
};

class EvaluatorFailures : public ::testing::TestWithParam<failure_case> {};

// An error must carry both a number and some text. The exact wording is compared only where the
// case gives one, so other messages can be reworded without touching the table.
TEST_P(EvaluatorFailures, ReportNumberAndMessage) {
    const auto& c = GetParam();
    const eval_outcome r = eval_text(c.expression);
    ASSERT_FALSE(r.ok) << c.expression;
    EXPECT_EQ(r.err.code, c.code) << c.expression << ": " << r.err.message;
    EXPECT_FALSE(r.err.message.empty());
    if (c.message) {
        EXPECT_EQ(r.err.message, c.message);
    }
}

// Positions in messages count from 1. "1 +" has three characters, so its missing operand is
// reported at position 4, just past the end, while an unclosed parenthesis is reported where it
// was opened. In 1 = 2 = 3 a logical result meets a number, hence a type mismatch and not a syntax
// error. GREATEST takes a varying number of arguments, yet eleven are refused.
INSTANTIATE_TEST_SUITE_P(
    All, EvaluatorFailures,
    ::testing::Values(
        failure_case{"undefined_name", "X + 1", eval_errc::undefined_name,
                     "Variable 'X' is not found."},
        failure_case{"unknown_function", "FOO(1)", eval_errc::unknown_function,
                     "Function 'FOO' is not defined."},
        failure_case{"text_plus_number", "'a' + 1", eval_errc::type_mismatch,
                     "Operator + cannot combine a text with a number."},
        failure_case{"not_of_number", "NOT 1", eval_errc::type_mismatch,
                     "Operator NOT cannot be applied to a number."},
        failure_case{"and_of_numbers", "1 AND 2", eval_errc::type_mismatch, nullptr},
        failure_case{"compare_text_with_number", "'a' < 1", eval_errc::type_mismatch, nullptr},
        failure_case{"argument_kind", "SQRT('a')", eval_errc::invalid_argument,
                     "Function SQRT: argument 1 must be a number, not a text."},
        failure_case{"argument_domain", "SQRT(-1)", eval_errc::invalid_argument,
                     "Function SQRT: argument 1 must not be negative."},
        failure_case{"argument_missing", "LEN()", eval_errc::invalid_argument,
                     "Function LEN: argument 1 is missing."},
        failure_case{"iif_condition", "IIF(1, 2, 3)", eval_errc::invalid_argument, nullptr},
        failure_case{"mod_by_zero", "MOD(5, 0)", eval_errc::invalid_argument, nullptr},
        failure_case{"dangling_operator", "1 +", eval_errc::syntax,
                     "Syntax error: the expression ends too early at position 4."},
        failure_case{"unclosed_parenthesis", "(1", eval_errc::syntax,
                     "Syntax error: the parenthesis opened here is not closed at position 1."},
        failure_case{"two_numbers", "1 2", eval_errc::syntax,
                     "Syntax error: the number 2 was not expected at position 3."},
        failure_case{"empty", "", eval_errc::syntax, "Syntax error: the expression is empty."},
        failure_case{"stray_character", "2 @ 3", eval_errc::syntax,
                     "Syntax error: the character '@' is not allowed at position 3."},
        failure_case{"unclosed_text", "'abc", eval_errc::syntax, nullptr},
        failure_case{"number_into_name", "2X", eval_errc::syntax, nullptr},
        failure_case{"no_such_date", "{^2024/02/30}", eval_errc::invalid_date,
                     "2024/02/30 is not a valid date."},
        failure_case{"date_without_caret", "{2024/03/01}", eval_errc::invalid_date,
                     "{2024/03/01} is not a valid date; write dates as {^yyyy/mm/dd}."},
        failure_case{"date_two_digit_year", "{^24/03/01}", eval_errc::invalid_date, nullptr},
        failure_case{"date_month_first", "{03/01/2024}", eval_errc::invalid_date, nullptr},
        failure_case{"built_date_no_date", "DATE(2023, 2, 29)", eval_errc::invalid_date, nullptr},
        failure_case{"too_many_for_function", "ABS(1, 2)", eval_errc::too_many_arguments,
                     "Function ABS takes at most 1 argument, 2 were given."},
        failure_case{"more_than_ten", "GREATEST(1,2,3,4,5,6,7,8,9,10,11)",
                     eval_errc::too_many_arguments, nullptr},
        failure_case{"comparison_of_comparison", "1 = 2 = 3", eval_errc::type_mismatch, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EvaluatorFailures, AssignmentTargetMustBeAValueColumn) {
    // VALUE10 checks that the whole name is read: taking only VALUE1 from it would accept the
    // assignment. RESULT is a column of the line too, but not one that may be assigned.
    for (const char* text : {"VALUE7=1", "VALUEX=1", "VALUE10=5", "RESULT=1"}) {
        const eval_outcome r = eval_text(text, nullptr, compiled_expression::mode::assignment);
        ASSERT_FALSE(r.ok) << text;
        EXPECT_EQ(r.err.code, eval_errc::bad_assignment) << text;
    }
    EXPECT_EQ(eval_text("VALUE7=1", nullptr, compiled_expression::mode::assignment).err.message,
              "VALUE7 cannot be assigned: only VALUE1 to VALUE5 can.");
}

// Arithmetic on names is computed on plain numbers while the names hold
// numbers; names that hold other kinds keep every rule and message.
struct kinds_case {
    const char* expression;
    bool ok;
    // Compared for successful cases only; the failing rows just fill it with empty.
    value_kind kind;    // of the result
    const char* shown;  // the result as shown, or the message
};

// Besides results, the rows fix which error wins. T + X and X + T both report the unknown name,
// although a text is on the other side, so a missing variable is not hidden behind a type
// mismatch. -N ^ 2 % 5 is (-16) % 5 = 4, with the sign of the divisor; negating last would give
// -(16 % 5) = -1.
TEST(EvaluatorValues, ArithmeticOnNamesOfEveryKind) {
    map_scope scope;
    scope.set("N", value::of_number(4));
    scope.set("D", value::of_date(julian_day(civil_date{2024, 3, 1})));
    scope.set("T", value::of_text("ab"));
    scope.set("B", value::of_logical(true));
    const kinds_case cases[] = {
        {"N * 2 + 1", true, value_kind::number, "9"},
        {"-N ^ 2 % 5", true, value_kind::number, "4"},
        {"D + 1", true, value_kind::date, "{^2024/03/02}"},
        {"N * 2 + D", true, value_kind::date, "{^2024/03/09}"},
        {"D - D", true, value_kind::number, "0"},
        {"T + T", true, value_kind::text, "abab"},
        {"T + 1", false, value_kind::empty, "Operator + cannot combine a text with a number."},
        {"-T", false, value_kind::empty, "Operator - cannot be applied to a text."},
        {"N + B", false, value_kind::empty,
         "Operator + cannot combine a number with a logical value."},
        {"N + X", false, value_kind::empty, "Variable 'X' is not found."},
        {"T + X", false, value_kind::empty, "Variable 'X' is not found."},
        {"X + T", false, value_kind::empty, "Variable 'X' is not found."},
    };
    for (const kinds_case& c : cases) {
        const eval_outcome r = eval_text(c.expression, &scope);
        // Checked first, because it decides whether the value or the error is meaningful below.
        ASSERT_EQ(r.ok, c.ok) << c.expression << ": " << r.err.message;
        if (c.ok) {
            EXPECT_EQ(r.v.kind, c.kind) << c.expression;
            // Compares the displayed form, so one text column in the table can serve numbers,
            // dates and texts alike.
            EXPECT_EQ(display_text(r.v), c.shown) << c.expression;
        } else {
            EXPECT_EQ(r.err.message, c.shown) << c.expression;
        }
    }
}

// --- limits -----------------------------------------------------------------------

std::string repeated(std::string_view piece, int n) {
    // Joins n copies of the piece, so "+1" with 3 gives "+1+1+1"; zero or a negative count gives
    // an empty text.
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

TEST(EvaluatorLimits, NestingBeyondTheLimitFailsWithAMessage) {
    // A depth that has to keep working; a lower limit in the evaluator would break this check.
    const int ok_depth = 150;
    EXPECT_TRUE(eval_text(repeated("(", ok_depth) + "1" + repeated(")", ok_depth)).ok);

    // One text for each way to nest: parentheses, calls, chains of minus and NOT, and the right
    // side of a power. The last never closes its parentheses and must still report the depth, not
    // the missing parenthesis, so the limit has to act while the text is being read.
    const std::string deep[] = {
        repeated("(", 5000) + "1" + repeated(")", 5000),
        repeated("ABS(", 5000) + "1" + repeated(")", 5000),
        repeated("-", 100000) + "1",
        repeated("NOT ", 100000) + ".T.",
        repeated("2^", 100000) + "1",
        repeated("(", 100000),
    };
    for (const std::string& text : deep) {
        const eval_outcome r = eval_text(text);
        ASSERT_FALSE(r.ok) << text.substr(0, 20);
        // The failure output shows only the first 20 characters, as these texts run to hundreds of
        // thousands.
        EXPECT_EQ(r.err.code, eval_errc::too_deep) << text.substr(0, 20) << ": " << r.err.message;
    }
}

// Arithmetic within an evaluation nested almost to the limit still stops at
// the limit.
TEST(EvaluatorLimits, NestingOfEvaluationsUnderWayCountsForArithmetic) {
    // Two minus signs around a sum need more than two levels but no more than six, which is what
    // the two starting values of nesting leave free.
    compiled_expression e("-(-(1 + 2))", compiled_expression::mode::expression,
                          expression_functions());
    eval_context ctx;
    // Simulates an evaluation that is already under way, so the limit is reached through the
    // context and not through the depth of this text. That is why the code is call_depth and not
    // too_deep.
    ctx.nesting = max_evaluation_nesting - 2;
    value v;
    eval_error err;
    EXPECT_FALSE(evaluate(e, ctx, v, err));
    EXPECT_EQ(err.code, eval_errc::call_depth) << err.message;
    // The count must return to its starting value even after a failure; otherwise each failed
    // evaluation would use up levels for the ones that follow in the same context.
    EXPECT_EQ(ctx.nesting, max_evaluation_nesting - 2);
    ctx.nesting = max_evaluation_nesting - 6;
    // Reuses the same compiled expression, context and error object, so an earlier failure must
    // not spoil a later success.
    ASSERT_TRUE(evaluate(e, ctx, v, err)) << err.message;
    EXPECT_EQ(v.number, 3);
}

TEST(EvaluatorLimits, LongFlatExpressionsNeedNoDepth) {
    // Operators in a row at one level do not use up depth. The sum starts at 0 and adds 1 a
    // hundred thousand times, so a lost or doubled term would show in the total.
    const eval_outcome sum = eval_text("0" + repeated("+1", 100000));
    ASSERT_TRUE(sum.ok) << sum.err.message;
    EXPECT_EQ(sum.v.number, 100000);
    // Every operand is true, so no AND can decide early and the whole chain is evaluated to its
    // end.
    const eval_outcome cmp = eval_text(".T." + repeated(" AND .T.", 50000));
    ASSERT_TRUE(cmp.ok);
    EXPECT_TRUE(cmp.v.logical);
}

}  // namespace
}  // namespace numora

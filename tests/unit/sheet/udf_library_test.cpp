// SPDX-License-Identifier: GPL-3.0-or-later
// The library of user-defined functions as a calculation meets it: functions
// stored in the function tables, built, and called from the lines of a sheet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "functions/udf_compiled_form.h"
#include "functions/udf_source.h"
#include "platform/evaluator/compiled_expression.h"
#include "sheet/sheet_functions.h"
#include "support/udf_fixture.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The usual order in these tests is to store functions, then build() to turn the stored tables
// into the library, then compute() a sheet whose lines call them. Storing or deleting a function
// reaches the calls through the next build.
class UdfLibrary : public ::testing::Test, public testing::udf_fixture {
protected:
    // The messages of the recalculation, without the build's passing one.
    std::vector<std::string> warnings() const {
        // Title and text are joined by a tab, so a warning titled "!" reads "!\tLine 1 - ...", the
        // same form in which the tables below write their expected messages. The order of the
        // messages is kept and therefore compared as well.
        std::vector<std::string> out;
        for (const auto& m : prompter.messages())
            if (m.kind == "warning") out.push_back(m.title + "\t" + m.text);
        return out;
    }
    // Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison of
    // compiled forms needs. A file that cannot be opened gives an empty string, not a failure.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// --- calls -----------------------------------------------------------------------------

struct stored_function {
    const char* name;
    // One stored line per "\n", written either as "NAME = expression" or as tab-separated name,
    // expression and comment.
    const char* lines;
};

struct call_case {
    const char* name;
    // Stored in this order, which matters when two entries share a name: the UDF_TWICE row expects
    // 2, the value of the second.
    std::vector<stored_function> functions;
    const char* sheet;
    // One value for each line of the sheet, with 0 for a line whose call failed, so a failure
    // cannot shift the values after it.
    std::vector<double> results;
    std::vector<std::string> messages;  // "title\ttext" of the warnings, in order
};

// GoogleTest finds this overload by the argument's namespace. Without it a failing row would be
// printed as the raw bytes of the struct.
void PrintTo(const call_case& c, std::ostream* os) {
    *os << c.name;
}

class UdfCalls : public UdfLibrary, public ::testing::WithParamInterface<call_case> {};

TEST_P(UdfCalls, GiveTheirValuesToTheCallingLines) {
    const call_case& c = GetParam();
    for (const stored_function& f : c.functions) store_function(f.name, f.lines);
    // Must succeed also for rows whose bodies hold "1 +* 2" or an ELSE without IF. Such mistakes
    // do not stop the build; they surface as a warning of the calling line once the faulty line is
    // reached, which is why UDF_BROKEN(0) still gives 5.
    ASSERT_TRUE(build());
    compute(c.sheet);
    std::vector<double> results;
    for (const auto& l : sheet().lines()) results.push_back(l.RESULT);
    // The doubles are compared exactly, so the rounding of the sheet is part of the expectation: A
    // = 1/3 must be 0.3333333 and A*3 then 0.9999999, while UDF_THIRD, which multiplies inside its
    // body, gives 1.
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(warnings(), c.messages);
}

// Shared by many tests: UDF_TAX(100) is 20, and UDF_TAX() is 0 because an argument not given
// counts as 0.
const stored_function tax{"UDF_TAX", "FA = ARGUMENT1*0.2\nRETURN = FA\n"};

// Some rows need tracing. UDF_NEST(1) goes 0, 1, then 1 + 3 = 4; UDF_NEST(0) must skip the inner
// IF together with its ELSE and ENDIF, or it would not arrive at 0 + 10. UDF_FIELDS takes VALUE2 =
// 7 from its calling line and SUM() = 1 + 2 from the lines above, so 7*100 + 3 = 703. In UDF_CHAIN
// the value VALUE1 = 2 holds inside the chain alone: X = 2*3 = 6, then the line's own 10 is added
// for 16. UDF_SETA(50) changes the caller's A from 2 to 50, so C = 100.
INSTANTIATE_TEST_SUITE_P(
    Table, UdfCalls,
    ::testing::Values(
        call_case{"TaxOfAnArgumentAndOfNone",
                  {tax},
                  "A = UDF_TAX(100)\nB = UDF_TAX()\nC = udf_tax(50) + 1\n",
                  {20, 0, 11},
                  {}},
        call_case{"AnArgumentLeftEmptyIsZero",
                  {{"UDF_PAIR", "RETURN = ARGUMENT1*10 + ARGUMENT2\n"}},
                  "A = UDF_PAIR(,5)\nB = UDF_PAIR(2,)\n",
                  {5, 20},
                  {}},
        call_case{"AReturnInAnUntakenBranchGivesTheNonNumericMessage",
                  {{"UDF_BIG", "IF ARGUMENT1 > 5\nRETURN = 1\nENDIF\n"}},
                  "A = UDF_BIG(10)\nB = UDF_BIG(1)\n",
                  {1, 0},
                  {"!\tExpression return not a numeric result ! Line 2 (UDF_BIG(1)) !"}},
        call_case{"TheFirstReturnReachedWins",
                  {{"UDF_FIRST", "RETURN = 1\nRETURN = 2\n"}},
                  "A = UDF_FIRST()\n",
                  {1},
                  {}},
        call_case{"ANestedIfInAnUntakenBranchIsSkippedWhole",
                  {{"UDF_NEST",
                    "X = 0\nIF ARGUMENT1 > 0\nIF YES\nX = 1\nELSE\nX = 2\nENDIF\nX = X + 3\n"
                    "ELSE\nX = X + 10\nENDIF\nRETURN = X\n"}},
                  "A = UDF_NEST(1)\nB = UDF_NEST(0)\n",
                  {4, 10},
                  {}},
        call_case{"AnIfWithAnEmptyConditionIsFalse",
                  {{"UDF_EMPTYIF", "R = 1\nIF\nR = 2\nENDIF\nRETURN = R\n"}},
                  "A = UDF_EMPTYIF()\n",
                  {1},
                  {}},
        call_case{"AssigningToACallersNameChangesWhatTheLinesBelowSee",
                  {{"UDF_SETA", "A = ARGUMENT1\nRETURN = A + 1\n"}},
                  "A = 2\nB = UDF_SETA(50)\nC = A*2\n",
                  {2, 51, 100},
                  {}},
        call_case{"OtherNamesAreTheBodysOwn",
                  {{"UDF_OWN", "Z = 7\nRETURN = Z\n"}},
                  "B = UDF_OWN()\nC = Z\n",
                  {7, 0},
                  {"!\tLine 2 - syntax error (Z) ! Variable 'Z' is not found. (12)"}},
        call_case{"TheBodyReadsTheCallersVariables",
                  {{"UDF_RATE", "RETURN = ARGUMENT1*RATE\n"}},
                  "RATE = 0.5\nB = UDF_RATE(8)\n",
                  {0.5, 4},
                  {}},
        call_case{"ACalledFunctionDoesNotSeeTheCallersOwnVariables",
                  {{"UDF_INNER", "RETURN = SECRET\n"},
                   {"UDF_OUTER", "SECRET = 5\nRETURN = UDF_INNER()\n"}},
                  "A = UDF_OUTER()\n",
                  {0},
                  {"!\tLine 1 - syntax error (UDF_OUTER()) ! Function 'UDF_INNER' failed: line 1 "
                   "(RETURN SECRET) - Variable 'SECRET' is not found. (19)"}},
        call_case{"FunctionsCallEachOther",
                  {{"UDF_DOUBLE", "RETURN = ARGUMENT1*2\n"},
                   {"UDF_QUAD", "RETURN = UDF_DOUBLE(UDF_DOUBLE(ARGUMENT1))\n"}},
                  "A = UDF_QUAD(3)\n",
                  {12},
                  {}},
        call_case{"TheBodyKeepsFullPrecision",
                  {{"UDF_THIRD", "X = 1/3\nRETURN = X*3\n"}},
                  "A = 1/3\nB = A*3\nC = UDF_THIRD()\n",
                  {0.3333333, 0.9999999, 1},
                  {}},
        call_case{"FieldsAndAggregatesAreThoseOfTheCallingLine",
                  {{"UDF_FIELDS", "RETURN = VALUE2*100 + SUM()\n"}},
                  "A = 1\nB = 2\nC\tUDF_FIELDS()\t\t0\t7\n",
                  {1, 2, 703},
                  {}},
        call_case{"AChainGivesTheLastPlainPartAndKeepsItsValuesToItself",
                  {{"UDF_CHAIN", "X = VALUE1=2;VALUE1*3\nRETURN = X + VALUE1\n"}},
                  "C\tUDF_CHAIN()\t\t10\n",
                  {16},
                  {}},
        call_case{"TextLinesAndCommentsAreIgnoredButCountInLinePositions",
                  {{"UDF_TEXT",
                    "Beginning of calculation\nFA\tARGUMENT1*2\tdoubles it\nRETURN = FA + NOPE\n"}},
                  "A = UDF_TEXT(1)\n",
                  {0},
                  {"!\tLine 1 - syntax error (UDF_TEXT(1)) ! Function 'UDF_TEXT' failed: line 3 "
                   "(RETURN FA + NOPE) - Variable 'NOPE' is not found. (19)"}},
        call_case{"AnExpressionThatDoesNotParseFailsWhenItIsReached",
                  {{"UDF_BROKEN", "IF ARGUMENT1 > 0\nRETURN = 1 +* 2\nENDIF\nRETURN = 5\n"}},
                  "A = UDF_BROKEN(0)\nB = UDF_BROKEN(1)\n",
                  {5, 0},
                  {"!\tLine 2 - syntax error (UDF_BROKEN(1)) ! Function 'UDF_BROKEN' failed: "
                   "line 2 (RETURN 1 +* 2) - Syntax error: * was not expected at position 4. "
                   "(19)"}},
        call_case{"AConditionThatIsNoLogicalValueFails",
                  {{"UDF_COND", "IF ARGUMENT1\nRETURN = 1\nENDIF\nRETURN = 2\n"}},
                  "A = UDF_COND(1)\n",
                  {0},
                  {"!\tLine 1 - syntax error (UDF_COND(1)) ! Function 'UDF_COND' failed: line 1 "
                   "(IF ARGUMENT1) - The condition must be a logical value, not a number. (19)"}},
        call_case{"AnElseWithoutItsIfFails",
                  {{"UDF_ELSE", "ELSE\nRETURN = 2\n"}},
                  "A = UDF_ELSE()\n",
                  {0},
                  {"!\tLine 1 - syntax error (UDF_ELSE()) ! Function 'UDF_ELSE' failed: line 1 "
                   "(ELSE) - Syntax error: ELSE without IF. (19)"}},
        call_case{"MoreThanTenArgumentsFailInTheCallingLine",
                  {tax},
                  "A = UDF_TAX(1,2,3,4,5,6,7,8,9,10,11)\n",
                  {0},
                  {"!\tLine 1 - syntax error (UDF_TAX(1,2,3,4,5,6,7,8,9,10,11)) ! Function "
                   "UDF_TAX takes at most 10 arguments, 11 were given. (15)"}},
        call_case{"OfTwoFunctionsOfOneNameTheOneStoredLaterWins",
                  {{"UDF_TWICE", "RETURN = 1\n"}, {"UDF_TWICE", "RETURN = 2\n"}},
                  "A = UDF_TWICE()\n",
                  {2},
                  {}},
        call_case{"AFunctionThatCallsItselfStopsAtTheDepthLimit",
                  {{"UDF_SELF", "RETURN = UDF_SELF(ARGUMENT1 + 1)\n"}},
                  "A = UDF_SELF(1)\nB = 3\n",
                  {0, 3},
                  {"!\tLine 1 - syntax error (UDF_SELF(1)) ! Function 'UDF_SELF' failed: "
                   "Functions call each other too deeply (more than 64 calls). (19)"}},
        call_case{"FunctionsThatCallEachOtherStopAtTheDepthLimit",
                  {{"UDF_PING", "RETURN = UDF_PONG()\n"}, {"UDF_PONG", "RETURN = UDF_PING()\n"}},
                  "A = UDF_PONG()\n",
                  {0},
                  {"!\tLine 1 - syntax error (UDF_PONG()) ! Function 'UDF_PONG' failed: "
                   "Functions call each other too deeply (more than 64 calls). (19)"}},
        call_case{"ATreeOfCallsWithinTheBudgetIsComputed",
                  {{"UDF_FIB",
                    "IF ARGUMENT1 < 2\nRETURN = ARGUMENT1\nENDIF\n"
                    "RETURN = UDF_FIB(ARGUMENT1 - 1) + UDF_FIB(ARGUMENT1 - 2)\n"}},
                  "A = UDF_FIB(15)\n",
                  {610},
                  {}}),
    [](const ::testing::TestParamInfo<call_case>& info) { return std::string(info.param.name); });

// Without the budget it would run 2^60 calls, well within the depth limit.
TEST_F(UdfLibrary, ADoublyRecursiveFunctionIsStoppedByTheBudget) {
    // The same body as the UDF_FIB row of the table, where UDF_FIB(15) makes 1973 calls and stays
    // within the budget.
    store_function("UDF_FIB",
                   "IF ARGUMENT1 < 2\nRETURN = ARGUMENT1\nENDIF\n"
                   "RETURN = UDF_FIB(ARGUMENT1 - 1) + UDF_FIB(ARGUMENT1 - 2)\n");
    ASSERT_TRUE(build());
    // A steady clock is not moved by changes of the system time, so the measured span is reliable.
    const auto t0 = std::chrono::steady_clock::now();
    // The nesting goes about 60 deep, below the limit of 64, so the budget of executed lines has
    // to end the first call. The second line then needs just 177 calls.
    compute("A = UDF_FIB(60)\nB = UDF_FIB(10)\n");
    // A wide bound: it tells a stopped calculation from an endless one and does not measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
    // Exactly one warning is expected, naming the outermost call of the sheet, although the budget
    // runs out deep inside nested calls.
    EXPECT_THAT(warnings(),
                ElementsAre("!\tLine 1 - syntax error (UDF_FIB(60)) ! Function 'UDF_FIB' failed: "
                            "Functions call each other too often: one call ran more than 1000000 "
                            "lines of functions. (19)"));
    EXPECT_EQ(result(2), 55);  // the next call has a budget of its own
}

TEST_F(UdfLibrary, APublicVariableIsTheCallersOwn) {
    // UDV_RATE lives in the registry, outside both sheet and bodies. The first call reads it as
    // 0.1 and gives 100*0.1 = 10.
    registry.set_number("UDV_RATE", 0.1);
    store_function("UDF_NET", "RETURN = ARGUMENT1*UDV_RATE\n");
    store_function("UDF_RAISE", "UDV_RATE = ARGUMENT1\nRETURN = 0\n");
    ASSERT_TRUE(build());
    compute("A = UDF_NET(100)\nB = UDF_RAISE(0.5)\nC = UDF_NET(100)\n");
    EXPECT_EQ(result(1), 10);
    EXPECT_EQ(result(3), 50);
    // Stops the test here if the variable is gone, because the next line dereferences the result.
    ASSERT_TRUE(registry.find("UDV_RATE"));
    EXPECT_EQ(registry.find("UDV_RATE")->number, 0.5);
}

// Expressions outside a sheet (no YES or NO of the caller) call functions
// whose stored IF lines hold YES.
TEST_F(UdfLibrary, YesAndNoHoldAlsoWhereTheCallerHasNone) {
    store_function("UDF_YES", "IF YES\nRETURN = 1\nENDIF\nRETURN = 2\n");
    store_function("UDF_NO", "IF NO\nRETURN = 1\nENDIF\nRETURN = 2\n");
    ASSERT_TRUE(build());
    // Both pairs deduce const char* for the call although the literals differ in length, so they
    // can share one list. UDF_YES enters its IF and gives 1; UDF_NO skips it and falls through to
    // RETURN = 2.
    for (const auto& [call, expected] : {std::pair{"UDF_YES()", 1.0}, std::pair{"UDF_NO()", 2.0}}) {
        const compiled_expression e(call, compiled_expression::mode::expression,
                                    expression_functions());
        eval_context ctx;
        // The library is the one thing this context is given. No sheet stands behind the
        // expression, so YES and NO inside the bodies cannot come from the caller.
        ctx.library = &library();
        value out;
        eval_error err;
        ASSERT_TRUE(evaluate(e, ctx, out, err)) << err.message;
        EXPECT_EQ(out.number, expected) << call;
    }
}

TEST_F(UdfLibrary, AnExpressionContinuedInTheContinuationTableIsJoined) {
    // The 18 characters here and 40 times " + 1" make 178, and the check below keeps the line long
    // if someone shortens the loop.
    std::string sum = "RETURN = ARGUMENT1";
    for (int k = 0; k < 40; ++k) sum += " + 1";
    ASSERT_GT(sum.size(), 100u);
    store_function("UDF_LONG", sum + "\n");
    ASSERT_TRUE(build());
    compute("A = UDF_LONG(2)\n");
    // 2 + 40 = 42. A piece lost in joining would give a smaller sum or an expression that does not
    // parse.
    EXPECT_EQ(result(1), 42);
}

// --- the library's life ---------------------------------------------------------------

TEST_F(UdfLibrary, BuildingWritesBothFilesAndSaysSo) {
    store_function("UDF_TAX", tax.lines);
    ASSERT_TRUE(build());
    EXPECT_TRUE(fs::exists(udf_source_file(working_folder())));
    EXPECT_TRUE(fs::exists(udf_compiled_file(working_folder())));
    // The message has an empty title, hence the leading tab. It is not of the kind "warning", so
    // warnings() leaves it out.
    EXPECT_THAT(prompter.lines(), ElementsAre("\tUser-defined function compiling"));
    EXPECT_THAT(library().names(), ElementsAre("UDF_TAX"));
    // The written form explains two things seen in the calls: each of the ten parameters defaults
    // to 0, and RETURN loses its equals sign, which is why failure messages quote "RETURN FA +
    // NOPE".
    EXPECT_THAT(read(udf_source_file(working_folder())),
                HasSubstr("FUNCTION UDF_TAX(ARGUMENT1 = 0, ARGUMENT2 = 0, ARGUMENT3 = 0, "
                          "ARGUMENT4 = 0, ARGUMENT5 = 0, ARGUMENT6 = 0, ARGUMENT7 = 0, "
                          "ARGUMENT8 = 0, ARGUMENT9 = 0, ARGUMENT10 = 0)\n"
                          "   FA = ARGUMENT1*0.2\n   RETURN FA\nENDFUNCTION\n"));
}

TEST_F(UdfLibrary, DeletingTheLastFunctionLeavesNoLibraryAndTheCallFails) {
    // The returned identifier is kept because delete_function() takes it, not the name.
    const std::string ident = store_function("UDF_TAX", tax.lines);
    ASSERT_TRUE(build());
    delete_function(ident);
    // Drops the message of the first build, so that the check for silence below concerns the
    // second build alone.
    prompter.clear();
    // A build with no functions left counts as a success. It also removes both files, otherwise
    // the next load would bring the deleted function back.
    ASSERT_TRUE(build());
    EXPECT_FALSE(library().loaded());
    EXPECT_FALSE(fs::exists(udf_source_file(working_folder())));
    EXPECT_FALSE(fs::exists(udf_compiled_file(working_folder())));
    EXPECT_TRUE(prompter.lines().empty());  // nothing compiled, nothing said
    compute("A = UDF_TAX(100)\n");
    // With no library the call fails as "not defined" (13), unlike the "failed" (19) of a function
    // that exists but breaks off while running.
    EXPECT_TRUE(line(1).ERROR);
    EXPECT_THAT(warnings(), ElementsAre("!\tLine 1 - syntax error (UDF_TAX(100)) ! Function "
                                        "'UDF_TAX' is not defined. (13)"));
}

TEST_F(UdfLibrary, ARebuildReplacesTheFunctionsAtOnceAndTellsItsObservers) {
    struct counter final : udf_library_observer {
        int changes = 0;
        void library_changed() override { ++changes; }
    } heard;
    // Held in a variable for the whole test. Being declared after heard, it is destroyed before
    // the observer it refers to.
    const subscription listening = library().subscribe(heard);
    const std::string ident = store_function("UDF_TAX", tax.lines);
    ASSERT_TRUE(build());
    EXPECT_EQ(heard.changes, 1);
    delete_function(ident);
    store_function("UDF_TAX", "RETURN = ARGUMENT1*0.3\n");
    ASSERT_TRUE(build());
    // Two builds give two notices; the delete and the store between them add none. Observers hear
    // of a finished build, not of edits to the tables.
    EXPECT_EQ(heard.changes, 2);
    compute("A = UDF_TAX(100)\n");
    // 100*0.3. A leftover of the first build would give 20.
    EXPECT_EQ(result(1), 30);
}

TEST_F(UdfLibrary, ASourceThatCannotBeCreatedLeavesNoLibrary) {
    store_function("UDF_TAX", tax.lines);
    // A first successful build gives the library something to lose; otherwise the last check would
    // hold from the start.
    ASSERT_TRUE(build());
    const fs::path missing = working_folder() / "no" / "such" / "folder";
    // After the failure the library must be empty. Keeping the functions of the earlier build
    // would let lines calculate with definitions that no longer match the tables.
    EXPECT_FALSE(E_Numora_Compile_UDF(form(), missing, library(), nullptr));
    EXPECT_FALSE(library().loaded());
}

// The files as the next start of the program finds them.
TEST_F(UdfLibrary, TheFilesLoadIntoANewLibrary) {
    store_function("UDF_TAX", tax.lines);
    store_function(
        "UDF_NEST",
        "X = 0\nIF ARGUMENT1 > 0\nIF YES\nX = 1\nENDIF\nELSE\nX = 10\nENDIF\nRETURN = X\n");
    ASSERT_TRUE(build());
    // Knows nothing of the build above, so whatever it holds was read from the working folder.
    udf_library fresh;
    ASSERT_TRUE(load_udf_library(working_folder(), fresh));
    EXPECT_THAT(fresh.names(), ElementsAre("UDF_TAX", "UDF_NEST"));
    // The sheet is handed a pointer, so fresh has to live for as long as lines are computed
    // through it.
    sheet().set_function_library(&fresh);
    compute("A = UDF_TAX(100)\nB = UDF_NEST(1)\nC = UDF_NEST(0)\n");
    EXPECT_EQ(result(1), 20);
    EXPECT_EQ(result(2), 1);
    EXPECT_EQ(result(3), 10);
}

struct damage_case {
    const char* name;
    // Receives both paths, though each case touches one of them. The lambdas capture nothing,
    // which lets them convert to this plain function pointer.
    void (*damage)(const fs::path& compiled, const fs::path& source);
};

class DamagedCompiledForm : public UdfLibrary, public ::testing::WithParamInterface<damage_case> {};

TEST_P(DamagedCompiledForm, IsRefusedAndMadeAgainFromTheSource) {
    store_function("UDF_TAX", tax.lines);
    ASSERT_TRUE(build());
    const fs::path compiled = udf_compiled_file(working_folder());
    const fs::path source = udf_source_file(working_folder());
    // Taken before the damage, as the reference for the file that loading writes anew.
    const std::string good = read(compiled);
    GetParam().damage(compiled, source);
    udf_library fresh;
    // Loading must succeed in spite of the damage, since the source is still there to compile
    // from.
    ASSERT_TRUE(load_udf_library(working_folder(), fresh));
    sheet().set_function_library(&fresh);
    compute("A = UDF_TAX(100)\n");
    EXPECT_EQ(result(1), 20);
    const std::string remade = read(compiled);
    // Decoding takes the source text too, because a compiled form is valid just for the source it
    // was made from.
    ASSERT_TRUE(decode_udf(remade, read(source)));
    // A changed source leads to a different compiled form, so equal bytes can be asked of the
    // other cases alone. The name is wrapped in a std::string because comparing two const char*
    // would compare addresses.
    if (std::string(GetParam().name) != "SourceChanged") {
        EXPECT_EQ(remade, good);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedCompiledForm,
    ::testing::Values(
        damage_case{"Missing", [](const fs::path& c, const fs::path&) { fs::remove(c); }},
        damage_case{"OneByteChanged",
                    [](const fs::path& c, const fs::path&) {
                        // Opening for both reading and writing keeps the existing content; output
                        // mode alone would empty the file first.
                        std::fstream f(c, std::ios::in | std::ios::out | std::ios::binary);
                        f.seekp(static_cast<std::streamoff>(fs::file_size(c) - 3));
                        f.put('\x7f');
                    }},
        damage_case{"CutShort", [](const fs::path& c,
                                   const fs::path&) { fs::resize_file(c, fs::file_size(c) / 2); }},
        damage_case{"AForeignFile",
                    [](const fs::path& c, const fs::path&) {
                        // The temporary stream closes at the end of this statement, so the text is
                        // on disk before loading begins.
                        std::ofstream(c, std::ios::binary) << "PK\x03\x04 not ours at all";
                    }},
        damage_case{"SourceChanged",
                    [](const fs::path&, const fs::path& s) {
                        // Appends a line that the source reader accepts, so the functions stay the
                        // same while the text no longer matches the compiled form.
                        std::ofstream(s, std::ios::app) << "* a note added by hand\n";
                    }}),
    [](const ::testing::TestParamInfo<damage_case>& info) { return std::string(info.param.name); });

TEST_F(UdfLibrary, NoSourceMeansNoLibraryAndAnUnreadableSourceLoadsNothing) {
    udf_library fresh;
    // Nothing was built in this test, so the folder holds no source yet.
    EXPECT_FALSE(load_udf_library(working_folder(), fresh));
    // Lacks the format's heading line and the parameter list, so the file exists but cannot be
    // read as a source.
    std::ofstream(udf_source_file(working_folder())) << "FUNCTION UDF_X\n";
    EXPECT_FALSE(load_udf_library(working_folder(), fresh));
    EXPECT_FALSE(fresh.loaded());
}

// --- the source format -----------------------------------------------------------------

TEST(UdfSource, EveryStoredTextComesBackAsItWas) {
    // Chosen to collide with the format: names equal to its own words (ENDFUNCTION, IF, ELSE), a
    // name starting with "*" or holding "=", an expression starting with "=", and a backslash, tab
    // and line break inside texts. An empty kind marks a plain text line, and UDF_EMPTY has no
    // lines at all.
    const std::vector<udf_source_function> functions = {
        {"UDF_ODD NAME (1)",
         {{"", "a text line \\ with a backslash"},
          {"*STAR", "1"},
          {"ENDFUNCTION", "2"},
          {"X=Y", "'tab\there' + 'line\nbreak'"},
          {"IF", "X > 1"},
          {"ELSE", ""},
          {"ENDIF", ""},
          {"EMPTY", ""},
          {"RETURN", "= odd"},
          {"RETURN", ""}}},
        {"UDF_EMPTY", {}},
    };
    const std::string text = write_udf_source(functions);
    const auto back = read_udf_source(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), functions.size());
    for (std::size_t f = 0; f < functions.size(); ++f) {
        EXPECT_EQ((*back)[f].name, functions[f].name);
        // Has to stop the test on a difference, because the loop below indexes both lists by the
        // same position.
        ASSERT_EQ((*back)[f].lines.size(), functions[f].lines.size());
        for (std::size_t l = 0; l < functions[f].lines.size(); ++l) {
            EXPECT_EQ((*back)[f].lines[l].kind, functions[f].lines[l].kind) << l;
            EXPECT_EQ((*back)[f].lines[l].expression, functions[f].lines[l].expression) << l;
        }
    }
}

TEST(UdfSource, ATextOfAnotherFormatIsRefused) {
    // In turn: nothing at all, no heading, another format number, one parameter where ten are
    // required, and a correct head followed by the body line "X 1" without its equals sign.
    for (const char* text : {"", "hello\n", "NUMORA_UDF 2\n",
                             "NUMORA_UDF 1\nFUNCTION UDF_X(ARGUMENT1 = 0)\nENDFUNCTION\n",
                             "NUMORA_UDF 1\nFUNCTION UDF_X(ARGUMENT1 = 0, ARGUMENT2 = 0, "
                             "ARGUMENT3 = 0, ARGUMENT4 = 0, ARGUMENT5 = 0, ARGUMENT6 = 0, "
                             "ARGUMENT7 = 0, ARGUMENT8 = 0, ARGUMENT9 = 0, ARGUMENT10 = 0)\n"
                             "   X 1\nENDFUNCTION\n"})
        EXPECT_FALSE(read_udf_source(text)) << text;
}

}  // namespace
}  // namespace numora

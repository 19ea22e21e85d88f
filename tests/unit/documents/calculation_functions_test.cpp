// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation document with the program's library of user-defined
// functions: loaded at its start, rebuilt on "Recompile user-defined
// functions" and when the window is shown without a library, and its sheet
// computing again whenever the library changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "documents/e_calculator_object.h"
#include "sheet/sheet_text.h"
#include "support/document_fixture.h"
#include "support/udf_fixture.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Holds a document context that knows a function library. Tests create the document through
// start(), so they can first store functions or build files for the start to find.
class CalculationFunctions : public ::testing::Test, public testing::document_fixture {
protected:
    CalculationFunctions() : with_functions_(with_library(context(), functions)) {}

    // Works on a copy and leaves the fixture's own context alone. The copy holds a plain pointer,
    // so the library has to outlive the documents using it.
    static app_context with_library(const app_context& c, udf_library& library) {
        app_context out = c;
        out.functions = &library;
        return out;
    }
    std::unique_ptr<e_calculator_object> start() {
        auto doc = std::make_unique<e_calculator_object>(with_functions_, form());
        EXPECT_TRUE(doc->Init_Calculator(std::nullopt));
        return doc;
    }
    std::string store(const std::string& name, std::string_view lines) {
        auto db = open_data();
        return testing::store_function(db, name, lines);
    }
    // Replaces the sheet's lines with the parsed text and calculates at once, so RESULT and ERROR
    // can be read right after the call.
    static void lines(e_calculator_object& doc, std::string_view text) {
        doc.Calculation.assign_lines(parse_sheet_text(text).lines);
        doc.Calculation.calc_line();
    }
    // Builds the library's files as an earlier run of the program did.
    void build_files() {
        fs::create_directories(working_folder());
        // A separate library object takes the build, so the files exist while the fixture's own
        // library stays empty until a document's start loads it.
        udf_library earlier;
        ASSERT_TRUE(E_Numora_Compile_UDF(form(), working_folder(), earlier, nullptr));
    }

    // The context stores this object's address, and the tests ask it directly which functions are
    // loaded.
    udf_library functions;

private:
    app_context with_functions_;
};

TEST_F(CalculationFunctions, RecompileBuildsTheLibraryAndTheSheetComputesWithIt) {
    auto doc = start();
    ASSERT_TRUE(doc->has_command("RECOMPILE_FUNCTIONS"));
    lines(*doc, "A = UDF_TAX(100)\n");
    // Nothing is stored or compiled yet, so the call to an unknown function marks the line as an
    // error.
    EXPECT_TRUE(doc->Calculation.line(0).ERROR);
    store("UDF_TAX", "FA = ARGUMENT1*0.2\nRETURN = FA\n");
    // Messages from the start are dropped, so the comparison below sees those of the recompilation
    // alone.
    prompter().clear();
    doc->Menu_Selected("RECOMPILE_FUNCTIONS");
    EXPECT_THAT(prompter().lines(), ElementsAre("\tUser-defined function compiling"));
    // The test does not calculate again itself: the command has to do it after the build. The line
    // then gives 100*0.2 = 20.
    EXPECT_FALSE(doc->Calculation.line(0).ERROR);
    EXPECT_EQ(doc->Calculation.line(0).RESULT, 20);
    EXPECT_TRUE(fs::exists(udf_source_file(working_folder())));
}

TEST_F(CalculationFunctions, TheStartLoadsTheLibraryOfAnEarlierRunWithoutBuildingIt) {
    store("UDF_TAX", "RETURN = ARGUMENT1*0.2\n");
    build_files();
    // Stored since the build: the start loads what the files hold.
    store("UDF_NEW", "RETURN = 1\n");
    auto doc = start();
    // UDF_NEW is in the database but not in the files, so its absence proves that the start did
    // not rebuild.
    EXPECT_THAT(functions.names(), ElementsAre("UDF_TAX"));
    lines(*doc, "A = UDF_TAX(50)\n");
    EXPECT_EQ(doc->Calculation.line(0).RESULT, 10);
}

TEST_F(CalculationFunctions, TheStartMakesTheCompiledFormWhenOnlyTheSourceExists) {
    store("UDF_TAX", "RETURN = ARGUMENT1*0.2\n");
    build_files();
    // The source stays, so the start has something to make the compiled form from.
    fs::remove(udf_compiled_file(working_folder()));
    auto doc = start();
    EXPECT_TRUE(functions.loaded());
    EXPECT_TRUE(fs::exists(udf_compiled_file(working_folder())));
}

TEST_F(CalculationFunctions, WithoutASourceTheStartLeavesNoLibrary) {
    store("UDF_TAX", "RETURN = ARGUMENT1*0.2\n");
    auto doc = start();
    EXPECT_FALSE(functions.loaded());
    EXPECT_FALSE(fs::exists(udf_source_file(working_folder())));
}

// Three calls cover the cases: no function stored, a function stored without a source, and a
// source already there. In the last, UDF_OTHER stays out of the library although it is stored,
// because the existing source stops the build.
TEST_F(CalculationFunctions,
       ShowingBuildsTheLibraryOnlyWhenItsSourceIsMissingAndAFunctionIsStored) {
    auto doc = start();
    doc->build_missing_functions();  // nothing stored
    EXPECT_FALSE(fs::exists(udf_source_file(working_folder())));
    store("UDF_TAX", "RETURN = ARGUMENT1*0.2\n");
    doc->build_missing_functions();
    EXPECT_THAT(functions.names(), ElementsAre("UDF_TAX"));
    store("UDF_OTHER", "RETURN = 2\n");
    doc->build_missing_functions();  // the source exists: no build
    EXPECT_THAT(functions.names(), ElementsAre("UDF_TAX"));
}

}  // namespace
}  // namespace numora

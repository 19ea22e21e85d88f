// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc, run as the built program, calls the user-defined functions of
// the data folder as the main window does: from the library's files when
// they exist, built from the function tables when they do not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/app_folders.h"
#include "support/program_run.h"
#include "support/udf_fixture.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using numora::testing::read_text_file;
using numora::testing::run_result;
using numora::testing::write_text_file;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs numora-calc with the sheet on standard input, in the environment of
// the test (NUMORA_APPDATA names the fixture's folder).
run_result calc(const fs::path& io, const std::vector<std::string>& args,
                const std::string& input) {
    testing::program_run p;
    p.args = args;
    p.input = input;
    p.files = testing::std_files_in(io);
    return testing::run(p);
}

class CalcFunctions : public ::testing::Test, public testing::udf_fixture {
protected:
    run_result run(const std::string& sheet,
                   const std::vector<std::string>& args = {"--format", "tsv"}) {
        return calc(io_.path(), args, sheet);
    }
    testing::temp_folder io_;
};

const char* const tax = "FA = ARGUMENT1*0.2\nRETURN = FA\n";

TEST_F(CalcFunctions, ASheetCallsTheStoredFunctionsAndTheFirstRunBuildsTheLibrary) {
    const std::string ident = store_function("UDF_TAX", tax);
    const run_result first = run("A = UDF_TAX(100)\nB = A + UDF_TAX()\n");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr("A\tUDF_TAX(100)\t20.0000000\t"));
    EXPECT_THAT(first.out, HasSubstr("B\tA + UDF_TAX()\t20.0000000\t"));
    EXPECT_EQ(first.err, "");
    ASSERT_TRUE(fs::exists(udf_source_file(working_folder())));
    ASSERT_TRUE(fs::exists(udf_compiled_file(working_folder())));

    // The next run loads the files: a function deleted from the tables
    // without a rebuild is still in them.
    delete_function(ident);
    const run_result second = run("A = UDF_TAX(10)\n");
    EXPECT_THAT(second.out, HasSubstr("A\tUDF_TAX(10)\t2.0000000\t"));
}

TEST_F(CalcFunctions, ALibraryBuiltInTheProgramServesTheNextProcessAndADamagedFormIsRemade) {
    store_function("UDF_TAX", tax);
    ASSERT_TRUE(build());
    std::fstream(udf_compiled_file(working_folder()),
                 std::ios::in | std::ios::out | std::ios::binary)
        .write("XXXX", 4);
    const run_result r = run("A = UDF_TAX(100)\n");
    EXPECT_THAT(r.out, HasSubstr("A\tUDF_TAX(100)\t20.0000000\t"));
    udf_library fresh;
    ASSERT_TRUE(load_udf_library(working_folder(), fresh));
    EXPECT_EQ(read_text_file(udf_compiled_file(working_folder())).substr(0, 6), "NUMUDF");
}

TEST_F(CalcFunctions, SaveComputesTheSheetWithTheFunctions) {
    store_function("UDF_TAX", tax);
    write_text_file(working_folder() / "Setup.Ok", "");
    const run_result r = run("A = UDF_TAX(100)\n", {"--save", "Taxes"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto line = db().first(
        tablestore::query(tables::numora_items).where_equal("VARIABLE", value::of_text("A")));
    ASSERT_TRUE(line && *line);
    EXPECT_EQ((*line)->number("RESULT"), 20);
}

TEST(CalcWithoutDataFolder, HasNoFunctionsAndMakesNoFolder) {
    testing::temp_folder appdata, io;
    const testing::scoped_env env("NUMORA_APPDATA", appdata.str());
    const run_result r = calc(io.path(), {"--format", "tsv"}, "A = UDF_TAX(100)\nB = 2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("B\t2\t2.0000000\t"));
    EXPECT_THAT(r.err, HasSubstr("Function 'UDF_TAX' is not defined."));
    EXPECT_THAT(r.err, Not(HasSubstr("DATA")));
    EXPECT_TRUE(fs::is_empty(appdata.path()));
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The starter foods of a new data folder, seen through numora-calc --foods
// run as the built program, and a setup whose program has no food table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "_hollin/es_app/es_setup.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/tablestore/database.h"
#include "support/app_folders.h"
#include "support/program_run.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using numora::testing::run_result;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs numora-calc as a child process and compares what it prints with what it leaves in the
// database. calc starts the program with its standard files and current folder in io_, apart from
// the data folder that working() names. lines splits the printed text so that its rows can be
// counted, and count opens numora.db once the program has ended, to look at the tables directly.
// The last test calls es_setup inside the test process instead, with the path of a setup program
// copied to another folder.
class CalcFoods : public numora::testing::app_folders_test {
protected:
    run_result calc(const std::vector<std::string>& args) {
        testing::program_run p;
        p.args = args;
        p.files = testing::std_files_in(io_.path());
        p.folder = io_.path();
        return testing::run(p);
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t end = text.find('\n', pos);
            // On a last line without a newline end is npos, so the length is far too large and
            // substr cuts it to what is left. The text "a\nb\n" gives two elements and not three,
            // because the loop stops once pos reaches the size.
            out.push_back(text.substr(pos, end - pos));
            if (end == std::string::npos) break;
            pos = end + 1;
        }
        return out;
    }
    std::int64_t count(const std::string& table) {
        auto db = tablestore::database::open(working() / "DATA" / "numora.db");
        EXPECT_TRUE(db) << db.error().message;
        if (!db) return -1;
        auto n = db->count(table);
        // No table has -1 rows, so a database that does not open or a table that cannot be counted
        // fails the caller's comparison and is not taken for an empty table.
        return n ? *n : -1;
    }
    numora::testing::temp_folder io_;
};

TEST_F(CalcFoods, ANewDataFolderHasTheStarterFoods) {
    const run_result tsv = calc({"--foods", "--format", "tsv"});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(tsv.err, "");
    const auto listed = lines(tsv.out);
    ASSERT_EQ(listed.size(), 542u);
    EXPECT_EQ(listed[0], "A001\tAmaranth seed, black\t356.1");
    EXPECT_THAT(tsv.out, HasSubstr("M001\tEgg, poultry, whole, raw\t134.8\n"));
    EXPECT_EQ(count("numora_nutrients"), 16);
    // There are 542 foods, so a greater number here means more than one nutrient row per food on
    // average.
    EXPECT_GT(count("numora_foods_nutrients"), 542);

    const run_result table = calc({"--foods"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_THAT(table.out, StartsWith("CODE"));
    EXPECT_THAT(lines(table.out)[0], HasSubstr("NAME"));
    EXPECT_THAT(lines(table.out)[0], HasSubstr("ENERGY"));

    const run_result json = calc({"--foods", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_THAT(json.out, StartsWith("[\n {\"CODE\": \"A001\", \"NAME\": \"Amaranth seed, black\", "
                                     "\"ENERGY\": \"356.1\"}"));

    // The foods are filled once: a second command finds them as they are.
    EXPECT_EQ(lines(calc({"--foods", "--format", "tsv"}).out).size(), 542u);
    EXPECT_EQ(count("numora_foods"), 542);
}

TEST_F(CalcFoods, FoodsIsOneCommandAmongTheOthers) {
    const run_result r = calc({"--foods", "--list"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("--delete-function and --foods can be given"));
    // The usage error comes before the working folder is made, so a refused command leaves no data
    // folder behind.
    EXPECT_FALSE(fs::exists(working()));
}

// A program folder without data/foods: the setup still succeeds, says why
// the foods list is empty, and makes every table.
TEST_F(CalcFoods, ASetupWithoutTheFoodTableSucceedsWithAnEmptyFoodsList) {
    const testing::temp_folder programs;
    const fs::path setup = programs.path() / std::string(setup_program_name);
    // Only the program itself is copied, so the folder it lies in has no data/foods next to it.
    fs::copy_file(fs::path(NUMORA_BIN_DIR) / std::string(setup_program_name), setup);
    fs::create_directories(working());
    program_registry registry;
    testing::scripted_prompter prompter;
    es_setup(registry, prompter, setup.string(), working().string()).setup();
    EXPECT_TRUE(registry.logical_or("setupok", false));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].title, "Problem !");
    EXPECT_THAT(prompter.messages()[0].text,
                HasSubstr("foods/ifct2017.tsv is missing ! The foods list starts empty."));
    EXPECT_EQ(count("numora_foods"), 0);
    EXPECT_EQ(count("numora_nutrients"), 0);
    EXPECT_TRUE(fs::exists(working() / "Setup.Ok"));
}

}  // namespace
}  // namespace numora

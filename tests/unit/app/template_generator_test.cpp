// SPDX-License-Identifier: GPL-3.0-or-later
// The template "Calculation" among the program's data files is the one its
// generator makes: a change of the generator is not forgotten in the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/office/xlsx_reader.h"
#include "support/app_folders.h"

namespace numora {
namespace {

TEST(CalculationTemplate, TheShippedFileIsWhatTheGeneratorMakes) {
    testing::temp_folder dir;
    const std::filesystem::path made = dir.path() / "made.xlsx";
    const std::string command =
        std::string(NUMORA_BIN_DIR) + "/numora-make-template '" + made.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto fresh = office::read_xlsx(made);
    const auto shipped = office::read_xlsx(std::filesystem::path(NUMORA_SOURCE_DIR) /
                                           "data/templates/Calculation.xlsx");
    ASSERT_TRUE(fresh.sheet) << fresh.problem;
    ASSERT_TRUE(shipped.sheet) << shipped.problem;
    EXPECT_EQ(*shipped.sheet, *fresh.sheet);
}

}  // namespace
}  // namespace numora

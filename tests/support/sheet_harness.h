// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_text.h"
#include "support/scripted_prompter.h"

namespace numora::testing {

// A sheet with a scripted prompter, a registry and a fixed today
// (22 December 2026), filled from the text form that numora-calc reads. The
// program folder is where the function catalogue is looked for.
class sheet_test : public ::testing::Test {
protected:
    explicit sheet_test(std::filesystem::path program_folder = {})
        : clock_(civil_date{2026, 12, 22}),
          sheet_(prompter_, registry_, clock_, std::move(program_folder)) {}

    void load(std::string_view text) {
        parsed_sheet_text parsed = parse_sheet_text(text);
        ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
        sheet_.assign_lines(std::move(parsed.lines));
    }
    void compute(std::string_view text) {
        load(text);
        sheet_.calc_line();
    }
    double result(std::size_t line_no) const { return sheet_.line(line_no - 1).RESULT; }
    const line_record& line(std::size_t line_no) const { return sheet_.line(line_no - 1); }
    std::vector<double> results() const {
        std::vector<double> out;
        for (const auto& l : sheet_.lines()) out.push_back(l.RESULT);
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& l : sheet_.lines()) out.push_back(l.VARIABLE);
        return out;
    }
    std::vector<std::string> messages() const { return prompter_.lines(); }

    scripted_prompter prompter_;
    program_registry registry_;
    fixed_clock clock_;
    e_calculator_items sheet_;
};

}  // namespace numora::testing

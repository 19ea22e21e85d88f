// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sheet/expression_cache.h"
#include "sheet/line_record.h"

namespace numora {

class clock;
class function_library;
class program_registry;
class prompter;
class sheet_aggregates;
class sheet_scope;

// The recalculation of a sheet: one pass over its lines from the top,
// computing every variable line and skipping the branches of IF blocks that
// are not taken. What it keeps between passes only saves work: the parsed
// form of each distinct expression text and the parts of each line's chain.
class sheet_recalculation {
public:
    // The lines are the sheet's; the pass changes them in place.
    sheet_recalculation(std::vector<line_record>& lines, program_registry& registry,
                        prompter& messages, const clock& clk);
    ~sheet_recalculation();
    sheet_recalculation(const sheet_recalculation&) = delete;
    sheet_recalculation& operator=(const sheet_recalculation&) = delete;

    void set_function_library(function_library* library) { library_ = library; }

    // Recalculates every line. In a function's sheet ARGUMENT1, ARGUMENT2 ...
    // are defined as 1, so that its lines can be tried out.
    void run(bool function_sheet);
    // The lines whose name or condition the last pass rewrote, as they were
    // before it, in the order of the lines; taken once.
    std::vector<std::pair<std::size_t, line_record>> take_rewritten() {
        return std::exchange(rewritten_, {});
    }

    // The lines were inserted, removed, swapped or replaced: the parts kept
    // beside each line follow them.
    void lines_inserted(std::size_t at, std::size_t count);
    void lines_removed(std::size_t at, std::size_t count);
    void lines_swapped(std::size_t a, std::size_t b);
    void lines_replaced();

private:
    friend class recalculation;

    // The parsed parts of a line's expression, kept beside the line and
    // used again while the expression text stays the same.
    struct line_memo {
        struct part {
            std::shared_ptr<const compiled_expression> form;
            uint32_t offset = 0;  // where the part stands in the text
            uint32_t length = 0;
            bool assignment = false;
        };
        std::string text;
        bool condition = false;  // parsed as an IF condition
        std::vector<part> parts;
    };

    std::vector<line_record>& lines_;
    prompter& prompter_;
    const clock& clock_;
    function_library* library_ = nullptr;
    expression_cache cache_;
    std::vector<line_memo> memo_;
    std::vector<std::pair<std::size_t, line_record>>
        rewritten_;  // by line; re-made when a text does not match
    // The variables and aggregates of a pass; emptied at the start of every
    // pass, kept only so that their memory is not allocated again.
    std::unique_ptr<sheet_scope> scope_;
    std::unique_ptr<sheet_aggregates> aggregates_;
};

}  // namespace numora

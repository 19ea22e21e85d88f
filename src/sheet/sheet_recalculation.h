// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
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
// are not taken. What it keeps between passes: the parsed form of each
// distinct expression text and the parts of each line's chain, which only
// save work, and for each line the messages of its last failure, so that a
// line that fails again in the same way is not shown in a box again.
class sheet_recalculation {
public:
    enum class pass_kind {
        // The sheet's own recalculation: a failing line's messages are shown
        // the first time it fails. While its expression, its messages and
        // the values it read stay the same, later passes only keep them with
        // the line.
        committed,
        // A look ahead while a cell is typed into: the results, values and
        // marks of the lines are written, nothing else (no names indented,
        // no empty condition filled in), and no message is shown.
        preview,
    };

    // The lines whose results, values, marks or messages a pass changed.
    struct changed_lines {
        std::size_t first = SIZE_MAX;
        std::size_t last = 0;
        bool any() const { return first <= last; }
        void add(std::size_t line) {
            first = std::min(first, line);
            last = std::max(last, line);
        }
    };

    // The lines are the sheet's; the pass changes them in place.
    sheet_recalculation(std::vector<line_record>& lines, program_registry& registry,
                        prompter& messages, const clock& clk);
    ~sheet_recalculation();
    sheet_recalculation(const sheet_recalculation&) = delete;
    sheet_recalculation& operator=(const sheet_recalculation&) = delete;

    void set_function_library(function_library* library) { library_ = library; }
    // Whether the parsed forms are kept for the next pass (they are unless
    // told otherwise). A sheet computed once and then dropped, as by
    // numora-calc, parses each text as its line comes and keeps nothing
    // beside the lines: no parsed forms, and no messages, so that a later
    // pass shows every failure again.
    void set_keep_parsed_forms(bool keep) { keep_forms_ = keep; }

    // Recalculates every line. In a function's sheet ARGUMENT1, ARGUMENT2 ...
    // are defined as 1, so that its lines can be tried out.
    changed_lines run(bool function_sheet, pass_kind kind = pass_kind::committed);
    // The lines whose name or condition the last pass rewrote, as they were
    // before it, in the order of the lines; taken once.
    std::vector<std::pair<std::size_t, line_record>> take_rewritten() {
        return std::exchange(rewritten_, {});
    }

    // The messages of a line in the last pass; empty when it did not fail.
    const std::vector<std::string>& messages_of(std::size_t line) const;

    // The lines were inserted, removed, swapped or replaced: the parts kept
    // beside each line follow them.
    void lines_inserted(std::size_t at, std::size_t count);
    void lines_removed(std::size_t at, std::size_t count);
    void lines_swapped(std::size_t a, std::size_t b);
    void lines_replaced();
    // The lines were replaced by much the same ones (an undo or redo, dish
    // totals that added or moved lines): a failure that was boxed stays
    // known, wherever its line is now, so the next pass does not box it
    // again.
    void lines_rearranged();

private:
    friend class recalculation;

    // The parsed parts of a line's expression, kept beside the line and
    // used again while the expression text stays the same. Most lines have
    // one part, the whole text: its parsed form alone stands for the text
    // (it keeps its source). What few lines need lies out of line.
    struct line_memo {
        struct part {
            std::shared_ptr<const compiled_expression> form;
            uint32_t offset = 0;  // where the part stands in the text
            uint32_t length = 0;
            bool assignment = false;
        };
        struct rare {
            // A chain of other than one part: the text it was cut from.
            bool cut = false;
            std::string text;
            std::vector<part> parts;
            // The line's messages in the last pass.
            std::vector<std::string> messages;
            bool empty() const { return !cut && messages.empty(); }
        };
        rare& more_of() {
            if (!more) more = std::make_unique<rare>();
            return *more;
        }

        std::shared_ptr<const compiled_expression> form;  // the one part
        std::unique_ptr<rare> more;
        // What the line's last failure shown in a box was keyed on (0: none
        // shown since it last passed).
        uint64_t shown = 0;
        int32_t name_slot = -1;   // where the line defined its name in the last pass
        bool condition = false;   // parsed as an IF condition
        bool assignment = false;  // the one part is an assignment
    };

    std::vector<line_record>& lines_;
    prompter& prompter_;
    const clock& clock_;
    function_library* library_ = nullptr;
    bool keep_forms_ = true;
    expression_cache cache_;
    std::vector<line_memo> memo_;  // by line; re-made when a text does not match
    std::vector<std::pair<std::size_t, line_record>> rewritten_;
    // What the boxed failures of the lines before a rearrangement were keyed
    // on, until the next pass has given them to their lines again.
    std::vector<uint64_t> carried_shown_;
    // The variables and aggregates of a pass; emptied at the start of every
    // pass, kept only so that their memory is not allocated again.
    std::unique_ptr<sheet_scope> scope_;
    std::unique_ptr<sheet_aggregates> aggregates_;
};

}  // namespace numora

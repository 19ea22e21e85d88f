// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/line_record.h"
#include "sheet/sheet_functions.h"

namespace numora {

// Name patterns of the aggregates: "*" any run of characters, "?" any one
// character, everything else itself; capitals and small letters differ.
bool matches_pattern(std::string_view name, std::string_view pattern);

// The aggregates of one recalculation. Lines above the line being computed
// no longer change while the recalculation goes on, so every selection of
// lines (all of them, or those whose names match a pattern) is scanned once,
// with running sums kept beside it; a Sum() on every line of a long sheet
// then costs a lookup, not a walk over the lines above. Sums are exact: the
// stored values have 7 decimals and are added as whole numbers of 1e-7.
class sheet_aggregates final : public aggregate_host {
public:
    explicit sheet_aggregates(const std::vector<line_record>& lines) : lines_(lines) {}

    // Forgets every selection and keeps the memory for the next pass.
    void clear();

    // The line being computed (0-based); aggregates see the lines above it.
    void set_current(std::size_t index) { current_ = index; }

    double range_aggregate(const range_query& q) override;
    double section_sum(int field, std::string_view pattern) override;

private:
    enum class match { all, glob, contains };

    struct selection {
        match mode = match::all;
        std::string pattern;
        std::size_t scanned = 0;                     // lines looked at so far
        std::vector<uint32_t> positions;             // matching lines, 0-based
        std::array<std::vector<__int128>, 6> sums;   // sums[f][k]: first k matches
        std::array<std::vector<double>, 6> highest;  // highest[f][k]: first k+1 matches
        std::array<std::vector<double>, 6> lowest;
    };

    selection& select(match mode, std::string_view pattern);
    void scan(selection& s, std::size_t upto);
    bool accepts(const selection& s, const line_record& line) const;
    // The index among the matches of the first one at the line or below.
    static std::size_t first_match_from(const selection& s, std::size_t line);
    double field_of(uint32_t line, int field) const;
    const std::vector<__int128>& sums(selection& s, int field);
    void extremes(selection& s, int field);
    std::size_t last_text_line_above();

    const std::vector<line_record>& lines_;
    std::size_t current_ = 0;
    std::unordered_map<std::string, std::unique_ptr<selection>> selections_;
    std::size_t text_scanned_ = 0;
    std::size_t last_text_ = SIZE_MAX;  // none
};

}  // namespace numora

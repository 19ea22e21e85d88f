// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/evaluator/compiled_expression.h"

namespace numora {

// Parsed forms of the expression texts of a sheet, so that each distinct text
// is parsed once. A parsed form depends on nothing but its text; every
// recalculation still starts from the lines alone.
class expression_cache {
public:
    explicit expression_cache(const function_table& functions) : functions_(functions) {}

    std::shared_ptr<const compiled_expression> get(std::string_view text,
                                                   compiled_expression::mode m);

    // Called after each pass over the sheet: texts that the pass did not ask
    // for are forgotten once they outnumber those it did. Forms still held
    // elsewhere stay alive with their holders.
    void end_pass();

    std::size_t size() const { return entries_.size(); }
    // Room for as many texts: the first pass over a large sheet asks for
    // all of its texts, and the table would grow many times.
    void reserve(std::size_t texts);

private:
    // The entries lie in one array, found through an index by hash (open
    // addressing); each text is the source its parsed form keeps.
    struct entry {
        uint64_t hash = 0;
        uint32_t pass = 0;
        bool assignment = false;
        std::shared_ptr<const compiled_expression> form;
    };
    void rebuild(std::size_t size, bool only_this_pass);

    const function_table& functions_;
    std::vector<entry> entries_;
    std::vector<int32_t> index_;  // -1: free
    uint32_t pass_ = 1;
    std::size_t used_in_pass_ = 0;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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

    std::size_t size() const { return forms_.size(); }
    // Room for as many texts: the first pass over a large sheet asks for
    // all of its texts, and the table would grow and rehash many times.
    void reserve(std::size_t texts) { forms_.reserve(texts); }

private:
    struct sv_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    struct entry {
        std::shared_ptr<const compiled_expression> form;
        uint32_t pass = 0;
    };
    const function_table& functions_;
    // Keyed by the mode's letter and the text.
    std::unordered_map<std::string, entry, sv_hash, std::equal_to<>> forms_;
    std::string key_;
    uint32_t pass_ = 1;
    std::size_t used_in_pass_ = 0;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "platform/evaluator/eval_error.h"
#include "platform/evaluator/value.h"

namespace numora {

// Reading the arguments of a built-in function, with the failure message
// that names the function and the argument.
class function_args {
public:
    // Keeps views of the name and the arguments and a reference to the caller's error, so the
    // object must not outlive the call it serves. The readers return false after filling that
    // error and leave out untouched; they write out on success.
    function_args(std::string_view function, std::span<const value> args, eval_error& err)
        : name_(function), args_(args), err_(err) {}

    std::size_t size() const { return args_.size(); }
    bool given(std::size_t i) const { return i < args_.size() && !args_[i].is_empty(); }
    // There is no bounds check here: i must be below size(), which a true given(i) also proves.
    const value& at(std::size_t i) const { return args_[i]; }
    std::string_view function() const { return name_; }

    // A number that must be there.
    bool number(std::size_t i, double& out) const {
        if (!given(i)) return missing(i);
        if (!args_[i].is_number()) return wrong_kind(i, "a number");
        out = args_[i].number;
        return true;
    }
    // A number that may be left out.
    bool number_or(std::size_t i, double fallback, double& out) const {
        if (!given(i)) {
            out = fallback;
            return true;
        }
        return number(i, out);
    }
    // A whole number in a range.
    bool whole(std::size_t i, double lo, double hi, long& out) const {
        double v = 0;
        if (!number(i, v)) return false;
        // A NaN would slip past both comparisons, so isfinite has to come before the cast to long.
        // The range is tested before the fraction is cut off: with lo 1 and hi 10, 2.9 gives 2 but
        // 10.5 is refused.
        if (!std::isfinite(v) || v < lo || v > hi) return out_of_range(i);
        out = static_cast<long>(std::trunc(v));
        return true;
    }
    // The fallback is handed out as it is, without the range test.
    bool whole_or(std::size_t i, long fallback, double lo, double hi, long& out) const {
        if (!given(i)) {
            out = fallback;
            return true;
        }
        return whole(i, lo, hi, out);
    }
    // out is a view of the argument's text, to be used while the argument lives.
    bool text(std::size_t i, std::string_view& out) const {
        if (!given(i)) return missing(i);
        if (!args_[i].is_text()) return wrong_kind(i, "a text");
        out = args_[i].text;
        return true;
    }
    // Day 0, the empty date, passes here; callers that need a real day must test for it.
    bool date(std::size_t i, int32_t& out) const {
        if (!given(i)) return missing(i);
        if (!args_[i].is_date()) return wrong_kind(i, "a date");
        out = args_[i].date;
        return true;
    }
    bool logical(std::size_t i, bool& out) const {
        if (!given(i)) return missing(i);
        if (!args_[i].is_logical()) return wrong_kind(i, "a logical value");
        out = args_[i].logical;
        return true;
    }

    // i counts from 0, the message from 1. The false result lets a caller fail with a single
    // return statement.
    bool missing(std::size_t i) const {
        err_ = errors::invalid_argument(name_, "argument " + std::to_string(i + 1) + " is missing");
        return false;
    }
    bool wrong_kind(std::size_t i, std::string_view expected) const {
        // An index past the end is reported as the empty kind instead of being read.
        err_ =
            errors::argument_kind(name_, static_cast<int>(i) + 1, expected,
                                  kind_name(i < args_.size() ? args_[i].kind : value_kind::empty));
        return false;
    }
    bool out_of_range(std::size_t i) const {
        err_ = errors::invalid_argument(name_,
                                        "argument " + std::to_string(i + 1) + " is out of range");
        return false;
    }
    bool fail(std::string_view detail) const {
        err_ = errors::invalid_argument(name_, detail);
        return false;
    }

private:
    std::string_view name_;
    std::span<const value> args_;
    eval_error& err_;
};

}  // namespace numora

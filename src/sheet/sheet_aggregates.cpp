// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_aggregates.h"

#include <algorithm>
#include <cmath>

namespace numora {

bool matches_pattern(std::string_view name, std::string_view pattern) {
    // Greedy matching with one point of return for the last "*": linear for
    // the usual patterns, never exponential.
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

namespace {

constexpr double scale = 1e7;

__int128 scaled(double v) {
    if (!std::isfinite(v)) return 0;
    double x = v * scale;
    const double magnitude = std::fabs(x);
    if (magnitude < 0x1p52) {
        // To the nearest whole number, halves to even, as nearbyint() in the
        // default rounding mode, without the call: in [2^52, 2^53) the
        // doubles are the whole numbers.
        const double shift = std::copysign(0x1p52, x);
        x = (x + shift) - shift;
        return static_cast<int64_t>(x);
    }
    // From 2^52 on every double is a whole number. Every value of 12
    // integer digits fits 64 bits, whose conversion is one instruction; the
    // 128-bit one is a call.
    if (magnitude < 0x1p63) return static_cast<int64_t>(x);
    return static_cast<__int128>(x);
}

double unscaled(__int128 s) {
    return static_cast<double>(s) / scale;
}

}  // namespace

void sheet_aggregates::clear() {
    if (selections_.size() > 64) selections_.clear();
    for (auto& [key, s] : selections_) {
        s->scanned = 0;
        s->positions.clear();
        for (auto& v : s->sums) v.clear();
        for (auto& v : s->highest) v.clear();
        for (auto& v : s->lowest) v.clear();
    }
    current_ = 0;
    text_scanned_ = 0;
    last_text_ = SIZE_MAX;
}

sheet_aggregates::selection& sheet_aggregates::select(match mode, std::string_view pattern) {
    std::string key(1, static_cast<char>('0' + static_cast<int>(mode)));
    key += pattern;
    auto& slot = selections_[key];
    if (!slot) {
        slot = std::make_unique<selection>();
        slot->mode = mode;
        slot->pattern = std::string(pattern);
    }
    return *slot;
}

bool sheet_aggregates::accepts(const selection& s, const line_record& line) const {
    if (line.IF_OUT) return false;
    switch (s.mode) {
        case match::all:
            return true;
        case match::glob:
            return matches_pattern(trim_trailing(line.VARIABLE), s.pattern);
        case match::contains:
            return trim_trailing(line.VARIABLE).find(s.pattern) != std::string_view::npos;
    }
    return false;
}

void sheet_aggregates::scan(selection& s, std::size_t upto) {
    if (upto < s.scanned) {  // a new pass over the sheet: start again
        s.scanned = 0;
        s.positions.clear();
        for (auto& v : s.sums) v.clear();
        for (auto& v : s.highest) v.clear();
        for (auto& v : s.lowest) v.clear();
    }
    const std::size_t end = std::min(upto, lines_.size());
    if (s.scanned >= end) return;
    // Most lines match: room for all of them once, kept from pass to pass.
    if (s.positions.capacity() < lines_.size()) s.positions.reserve(lines_.size());
    if (s.mode == match::all) {
        std::size_t count = s.positions.size();
        s.positions.resize(count + (end - s.scanned));
        const line_record* lines = lines_.data();
        uint32_t* out = s.positions.data();
        for (std::size_t i = s.scanned; i < end; ++i) {
            out[count] = static_cast<uint32_t>(i);
            count += lines[i].IF_OUT ? 0 : 1;
        }
        s.positions.resize(count);
    } else {
        for (std::size_t i = s.scanned; i < end; ++i)
            if (accepts(s, lines_[i])) s.positions.push_back(static_cast<uint32_t>(i));
    }
    s.scanned = end;
}

std::size_t sheet_aggregates::first_match_from(const selection& s, std::size_t line) {
    // The matches are rising line numbers, the k-th at line k or below it:
    // only the first `line` of them can lie above the line. Where each of
    // those is its own line (no branch skipped above), they all do, and no
    // search through the sheet's matches is made.
    const std::vector<uint32_t>& p = s.positions;
    const std::size_t limit = std::min(line, p.size());
    if (limit == 0 || p[limit - 1] == limit - 1) return limit;
    return static_cast<std::size_t>(
        std::lower_bound(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(limit), line) -
        p.begin());
}

double sheet_aggregates::field_of(uint32_t line, int field) const {
    const line_record& l = lines_[line];
    return field == 0 ? l.RESULT : l.VALUE[static_cast<std::size_t>(field - 1)];
}

const std::vector<__int128>& sheet_aggregates::sums(selection& s, int field) {
    auto& v = s.sums[static_cast<std::size_t>(field)];
    if (v.empty()) {
        if (v.capacity() <= s.positions.capacity()) v.reserve(s.positions.capacity() + 1);
        v.push_back(0);
    }
    const std::size_t have = v.size() - 1;
    const std::size_t want = s.positions.size();
    if (have >= want) return v;
    v.resize(want + 1);
    // Plain pointers: the loop runs once per line of the sheet in every pass.
    const line_record* lines = lines_.data();
    const uint32_t* positions = s.positions.data();
    __int128* out = v.data();
    const auto add_up = [&](auto&& field_of_line) {
        __int128 total = out[have];
        for (std::size_t k = have; k < want; ++k) {
            total += scaled(field_of_line(lines[positions[k]]));
            out[k + 1] = total;
        }
    };
    if (field == 0) {
        add_up([](const line_record& l) { return l.RESULT; });
    } else {
        const auto column = static_cast<std::size_t>(field - 1);
        add_up([column](const line_record& l) { return l.VALUE[column]; });
    }
    return v;
}

void sheet_aggregates::extremes(selection& s, int field) {
    auto& hi = s.highest[static_cast<std::size_t>(field)];
    auto& lo = s.lowest[static_cast<std::size_t>(field)];
    while (hi.size() < s.positions.size()) {
        const double x = field_of(s.positions[hi.size()], field);
        hi.push_back(hi.empty() ? x : std::max(hi.back(), x));
        lo.push_back(lo.empty() ? x : std::min(lo.back(), x));
    }
}

double sheet_aggregates::range_aggregate(const range_query& q) {
    selection& s = q.pattern.empty() ? select(match::all, {}) : select(match::glob, q.pattern);
    scan(s, current_);

    // Positions count from 1; a bound of 0 is no bound. Bounds are compared
    // as numbers before they become positions, so that any number (1E300,
    // an infinity) is a bound; no position compares with an undefined one.
    if (std::isnan(q.from) || std::isnan(q.to)) return 0;
    std::size_t first = 0, end = current_;
    if (q.from > 1)
        first = q.from > static_cast<double>(current_)
                    ? current_
                    : static_cast<std::size_t>(std::ceil(q.from)) - 1;
    if (q.to != 0) {
        if (q.to < 1) return 0;
        if (q.to < static_cast<double>(end)) end = static_cast<std::size_t>(std::floor(q.to));
    }
    if (first >= end) return 0;
    const std::size_t a = first_match_from(s, first);
    const std::size_t b = first_match_from(s, end);
    const std::size_t count = b - a;
    if (q.kind == aggregate_kind::count) return static_cast<double>(count);
    if (count == 0) return 0;

    const int f = q.field;
    switch (q.kind) {
        case aggregate_kind::sum: {
            const auto& sum = sums(s, f);
            return unscaled(sum[b] - sum[a]);
        }
        case aggregate_kind::average: {
            const auto& sum = sums(s, f);
            return unscaled(sum[b] - sum[a]) / static_cast<double>(count);
        }
        case aggregate_kind::max:
        case aggregate_kind::min: {
            const bool want_max = q.kind == aggregate_kind::max;
            if (a == 0) {
                extremes(s, f);
                return want_max ? s.highest[static_cast<std::size_t>(f)][b - 1]
                                : s.lowest[static_cast<std::size_t>(f)][b - 1];
            }
            double best = field_of(s.positions[a], f);
            for (std::size_t k = a + 1; k < b; ++k) {
                const double x = field_of(s.positions[k], f);
                best = want_max ? std::max(best, x) : std::min(best, x);
            }
            return best;
        }
        case aggregate_kind::std_dev:
        case aggregate_kind::variance: {
            // The population form, from the exact mean.
            const auto& sum = sums(s, f);
            const double mean = unscaled(sum[b] - sum[a]) / static_cast<double>(count);
            long double squares = 0;
            for (std::size_t k = a; k < b; ++k) {
                const long double d = field_of(s.positions[k], f) - mean;
                squares += d * d;
            }
            const double var = static_cast<double>(squares / static_cast<long double>(count));
            return q.kind == aggregate_kind::variance ? var : std::sqrt(var);
        }
        case aggregate_kind::count:
            break;
    }
    return 0;
}

std::size_t sheet_aggregates::last_text_line_above() {
    if (current_ < text_scanned_) {
        text_scanned_ = 0;
        last_text_ = SIZE_MAX;
    }
    for (std::size_t i = text_scanned_; i < current_ && i < lines_.size(); ++i)
        if (trim_blanks(lines_[i].VARIABLE).empty()) last_text_ = i;
    text_scanned_ = std::max(text_scanned_, current_);
    return last_text_;
}

double sheet_aggregates::section_sum(int field, std::string_view pattern) {
    const std::size_t text = last_text_line_above();
    const std::size_t first = text == SIZE_MAX ? 0 : text + 1;
    if (first >= current_) return 0;
    selection& s = pattern.empty() ? select(match::all, {}) : select(match::contains, pattern);
    scan(s, current_);
    const std::size_t a = first_match_from(s, first);
    const std::size_t b = first_match_from(s, current_);
    if (a == b) return 0;
    const auto& sum = sums(s, field);
    return unscaled(sum[b] - sum[a]);
}

}  // namespace numora

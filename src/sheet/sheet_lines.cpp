// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_lines.h"

#include <algorithm>
#include <utility>

namespace numora {

void sheet_lines::set(std::size_t i, line_record l) {
    lines_.at(i) = std::move(l);
    notify([i](sheet_observer& o) { o.lines_changed(i, i); });
}

std::size_t sheet_lines::insert(std::size_t at, line_record l) {
    at = std::min(at, lines_.size());
    notify([at](sheet_observer& o) { o.lines_about_to_be_inserted(at, 1); });
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
    notify([at](sheet_observer& o) { o.lines_inserted(at, 1); });
    return at;
}

void sheet_lines::remove(std::size_t at) {
    if (at >= lines_.size()) return;
    notify([at](sheet_observer& o) { o.lines_about_to_be_removed(at, 1); });
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    if (current_ >= lines_.size() && current_ > 0) current_ = lines_.size() ? lines_.size() - 1 : 0;
    notify([at](sheet_observer& o) { o.lines_removed(at, 1); });
}

void sheet_lines::swap(std::size_t a, std::size_t b) {
    const std::size_t upper = std::min(a, b);
    const std::size_t lower = std::max(a, b);
    std::swap(lines_.at(upper), lines_.at(lower));
    notify([=](sheet_observer& o) { o.lines_changed(upper, lower); });
}

void sheet_lines::assign(std::vector<line_record> lines) {
    notify([](sheet_observer& o) { o.sheet_about_to_reset(); });
    lines_ = std::move(lines);
    current_ = 0;
    notify([](sheet_observer& o) { o.sheet_reset(); });
}

}  // namespace numora

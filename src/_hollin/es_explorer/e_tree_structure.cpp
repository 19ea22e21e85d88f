// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/e_tree_structure.h"

#include <algorithm>

namespace numora {

// Holds explorer levels in an active and an inactive list and moves the selected level from one to
// the other, appending it at the end. The selections are public and can be set from outside, so
// both moves check the index before they use it. After a move both selections are set again to fit
// the new sizes. result joins the lists and rewrites ACTIVE to match.
e_tree_structure::e_tree_structure(std::vector<explorer_level> active,
                                   std::vector<explorer_level> inactive)
    : active_(std::move(active)), inactive_(std::move(inactive)) {
    if (!active_.empty()) active_selected = 0;
    if (!inactive_.empty()) inactive_selected = 0;
}

bool e_tree_structure::deactivate() {
    if (!can_deactivate() || !active_selected || *active_selected >= active_.size()) return false;
    const std::size_t i = *active_selected;
    inactive_.push_back(std::move(active_[i]));
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    inactive_selected = inactive_.size() - 1;
    // The index stays, and so names the level that followed, unless the last one was moved: of 3
    // levels, moving index 2 selects min(2, 1) = 1.
    active_selected = active_.empty() ? std::nullopt
                                      : std::optional<std::size_t>(std::min(i, active_.size() - 1));
    return true;
}

bool e_tree_structure::activate() {
    if (!can_activate() || !inactive_selected || *inactive_selected >= inactive_.size())
        return false;
    const std::size_t i = *inactive_selected;
    active_.push_back(std::move(inactive_[i]));
    inactive_.erase(inactive_.begin() + static_cast<std::ptrdiff_t>(i));
    active_selected = active_.size() - 1;
    inactive_selected = inactive_.empty()
                            ? std::nullopt
                            : std::optional<std::size_t>(std::min(i, inactive_.size() - 1));
    return true;
}

bool e_tree_structure::reorder_active(const std::vector<std::string>& captions) {
    if (captions.size() != active_.size()) return false;
    std::vector<explorer_level> ordered;
    std::vector<bool> taken(active_.size(), false);
    for (const std::string& c : captions) {
        // taken pairs equal captions one to one: for A, A the first finds index 0 and the second
        // index 1. A caption that is unknown or given too often runs to the end.
        std::size_t i = 0;
        while (i < active_.size() && (taken[i] || active_[i].PROP_NAME != c)) ++i;
        if (i == active_.size()) return false;
        taken[i] = true;
        // Copied, not moved, because a later caption may still fail and active_ must then be
        // whole.
        ordered.push_back(active_[i]);
    }
    active_ = std::move(ordered);
    return true;
}

std::vector<explorer_level> e_tree_structure::result() const {
    std::vector<explorer_level> out;
    // The loop variable is a copy, so setting the flag leaves the stored levels as they were.
    for (explorer_level l : active_) {
        l.ACTIVE = true;
        out.push_back(std::move(l));
    }
    for (explorer_level l : inactive_) {
        l.ACTIVE = false;
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Create tree structure" as core sees it: the active levels in
// their order, the inactive ones, the two moves between the lists and when
// they are enabled, and the levels it gives back on "Ok". At least one level
// stays active.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "_hollin/es_explorer/e_fixedstru_explorer.h"

namespace numora {

class e_tree_structure {
public:
    static constexpr const char* caption = "Create tree structure";

    e_tree_structure(std::vector<explorer_level> active, std::vector<explorer_level> inactive);

    const std::vector<explorer_level>& active() const { return active_; }
    const std::vector<explorer_level>& inactive() const { return inactive_; }

    // The selected entry of each list.
    std::optional<std::size_t> active_selected;
    std::optional<std::size_t> inactive_selected;

    // The move of the selected active level to the inactive list: disabled
    // while fewer than 2 levels are active.
    bool can_deactivate() const { return active_.size() >= 2; }
    // The move of the selected inactive level to the end of the active list:
    // disabled while no level is inactive.
    bool can_activate() const { return !inactive_.empty(); }
    // The moves; false when they are disabled or nothing is selected. The
    // moved level becomes the selected one of the list it went to.
    bool deactivate();
    bool activate();
    // The order of the active list as the window shows it after a drag: the
    // captions in their new order. False, changing nothing, when they are
    // not the captions of the active list.
    bool reorder_active(const std::vector<std::string>& captions);

    // "Ok": every level, the active ones in their order with ACTIVE set,
    // then the inactive ones with it cleared.
    std::vector<explorer_level> result() const;

private:
    std::vector<explorer_level> active_;
    std::vector<explorer_level> inactive_;
};

}  // namespace numora

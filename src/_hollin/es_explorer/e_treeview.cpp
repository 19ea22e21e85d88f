// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/e_treeview.h"

#include <algorithm>

#include "platform/text.h"

namespace numora {

// Keeps a tree as a flat vector of nodes linked by index, with a selection and a list of image
// names numbered from 1. Nodes are appended or cleared all at once, so an index holds until
// clear_nodes. Image names are trimmed and upper-cased both when added and when sought, so case
// does not matter. The press noted by mouse_down decides which handler node_click calls.
int es_image_list::find(std::string_view name) const {
    const std::string key = to_upper_ascii(trim_blanks(name));
    if (key.empty()) return 0;
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? 0 : static_cast<int>(it - keys_.begin()) + 1;
}

// Does not look for duplicates; Load_Picture calls find first.
int es_image_list::add(std::string_view key) {
    keys_.push_back(to_upper_ascii(trim_blanks(key)));
    return static_cast<int>(keys_.size());
}

e_treeview::e_treeview() = default;

bool e_treeview::Start() {
    // Emptied first so that InitPicture_Key gets number 1.
    images_.clear();
    images_.add(InitPicture_Key);
    return true;
}

std::size_t e_treeview::add_node(std::optional<std::size_t> parent, std::string key,
                                 std::string text, std::int64_t tag, int image) {
    const std::size_t i = nodes_.size();
    nodes_.push_back({std::move(key), std::move(text), tag, image, parent, {}});
    // The parent must already be in nodes_, so its index is lower than that of its children.
    if (parent) nodes_[*parent].children.push_back(i);
    return i;
}

void e_treeview::clear_nodes() {
    nodes_.clear();
    // The old index would name a node that is gone.
    selected_.reset();
}

std::vector<std::size_t> e_treeview::roots() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (!nodes_[i].parent) out.push_back(i);
    return out;
}

std::string e_treeview::full_path(std::size_t node) const {
    std::vector<const std::string*> texts;
    // Climbs from the node to its root; the texts are then joined in reverse, so B under A gives
    // A\B.
    for (std::optional<std::size_t> n = node; n; n = nodes_.at(*n).parent)
        texts.push_back(&nodes_.at(*n).text);
    std::string path;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        if (!path.empty()) path += PathSeparator;
        path += **it;
    }
    return path;
}

int e_treeview::Load_Picture(std::string_view name) {
    if (trim_blanks(name).empty()) return 0;
    if (const int i = images_.find(name)) return i;
    return images_.add(name);
}

void e_treeview::node_click(std::size_t node) {
    if (right_pressed_) {
        // Cleared before the handler runs, so the next click is a left one even if the handler
        // throws.
        right_pressed_ = false;
        NodeRightClick(node);
    } else {
        NodeLeftClick(node);
    }
}

}  // namespace numora

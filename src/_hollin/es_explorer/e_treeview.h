// SPDX-License-Identifier: GPL-3.0-or-later
// The tree of an explorer as core keeps it: nodes with keys, texts, tags,
// images and parents, the selected node, the image list, and the rule that
// turns a click into a left or a right click. The tree control of the window
// only shows what is here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

// One node. Nodes are numbered in the order they were added; a node's
// children follow it in that order.
struct tree_node {
    std::string key;  // unique in the tree
    std::string text;
    std::int64_t tag = 0;
    int image = 0;  // index in the image list
    std::optional<std::size_t> parent;
    std::vector<std::size_t> children;
};

// The image list: image names (upper case) by index, from 1; 0 is no image.
class es_image_list {
public:
    // The index of the image, 0 when it is not in the list.
    int find(std::string_view name) const;
    // Adds an image under its key and gives its index.
    int add(std::string_view key);
    const std::vector<std::string>& keys() const { return keys_; }
    void clear() { keys_.clear(); }

private:
    std::vector<std::string> keys_;
};

class e_treeview {
public:
    // The image every node gets until a level names another.
    static constexpr std::string_view InitPicture = "folder16";
    static constexpr std::string_view InitPicture_Key = "INITPICTURE";
    // Between the texts of a full path.
    static constexpr std::string_view PathSeparator = "\\";

    e_treeview();
    virtual ~e_treeview() = default;
    e_treeview(const e_treeview&) = delete;
    e_treeview& operator=(const e_treeview&) = delete;

    // The start of the container: the first picture in the image list under
    // INITPICTURE. False when it fails.
    virtual bool Start();

    // --- nodes ----------------------------------------------------------------
    // Adds a node as the last root node (no parent) or the last child of
    // the parent; gives its number.
    std::size_t add_node(std::optional<std::size_t> parent, std::string key, std::string text,
                         std::int64_t tag, int image);
    void clear_nodes();
    const std::vector<tree_node>& nodes() const { return nodes_; }
    const tree_node& node(std::size_t i) const { return nodes_.at(i); }
    std::vector<std::size_t> roots() const;
    // The texts from the root down to the node, joined by PathSeparator.
    std::string full_path(std::size_t node) const;

    std::optional<std::size_t> selected() const { return selected_; }
    void select(std::optional<std::size_t> node) { selected_ = node; }

    // --- images -----------------------------------------------------------------
    es_image_list& IList() { return images_; }
    const es_image_list& IList() const { return images_; }
    // The index of the picture in the list, added (as the window loads it)
    // when it is missing; 0 for an empty name.
    int Load_Picture(std::string_view name);

    // --- clicks -------------------------------------------------------------------
    // A mouse press on the tree: the right button marks the next node click
    // as a right click.
    void mouse_down(bool right_button) { right_pressed_ = right_button; }
    // A click on a node: NodeRightClick after a press of the right button
    // (the mark is cleared), NodeLeftClick otherwise.
    void node_click(std::size_t node);

    virtual void NodeLeftClick(std::size_t node, bool ignore = false) { select(node); }
    virtual void NodeRightClick(std::size_t node, bool ignore = false) {}

private:
    std::vector<tree_node> nodes_;
    std::optional<std::size_t> selected_;
    es_image_list images_;
    bool right_pressed_ = false;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer container: the tree on the left, the separator, the path box
// and the level box, the buttons, and the arithmetic of their layout.
#pragma once

#include <string>

#include "_hollin/es_explorer/e_treeview.h"

namespace numora {

struct explorer_rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const explorer_rect&, const explorer_rect&) = default;
};

// What the layout starts from: the explorer's size, the separator's left
// edge, and the sizes of the controls as the window's fonts make them.
struct explorer_metrics {
    int width = 0;
    int height = 0;
    int separator_left = 0;
    int separator_width = 4;
    int box_height = 22;   // FullPath and Brush_Name
    int button_size = 26;  // the three buttons, square
    int spacing = 2;
};

// Where every control goes.
struct explorer_layout {
    int separator_left = 0;  // after the rules of CheckSizes
    explorer_rect tree;
    explorer_rect separator;
    explorer_rect folder;
    explorer_rect full_path;
    explorer_rect brush_name;
    explorer_rect open_button;       // CM_Modify, at the folder grid's left edge
    explorer_rect refresh_button;    // CM_Refresh
    explorer_rect structure_button;  // CM_Stru
};

class e_explorer : public e_treeview {
public:
    // Kept from the left and the right edge; a separator that comes closer
    // to the right edge is put this far from it.
    static constexpr int separator_margin = 50;
    static constexpr int separator_right_reset = 53;
    // A drag stops this far from either edge.
    static constexpr int drag_margin = 70;

    // The separator's left edge; the window puts it where the user left it.
    int separator_left = 250;
    // What the boxes under the tree show.
    std::string FullPath;
    std::string Brush_Name;
    bool CM_Modify_enabled = false;

    // The layout after a resize or a move of the separator (CheckSizes):
    // keeps the separator within the edges, then places every control.
    explorer_layout CheckSizes(explorer_metrics m, bool separator_moved = false);

    // A drag of the separator with the mouse at x (in the explorer's
    // coordinates): the separator's new left edge, centred on the mouse,
    // or the old one when the move would come too close to an edge.
    int drag_separator(int mouse_x, int width, int separator_width = 4) const;
};

}  // namespace numora

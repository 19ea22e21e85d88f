// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/e_explorer.h"

#include <algorithm>

namespace numora {

// Computes where the explorer's controls go for a given window size and where a dragged separator
// may stand. CheckSizes first forces the separator into its limits and stores the result in
// separator_left, then derives the rectangles from it; drag_separator only proposes a position and
// changes nothing.
explorer_layout e_explorer::CheckSizes(explorer_metrics m, bool separator_moved) {
    (void)separator_moved;
    int s = separator_left;
    // At width 400 a separator at 360 is beyond 350 and goes to 347.
    if (s > m.width - separator_margin) s = m.width - separator_right_reset;
    // The left limit is applied last and so wins in a narrow window: at width 90 the line above
    // gives 37, and this one makes it 50.
    if (s < separator_margin) s = separator_margin;
    separator_left = s;
    m.separator_left = s;

    explorer_layout l;
    l.separator_left = s;
    // The path box along the bottom; the level box and the buttons on top,
    // the tree and the folder grid between.
    l.full_path = {0, m.height - m.box_height, m.width, m.box_height};
    const int header = std::max(m.box_height, m.button_size);
    const int body_top = header + m.spacing;
    const int body_bottom = l.full_path.top - 2;
    const int body_height = std::max(0, body_bottom - body_top);

    l.separator = {s, 0, m.separator_width, std::max(0, body_bottom)};
    l.tree = {0, body_top, s, body_height};
    // The grid overlaps the separator by one pixel.
    const int folder_left = s + m.separator_width - 1;
    l.folder = {folder_left, body_top, std::max(0, m.width - folder_left), body_height};
    l.brush_name = {0, (header - m.box_height) / 2, std::max(0, l.tree.right()), m.box_height};
    const int button_top = (header - m.button_size) / 2;
    l.open_button = {folder_left, button_top, m.button_size, m.button_size};
    l.refresh_button = {l.open_button.right() + m.spacing, button_top, m.button_size,
                        m.button_size};
    l.structure_button = {l.refresh_button.right() + m.spacing, button_top, m.button_size,
                          m.button_size};
    return l;
}

int e_explorer::drag_separator(int mouse_x, int width, int separator_width) const {
    const int wanted = mouse_x - separator_width / 2;
    // Only a move towards an edge is refused, so a separator already close to one can still be
    // dragged away from it.
    if (wanted > separator_left && width - wanted < drag_margin) return separator_left;
    if (wanted < separator_left && wanted < drag_margin) return separator_left;
    return wanted;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/e_about_container.h"

#include <algorithm>

namespace numora {

void e_about_container::set_sizes(int width, int height, int top_width, int top_height,
                                  int bottom_width, int bottom_height) {
    width_ = width;
    height_ = height;
    top_width_ = top_width;
    top_height_ = top_height;
    bottom_width_ = bottom_width;
    bottom_height_ = bottom_height;
}

void e_about_container::place() {
    const int h = std::max(top_height_, bottom_height_);
    top_ = {std::max(margin, (width_ - top_width_) / 2), margin};
    bottom_ = {std::max(margin, (width_ - bottom_width_) / 2),
               std::max(margin, height_ - h - margin)};
}

void e_about_container::step() {
    top_ = next_position(top_);
    bottom_ = next_position(bottom_);
}

about_point e_about_container::next_position(about_point at) const {
    // Both pairs turn at the same corners, measured with the bottom text and
    // the taller of the two, so that they never leave the panel. Each side
    // is taken only from where it begins: going down is for the right side
    // alone, or a text coming up the left side would turn down again one
    // unit above the bottom and never get past the corner.
    const int h = std::max(top_height_, bottom_height_);
    const int right = width_ - bottom_width_ - margin;
    const int bottom = height_ - h - margin;
    if (at.top <= margin && at.left < right) {
        ++at.left;  // right along the top
    } else if (at.left >= right && at.top < bottom) {
        ++at.top;  // down the right side
    } else if (at.top >= bottom && at.left > margin) {
        --at.left;  // left along the bottom
    } else {
        --at.top;  // up the left side
    }
    return at;
}

about_colour e_about_container::background_at(about_point top_label) {
    return {std::clamp(255 - top_label.left + 100, 0, 255), 255,
            std::clamp(top_label.top + 100, 0, 255)};
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The animated title panel of the About screen: two texts, each shown by a
// pair of labels (the text and its shadow), that travel clockwise round the
// panel, 10 units in from its edge, one unit a tick, while the panel's
// colour follows the top text.
//
// This is the panel's state and its rules of movement; its widget
// (e_about_container_view) measures the labels, ticks every 10 milliseconds
// and draws what this says.
#pragma once

#include <string>
#include <string_view>

namespace numora {

struct about_point {
    int left = 0;
    int top = 0;
    friend bool operator==(const about_point&, const about_point&) = default;
};

struct about_colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const about_colour&, const about_colour&) = default;
};

class e_about_container {
public:
    static constexpr std::string_view default_bottom_text = "     Projects     ";
    static constexpr int margin = 10;             // how far in from the edge the texts travel
    static constexpr int tick_milliseconds = 10;  // how often they move

    std::string TopLabel;
    std::string BottomLabel{default_bottom_text};

    // The sizes the widget measured: the panel and the first label of
    // each pair (the second is its shadow, the same size).
    void set_sizes(int width, int height, int top_width, int top_height, int bottom_width,
                   int bottom_height);

    // Where the pairs start: the top text in the middle of the top edge,
    // the bottom text in the middle of the bottom edge.
    void place();
    // One tick: each pair moves one unit clockwise.
    void step();

    // Where the pair of a label is after one move from `at`: right along
    // the top, down the right side, left along the bottom, up the left
    // side, turning 10 units in from each edge.
    about_point next_position(about_point at) const;
    // The panel's colour while TopLabel1 stands at `top_label`: red 255
    // minus its left plus 100, green 255, blue its top plus 100, red and
    // blue kept between 0 and 255.
    static about_colour background_at(about_point top_label);

    about_point top_pair() const { return top_; }
    about_point bottom_pair() const { return bottom_; }
    about_colour background() const { return background_at(top_); }

private:
    int width_ = 0;
    int height_ = 0;
    int top_width_ = 0;
    int top_height_ = 0;
    int bottom_width_ = 0;
    int bottom_height_ = 0;
    about_point top_;
    about_point bottom_;
};

}  // namespace numora

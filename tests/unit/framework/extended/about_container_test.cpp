// SPDX-License-Identifier: GPL-3.0-or-later
// The About panel's texts travelling round its edge, and its colour.
#include <gtest/gtest.h>

#include <vector>

#include "_hollin/es_extended_objects/e_about_container.h"

namespace numora {
namespace {

// A panel 300 by 100 whose top text is 80 by 20 and bottom text 100 by 16:
// the pairs keep to left 10 to 190 (300 - 100 - 10) and top 10 to 70
// (100 - 20 - 10), a lap of 480 units.
e_about_container panel() {
    e_about_container p;
    p.set_sizes(300, 100, 80, 20, 100, 16);
    p.place();
    return p;
}

TEST(AboutContainer, BothTextsGoRoundClockwiseInsideTheMarginAndCloseTheLap) {
    e_about_container p = panel();
    const about_point top_start = p.top_pair();
    const about_point bottom_start = p.bottom_pair();
    EXPECT_EQ(top_start, (about_point{110, 10}));     // the middle of the top edge
    EXPECT_EQ(bottom_start, (about_point{100, 70}));  // the middle of the bottom edge

    const std::vector<about_point> corners = {{190, 10}, {190, 70}, {10, 70}, {10, 10}};
    std::vector<about_point> top_corners;
    for (int tick = 1; tick <= 480; ++tick) {
        const about_point before = p.top_pair();
        p.step();
        const about_point at = p.top_pair();
        ASSERT_EQ(std::abs(at.left - before.left) + std::abs(at.top - before.top), 1)
            << "tick " << tick;
        for (const about_point& pair : {at, p.bottom_pair()}) {
            ASSERT_GE(pair.left, 10);
            ASSERT_LE(pair.left, 190);
            ASSERT_GE(pair.top, 10);
            ASSERT_LE(pair.top, 70);
        }
        for (const about_point& c : corners)
            if (at == c) top_corners.push_back(at);
    }
    EXPECT_EQ(top_corners, corners);  // right, down, left, up: clockwise
    EXPECT_EQ(p.top_pair(), top_start);
    EXPECT_EQ(p.bottom_pair(), bottom_start);

    // The bottom text starts to the left, along the bottom: clockwise too.
    e_about_container q = panel();
    q.step();
    EXPECT_EQ(q.bottom_pair(), (about_point{99, 70}));
    EXPECT_EQ(q.top_pair(), (about_point{111, 10}));
}

TEST(AboutContainer, TheColourFollowsTheTopTextWithRedAndBlueKeptInRange) {
    struct {
        about_point at;
        about_colour colour;
    } cases[] = {
        {{110, 10}, {245, 255, 110}},
        {{100, 155}, {255, 255, 255}},  // red 255 exactly, blue 255 exactly
        {{0, 0}, {255, 255, 100}},      // red 355 kept at 255
        {{400, 200}, {0, 255, 255}},    // red -45 kept at 0, blue 300 kept at 255
        {{356, -101}, {0, 255, 0}},     // red -1 and blue -1 kept at 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.left << "," << c.at.top);
        EXPECT_EQ(e_about_container::background_at(c.at), c.colour);
    }
    EXPECT_EQ(panel().background(), (about_colour{245, 255, 110}));
    EXPECT_EQ(e_about_container().BottomLabel, "     Projects     ");
}

}  // namespace
}  // namespace numora

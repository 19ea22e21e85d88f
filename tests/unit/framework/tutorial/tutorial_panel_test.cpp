// SPDX-License-Identifier: GPL-3.0-or-later
// The tutorial panel: its moves between steps, which end at the first and
// the last step, and the help topic every move shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "_hollin/es_app/help.h"
#include "_hollin/es_tutorial/es_tutorial_html.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the tutorial panel with a help viewer and an observer that merely record what reaches
// them, so a move is judged by three things: the step in Steps(), the topics in shown and the
// steps in told. Help reaches the panel through the Chm pointer, which a test sets after
// construction, while the observer is subscribed by the constructor. The records grow with each
// announcement, so a test that needs one move alone must clear them first.
class recording_help final : public help_viewer {
public:
    void show_help(std::string_view topic) override { shown.emplace_back(topic); }
    std::vector<std::string> shown;
};

class numbered_pages final : public es_tutorial_html, private tutorial_observer {
public:
    // The panel observes itself. Its observer base is private, so *this converts to it only inside
    // the class, and the subscription has to be made here.
    explicit numbered_pages(int steps) : es_tutorial_html(steps) { following_ = subscribe(*this); }
    std::string Get_Step_Page(int step) const override { return "Page " + std::to_string(step); }
    std::vector<int> told;

private:
    void step_changed(int step) override { told.push_back(step); }
    subscription following_;
};

TEST(TutorialPanel, OnCreationItShowsTheFirstStep) {
    recording_help help;
    numbered_pages panel(7);
    panel.Chm = &help;
    EXPECT_EQ(panel.Steps(), 1);
    EXPECT_EQ(panel.step_count(), 7);
    panel.Init();
    // Exactly one entry: setting Chm shows nothing by itself, Init does.
    EXPECT_THAT(help.shown, ElementsAre("Page 1"));
    EXPECT_THAT(panel.told, ElementsAre(1));
}

TEST(TutorialPanel, EveryMoveShowsItsStepAndNoMovePassesTheEnds) {
    using move = std::function<void(es_tutorial_html&)>;
    const move next = &es_tutorial_html::Next;
    const move previous = &es_tutorial_html::Previous;
    const move top = &es_tutorial_html::Go_Top;
    const move bottom = &es_tutorial_html::Go_Bottom;
    // Binds a step number, so a step button fits the same table column as the four plain moves.
    // The number is captured by value because the move outlives the call.
    const auto choose = [](int n) { return move([n](es_tutorial_html& t) { t.Choose_Step(n); }); };
    struct {
        const char* name;
        int from;
        move act;
        int to;
        // Cannot be worked out from the two steps: choosing step 4 on step 4 leaves the step as it
        // is and still shows "Page 4".
        bool shown;
    } cases[] = {
        {"Next > on the last step", 7, next, 7, false},
        {"< Previous on the first step", 1, previous, 1, false},
        {"Next >", 3, next, 4, true},
        {"< Previous", 3, previous, 2, true},
        {"Go bottom >>", 2, bottom, 7, true},
        {"Go bottom >> on the last step", 7, bottom, 7, false},
        {"<< Go top", 5, top, 1, true},
        {"<< Go top on the first step", 1, top, 1, false},
        {"a step button", 2, choose(6), 6, true},
        {"the button of the step shown", 4, choose(4), 4, true},  // back to its page
        {"no step 0", 4, choose(0), 4, false},
        {"no step 8", 4, choose(8), 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recording_help help;
        numbered_pages panel(7);
        panel.Chm = &help;
        panel.Choose_Step(c.from);
        // Going to the starting step is announced too. Left in, "Next >" from 3 would record pages
        // 3 and 4 instead of 4 alone.
        help.shown.clear();
        panel.told.clear();
        c.act(panel);
        EXPECT_EQ(panel.Steps(), c.to);
        if (c.shown) {
            EXPECT_THAT(help.shown, ElementsAre("Page " + std::to_string(c.to)));
            EXPECT_THAT(panel.told, ElementsAre(c.to));
        } else {
            EXPECT_THAT(help.shown, IsEmpty());
            EXPECT_THAT(panel.told, IsEmpty());
        }
    }
}

TEST(TutorialPanel, WithoutAHelpTheStepsMoveAllTheSame) {
    numbered_pages panel(3);
    panel.Init();
    panel.Next();
    panel.Next();
    panel.Next();
    EXPECT_EQ(panel.Steps(), 3);
    // The third Next finds step 3 of 3 and is refused, so 3 is told once.
    EXPECT_THAT(panel.told, ElementsAre(1, 2, 3));
    // A panel is never without a step.
    numbered_pages none(0);
    EXPECT_EQ(none.step_count(), 1);
    none.Next();
    EXPECT_EQ(none.Steps(), 1);
}

}  // namespace
}  // namespace numora

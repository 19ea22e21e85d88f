// SPDX-License-Identifier: GPL-3.0-or-later
// ES_Date_Interval: the caption, the dates its boxes start with, and what
// "Ok" hands back.
#include "_hollin/es_dialog/es_date_interval.h"

#include <gtest/gtest.h>

namespace {

using namespace numora;

// Checks es_date_interval through its members alone, with no window shown. The tests construct it
// from a caption, the offered dates and this fixed day, set From and To as typing would, and read
// what Ok writes into the caller's values. The fixed day keeps the results independent of the date
// of the run.
const civil_date today{2024, 3, 15};

TEST(DateInterval, a_caption_argument_replaces_date_interval_unless_it_is_blank) {
    EXPECT_EQ(es_date_interval("Calorie calculation dates", {}, today).caption(),
              "Calorie calculation dates");
    EXPECT_EQ(es_date_interval("", {}, today).caption(), "Date interval");
    EXPECT_EQ(es_date_interval("   ", {}, today).caption(), "Date interval");
}

TEST(DateInterval, boxes_show_the_offered_dates_else_the_empty_date_and_today) {
    struct offer {
        date_interval_values offered;
        std::optional<civil_date> from;
        std::optional<civil_date> to;
    };
    const civil_date first{2024, 3, 1};
    const civil_date last{2024, 2, 10};  // before the first: not checked
    for (const offer& o :
         {offer{{first, last}, first, last},
          offer{{std::nullopt, std::nullopt}, std::nullopt, today},
          offer{{civil_date{2024, 2, 30}, civil_date{0, 0, 0}}, std::nullopt, today}}) {
        // In the third offer 30 February and 0-0-0 are not calendar dates, so both count as not
        // offered: From is empty and To becomes today.
        const es_date_interval dialog("", o.offered, today);
        EXPECT_EQ(dialog.From, o.from);
        EXPECT_EQ(dialog.To, o.to);
    }
}

TEST(DateInterval, ok_hands_both_dates_back_as_typed) {
    date_interval_values values{civil_date{2024, 3, 1}, std::nullopt};
    es_date_interval dialog("", values, today);
    dialog.From = std::nullopt;
    dialog.To = civil_date{2023, 1, 1};
    EXPECT_TRUE(dialog.Ok(values));
    // The emptied box replaces the 1 March that was passed in, so Ok does not fall back to the
    // earlier value.
    EXPECT_EQ(values.first, std::nullopt);
    EXPECT_EQ(values.last, (civil_date{2023, 1, 1}));
}

}  // namespace

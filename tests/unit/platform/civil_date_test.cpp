// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/evaluator/civil_date.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

// Compares the date writers and the reader of stored date-times with tables of fixed texts. The
// first test sends one date through every form, with years 1 and 9999 showing that a year fills
// four digits. The second reads texts back, where a refused text gives an empty optional rather
// than some default date.
TEST(DateTexts, EachFormWritesItsOwnOrderAndSeparators) {
    struct {
        civil_date date;
        const char* display;
        const char* box;
        const char* stored;
        const char* constant;
    } cases[] = {
        {{2024, 3, 1}, "2024/03/01", "03/01/2024", "2024-03-01", "{^2024/03/01}"},
        {{1, 1, 1}, "0001/01/01", "01/01/0001", "0001-01-01", "{^0001/01/01}"},
        {{9999, 12, 31}, "9999/12/31", "12/31/9999", "9999-12-31", "{^9999/12/31}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(display_date_text(c.date), c.display);
        EXPECT_EQ(date_box_text(c.date), c.box);
        EXPECT_EQ(stored_date_text(c.date), c.stored);
        EXPECT_EQ(date_constant_text(c.date), c.constant);
        // The body is the constant without its braces: of the 13 characters in "{^2024/03/01}",
        // the 11 from position 1 are "^2024/03/01".
        EXPECT_EQ(date_constant_body(c.date), std::string(c.constant).substr(1, 11));
    }
    // Single digits, so that each part of the time needs its leading zero.
    EXPECT_EQ(display_date_time_text({2024, 3, 1}, 7, 5, 9), "2024/03/01 07:05:09");
}

TEST(DateTexts, AStoredDateTimeIsReadWithWhatIsMissingOfItsTimeAsZero) {
    struct {
        const char* text;
        bool read;
        stored_date_time want;
    } cases[] = {
        {"2024-03-01 13:45:30", true, {{2024, 3, 1}, 13, 45, 30}},
        {"2024-03-01", true, {{2024, 3, 1}, 0, 0, 0}},
        {"2024-03-01 13", true, {{2024, 3, 1}, 13, 0, 0}},
        {"2024-02-30 10:00:00", false, {}},  // no such day
        {"2024/03/01", false, {}},           // the shown form is not the stored one
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = read_stored_date_time(c.text);
        ASSERT_EQ(t.has_value(), c.read);
        // A refused text has no value to compare; its want is a mere filler.
        if (!t) continue;
        EXPECT_EQ(t->date, c.want.date);
        EXPECT_EQ(t->hour, c.want.hour);
        EXPECT_EQ(t->minute, c.want.minute);
        EXPECT_EQ(t->second, c.want.second);
    }
}

}  // namespace
}  // namespace numora

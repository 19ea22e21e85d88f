// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/console_prompter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace numora {
namespace {

// Sends two warnings through a string stream and compares the whole output: the title comes before
// the text, control characters and the byte FF become visible escapes, and a line break inside a
// text becomes a blank.
TEST(ConsolePrompter, PrintsEachMessageOnOneLineWithWhatItQuotesMadeVisible) {
    std::ostringstream out;
    console_prompter p(out);
    p.warning("No saved calculation has the identifier or the name \x1B[31mzz\x07\xFF !",
              "Sorry !");
    p.warning("x\tnamed\nCancel a program ?", "Error !");
    EXPECT_EQ(out.str(),
              "Sorry !\tNo saved calculation has the identifier or the name "
              "\\x1B[31mzz\\x07\\xFF !\n"
              "Error !\tx\\tnamed Cancel a program ?\n");
}

}  // namespace
}  // namespace numora

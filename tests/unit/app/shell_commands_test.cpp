// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's commands: the index rebuild at shutdown, the web pages, the
// question of Esc in long loops, and run-time errors on their way to
// ES_OnError.
#include "_hollin/es_app/shell_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/HollinProc/run_time_error.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_ole/web_pages.h"
#include "app/numora_startup.h"
#include "platform/desktop/desktop_launcher.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// --- Recreate indexes and pack tables -------------------------------------------

class RecreateIndexesCommand : public ::testing::Test {
protected:
    // Runs the command with two callbacks that stand in for the window: the first counts the
    // question about unsaved changes and returns the given answer, the second counts the closing.
    // The result is that of Recreate_Indexes.
    bool run(bool unload_answer) {
        return Recreate_Indexes(
            prompter_, registry_,
            [&] {
                ++unload_asked_;
                return unload_answer;
            },
            [&] { ++closed_; });
    }
    testing::scripted_prompter prompter_;
    program_registry registry_;
    int unload_asked_ = 0;
    int closed_ = 0;
};

// The steps run in a fixed order: confirm, ask about unsaved changes, close. A no at the first
// step must leave both counters at zero.
TEST_F(RecreateIndexesCommand, NoToTheFirstQuestionAsksNothingMoreAndKeepsTheWindow) {
    registry_.set_logical("__Recreate_Indexes", false);
    prompter_.answer_no();
    EXPECT_FALSE(run(true));
    EXPECT_THAT(prompter_.lines(),
                ElementsAre("Confirm !\tCalculator will be closed ! Continue ?"));
    EXPECT_EQ(prompter_.messages()[0].kind, "yes_no");
    EXPECT_EQ(unload_asked_, 0);
    EXPECT_EQ(closed_, 0);
    // The fallback is true on purpose. If the command had removed the value instead of leaving it
    // false, this check would fail too.
    EXPECT_FALSE(registry_.logical_or("__Recreate_Indexes", true));
}

TEST_F(RecreateIndexesCommand, DecliningTheUnsavedChangesKeepsTheProgramRunning) {
    registry_.set_logical("__Recreate_Indexes", false);
    prompter_.answer_yes();
    // The user confirms, but the window refuses to unload. The question has then been asked once,
    // and neither the window nor the flag may change.
    EXPECT_FALSE(run(false));
    EXPECT_EQ(unload_asked_, 1);
    EXPECT_EQ(closed_, 0);
    EXPECT_FALSE(registry_.logical_or("__Recreate_Indexes", true));
}

TEST_F(RecreateIndexesCommand, ClosesTheWindowAndTheShutdownRebuilds) {
    registry_.set_logical("__Recreate_Indexes", false);
    prompter_.answer_yes();
    EXPECT_TRUE(run(true));
    EXPECT_EQ(closed_, 1);
    // Here the fallback is false, so the check passes only if the command has really set the flag.
    // The shutdown below is given the same registry and takes the request from there.
    EXPECT_TRUE(registry_.logical_or("__Recreate_Indexes", false));

    int closed_tables = 0, rebuilt = 0;
    startup_hooks hooks;
    hooks.close_all_tables = [&] { ++closed_tables; };
    hooks.recreate_indexes = [&](program_registry&, prompter&) {
        // Checked inside the hook, because the order matters: the tables have to be closed by the
        // time the rebuild starts. Looking at the counters after the shutdown would not show which
        // came first.
        EXPECT_EQ(closed_tables, 1);  // nothing of the program is open any more
        ++rebuilt;
    };
    EXPECT_TRUE(numora_shutdown(registry_, prompter_, hooks));
    EXPECT_EQ(rebuilt, 1);
}

// --- web pages --------------------------------------------------------------------

class recording_launcher final : public desktop_launcher {
public:
    // Notes the address before it reports the outcome, so a launch that fails is recorded as well.
    bool open_url(std::string_view url) override {
        urls.emplace_back(url);
        return works;
    }
    bool open_file(const std::filesystem::path&) override { return works; }
    bool compose_mail(const mail_message&) override { return works; }
    std::vector<std::string> urls;
    // The result of all three calls; a test sets it to false to play a desktop that cannot open
    // anything.
    bool works = true;
};

TEST(WebPages, EachPageHasItsOwnWebAddressByDefault) {
    const program_registry registry;
    std::vector<std::string> seen;
    // The pages are listed by hand, so a page added to web_page is checked only once it is added
    // here.
    for (const web_page page : {web_page::numora_home, web_page::maker_home,
                                web_page::food_list_download, web_page::common_controls}) {
        const std::string address = web_page_address(registry, page);
        EXPECT_EQ(address, web_page_default(page));
        EXPECT_TRUE(is_web_address(address)) << address;
        // Compares with the addresses collected so far, which catches two pages sharing one
        // default.
        EXPECT_THAT(seen, ::testing::Not(::testing::Contains(address)));
        seen.push_back(address);
    }
}

TEST(WebPages, TheProgramWideValueReplacesTheDefault) {
    program_registry registry;
    recording_launcher desktop;
    registry.set_text(web_page_setting(web_page::numora_home), "https://numora.example/home");
    // The setting exists but holds a number, so the lookup has to check the type and not just the
    // presence of the value.
    registry.set_number(web_page_setting(web_page::maker_home), 7);  // not a text: the default
    testing::scripted_prompter p;
    EXPECT_TRUE(open_web_page(p, registry, desktop, web_page::numora_home));
    EXPECT_TRUE(open_web_page(p, registry, desktop, web_page::maker_home));
    EXPECT_THAT(p.messages(), IsEmpty());
    EXPECT_THAT(desktop.urls, ElementsAre("https://numora.example/home",
                                          std::string(web_page_default(web_page::maker_home))));
}

// Each address is tried twice: directly with is_web_address, and as a setting that open_web_page
// has to act on. A refused one must never reach the launcher, and the message quotes it as it was
// given.
TEST(WebPages, OnlyWebAddressesReachTheBrowser) {
    struct {
        const char* address;
        bool web;
    } cases[] = {
        {"https://www.example.org/numora/", true},
        {"HTTP://example.org", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(is_web_address(c.address), c.web);
        program_registry registry;
        recording_launcher desktop;
        testing::scripted_prompter p;
        registry.set_text(web_page_setting(web_page::numora_home), c.address);
        EXPECT_EQ(open_web_page(p, registry, desktop, web_page::numora_home), c.web);
        if (c.web) {
            EXPECT_THAT(desktop.urls, ElementsAre(c.address));
            EXPECT_THAT(p.messages(), IsEmpty());
        } else {
            EXPECT_THAT(desktop.urls, IsEmpty());
            EXPECT_THAT(p.lines(),
                        ElementsAre("Could not call the web browser !\tNot a web address: \"" +
                                    std::string(c.address) + "\""));
        }
    }
}

// A desktop without a browser is no run-time error: a warning says what
// could not be opened, and the program goes on without asking anything.
TEST(WebPages, ABrowserThatCannotBeStartedIsAWarning) {
    program_registry registry;
    recording_launcher desktop;
    desktop.works = false;
    testing::scripted_prompter p;
    // Starts as true so that the false expected below has to come from the call.
    bool opened = true;
    EXPECT_NO_THROW(opened = open_web_page(p, registry, desktop, web_page::maker_home));
    EXPECT_FALSE(opened);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].kind, "warning");
    EXPECT_EQ(p.lines()[0], "Could not call the web browser !\tThe web browser could not open " +
                                std::string(web_page_default(web_page::maker_home)));
}

// --- Esc in long loops ---------------------------------------------------------------

TEST(OnEscape, AsksWhetherToCancelTheProcess) {
    testing::scripted_prompter p;
    // The answers are used up in the order they are queued, so the first call gets yes and returns
    // true, the second gets no and returns false.
    p.answer_yes();
    p.answer_no();
    EXPECT_TRUE(E_OnEscape(p));
    EXPECT_FALSE(E_OnEscape(p));
    EXPECT_THAT(p.lines(),
                ElementsAre("Confirm !\tCancel process ?", "Confirm !\tCancel process ?"));
    EXPECT_EQ(p.messages()[0].kind, "yes_no");
}

// --- run-time errors ---------------------------------------------------------------------

std::exception_ptr raised(auto&& raise) {
    // Turns a throw into an exception_ptr, which keeps the exception alive after the handler ends,
    // so that errors of different types fit in one table.
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    // Reached only when the callable did not throw; the pointer is then null.
    return {};
}

// A named function, because the table below expects this very name as the procedure. The throw
// passes none, so the report has to take it from the place of the throw.
void fails_on_purpose() {
    throw run_time_error(1705, "File access is denied");
}

TEST(RunTimeErrors, SayWhatWentWrongAndWhere) {
    struct {
        const char* name;
        std::exception_ptr error;
        int number;
        std::string message;
        // An error that knows its own procedure keeps it. The others get the fallback "Save",
        // which the loop passes to describe_exception.
        std::string procedure;
    } cases[] = {
        {"raised by the program", raised([] { fails_on_purpose(); }), 1705, "File access is denied",
         "numora::{anonymous}::fails_on_purpose"},
        {"with its procedure",
         raised([] { throw run_time_error(12, "Variable not found", "CALC_LINE"); }), 12,
         "Variable not found", "CALC_LINE"},
        {"memory", raised([] { throw std::bad_alloc(); }), out_of_memory_error, "Not enough memory",
         "Save"},
        {"of the library", raised([] { throw std::out_of_range("vector index"); }),
         unexpected_error, "vector index", "Save"},
        {"of no kind", raised([] { throw 42; }), unexpected_error, "Unknown error", "Save"},
        {"none", std::exception_ptr(), unexpected_error, "Unknown error", "Save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const error_report r = describe_exception(c.error, "Save");
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.procedure, c.procedure);
    }
    // An error of the program carries the line it was thrown from. A bad_alloc has no such
    // information, so its line is 0.
    EXPECT_GT(describe_exception(cases[0].error, "").line, 0);
    EXPECT_EQ(describe_exception(cases[2].error, "").line, 0);
}

TEST(RunTimeErrors, AnOverflowIsShownAndTheProgramGoesOnOtherwiseTheUserChooses) {
    testing::scripted_prompter p;
    const auto overflow =
        raised([] { throw run_time_error(numeric_overflow_error, "Numeric overflow", "CALC"); });
    // No answer is queued here: the overflow is shown as a plain message, and the program goes on
    // without a choice.
    EXPECT_EQ(ES_OnError(p, overflow, "x"), error_action::go_on);
    EXPECT_THAT(p.lines(), ElementsAre("!\tNumeric overflow  May be a dividing onto zero ! !"));

    const auto other =
        raised([] { throw run_time_error(1705, "File access is denied", "SAVE", {}); });
    p.clear();
    p.answer_yes();
    // Yes to "Cancel a program ?" ends the program, no lets it go on.
    EXPECT_EQ(ES_OnError(p, other, "x"), error_action::end_program);
    p.answer_no();
    EXPECT_EQ(ES_OnError(p, other, "x"), error_action::go_on);
    EXPECT_THAT(
        p.lines(),
        ElementsAre(
            "Error !\tFile access is denied (1705), program SAVE, line 0\nCancel a program ?",
            "Error !\tFile access is denied (1705), program SAVE, line 0\nCancel a program ?"));
}

// The return type and the parameter list are cut off, but template arguments belong to the name.
// In the second case the blanks and commas inside the angle brackets must therefore not be taken
// for the end of the return type or of the name.
TEST(RunTimeErrors, TheProcedureIsTheBareFunctionName) {
    EXPECT_EQ(
        procedure_name("void numora::open_web_page(const numora::app_context&, numora::web_page)"),
        "numora::open_web_page");
    EXPECT_EQ(procedure_name("std::map<int, int> numora::f<std::pair<int, int> >(int)"),
              "numora::f<std::pair<int, int> >");
    // A text without a parameter list comes back unchanged.
    EXPECT_EQ(procedure_name("main"), "main");
    EXPECT_EQ(procedure_name(""), "");
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's help: the index of topic titles, the pages it names, the
// links between them, and the example sheets the pages show.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/help.h"
#include "app/help_index.h"
#include "platform/desktop/desktop_launcher.h"
#include "sheet/function_catalogue.h"
#include "sheet/numeric_field.h"
#include "support/app_folders.h"
#include "support/sheet_harness.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::read_text_file;
using testing::temp_folder;
using testing::write_text_file;

// Checks the help pages, their index and the button pictures as they lie in the source tree, so an
// edit to that data can fail these tests without any change to the code. The index tests look up
// topics and pages, the page tests follow the links and compare the text with the function
// catalogue. The example sheets are cut out of the HTML, computed by the real sheet and compared
// with the figures printed on the page. NUMORA_SOURCE_DIR has to be defined by the build.
const fs::path help_folder = fs::path(NUMORA_SOURCE_DIR) / "data" / "help";

std::vector<fs::path> help_pages() {
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(help_folder))
        if (e.path().extension() == ".html") pages.push_back(e.path());
    // A directory_iterator promises no order; sorting makes the failures come out in the same
    // order on each run.
    std::sort(pages.begin(), pages.end());
    return pages;
}

// --- the index ----------------------------------------------------------------------

TEST(HelpTopics, EveryTopicAWindowOrTheTutorialOpensHasItsOwnPage) {
    const help_index index = help_index::load(help_folder);
    // Gathers the topics the program can ask for: those of the windows, then one for each tutorial
    // step, counted from 1.
    std::vector<std::string> topics(window_help_topics().begin(), window_help_topics().end());
    for (int step = 1; step <= tutorial_steps; ++step) topics.push_back(tutorial_step_topic(step));
    std::set<fs::path> pages;
    for (const std::string& topic : topics) {
        SCOPED_TRACE(topic);
        const fs::path page = index.page_for(topic);
        // The start page is what page_for gives for a title it does not know, so getting another
        // page proves that the topic is in the index.
        EXPECT_NE(page, index.start_page());
        EXPECT_TRUE(fs::is_regular_file(page));
        EXPECT_EQ(index.title_of_page(page), topic);
        pages.insert(page);
    }
    EXPECT_EQ(pages.size(), topics.size());  // no two topics share a page
    EXPECT_TRUE(fs::is_regular_file(index.start_page()));
}

TEST(HelpTopics, AnEmptyOrUnknownTopicOpensTheStartPage) {
    const help_index index = help_index::load(help_folder);
    // The page a match must lead to. The table below spells the title out to show which deviations
    // still find it.
    const fs::path explorer = index.page_for(help_topics::explorer);
    struct {
        const char* topic;
        bool start;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"No such topic", true},
        {"Exploring", true},                   // no prefix matches
        {"exploring calculations", true},      // titles compare exactly
        {"  Exploring calculations", true},    // leading blanks count
        {"Exploring calculations   ", false},  // trailing blanks do not
        {"Exploring calculations", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        EXPECT_EQ(index.page_for(c.topic), c.start ? index.start_page() : explorer);
    }
}

TEST(HelpTopics, AnIndexLineThatNamesNoPageOfTheFolderIsPassedOver) {
    temp_folder folder;
    write_text_file(folder.path() / "index.html", "<html></html>");
    write_text_file(folder.path() / "good.html", "<html></html>");
    // Only "Good" and "Missing" are well formed. "Outside" and "Below" lead out of the folder
    // itself, one line has no tab and one has no title. The "\r\n" after good.html shows that a
    // carriage return is not taken as part of the file name.
    write_text_file(folder.path() / "topics.tsv",
                    "# comment\n"
                    "Good\tgood.html\r\n"
                    "Outside\t../outside.html\n"
                    "Below\tsub/page.html\n"
                    "No tab here\n"
                    "\tnameless.html\n"
                    "Missing\tmissing.html\n");
    const help_index index = help_index::load(folder.path());
    std::vector<std::string> titles;
    for (const auto& t : index.topics()) titles.push_back(t.title);
    EXPECT_THAT(titles, ElementsAre("Good", "Missing"));
    EXPECT_EQ(index.page_for("Good"), folder.path() / "good.html");
    EXPECT_EQ(index.page_for("Outside"), index.start_page());
    EXPECT_EQ(index.page_for("Missing"), index.start_page());  // listed, but the file is gone

    // A folder that does not exist gives an empty index instead of an error, and page_for still
    // answers with the start page.
    const help_index none = help_index::load(folder.path() / "nothing here");
    EXPECT_TRUE(none.topics().empty());
    EXPECT_EQ(none.page_for("Good"), none.start_page());
}

class recording_help final : public help_viewer {
public:
    void show_help(std::string_view topic) override { asked.emplace_back(topic); }
    std::vector<std::string> asked;
};

TEST(HelpTopics, F1AsksForTheTopicOfTheWindowAndHelpForTheStartPage) {
    testing::scripted_prompter p;
    program_registry registry;
    system_clock clk;
    logging_launcher desktop("/dev/null");
    recording_help help;
    app_context context{p, registry, clk, desktop, {}};
    // The context has no viewer yet, so this call must leave no trace: the list at the end has
    // three entries for four calls.
    E_Help(context, "Searching objects");  // no viewer: nothing happens
    context.help = &help;
    E_Help(context, "Searching objects");
    E_Help(context, "");
    Help(context);
    EXPECT_THAT(help.asked, ElementsAre("Searching objects", "", ""));
}

// --- the pages ----------------------------------------------------------------------

TEST(HelpPages, EveryLinkLeadsToAPageAndAnchorOfTheHelp) {
    const std::regex href(R"re(href="([^"]*)")re");
    const std::regex anchor(R"re(<a name="([^"]*)")re");
    // Anchors and links of all pages are collected first, because a link may point to a page that
    // comes later in the list.
    std::map<std::string, std::set<std::string>> anchors;
    std::map<std::string, std::vector<std::string>> links;
    for (const fs::path& page : help_pages()) {
        const std::string text = read_text_file(page);
        const std::string name = page.filename().string();
        for (std::sregex_iterator it(text.begin(), text.end(), anchor), end; it != end; ++it)
            anchors[name].insert((*it)[1]);
        for (std::sregex_iterator it(text.begin(), text.end(), href), end; it != end; ++it)
            links[name].push_back((*it)[1]);
    }
    // Walks the links from the contents page. A page enters the to-do list only when it is first
    // put into this set, so pages that link to each other do not keep the loop running.
    std::set<std::string> reached = {"index.html"};
    std::vector<std::string> todo = {"index.html"};
    while (!todo.empty()) {
        const std::string page = todo.back();
        todo.pop_back();
        for (const std::string& link : links[page]) {
            SCOPED_TRACE(page + " -> " + link);
            // Links to the web are not followed, so the test needs no network.
            if (link.starts_with("http")) continue;
            const auto hash = link.find('#');
            // A link "#top" has its hash at 0 and stays on the current page; "a.html#b" gives
            // "a.html". Without a hash the position is npos, and substr returns the whole link.
            const std::string file = hash == 0 ? page : link.substr(0, hash);
            // The anchor map holds only pages with at least one anchor, so a page without anchors
            // is looked up on disk.
            ASSERT_TRUE(anchors.count(file) || fs::is_regular_file(help_folder / file))
                << "no page";
            if (hash != std::string::npos) {
                EXPECT_TRUE(anchors[file].count(link.substr(hash + 1))) << "no anchor";
            }
            if (reached.insert(file).second) todo.push_back(file);
        }
    }
    // The opposite direction: a page that exists but was not reached by the walk is reported.
    for (const fs::path& page : help_pages())
        EXPECT_TRUE(reached.count(page.filename().string()))
            << page << " cannot be reached from the contents";
}

TEST(HelpPages, TheFunctionsPageDescribesEveryFunctionOfTheCatalogue) {
    const std::string text = read_text_file(help_folder / "functions.html");
    std::ifstream catalogue(fs::path(NUMORA_SOURCE_DIR) / "data" / "functions.tsv");
    std::string line;
    std::getline(catalogue, line);  // the header
    int functions = 0;
    while (std::getline(catalogue, line)) {
        if (line.empty()) continue;
        // The first column holds the call, and the page must show exactly that text as code.
        const std::string call = line.substr(0, line.find('\t'));
        EXPECT_NE(text.find("<code>" + call + "</code>"), std::string::npos) << call;
        ++functions;
    }
    // Guards against a test that passes by doing nothing: if the catalogue could not be opened,
    // the loop above would not run at all.
    EXPECT_GT(functions, 50);
}

// The example sheets of the pages: tables of class "sheet" whose rows are
// lines (Variable, Expression/Text, then Result and values as shown).
struct example_sheet {
    std::string page;
    // True for tables of class "sheet function", whose lines are computed with the sheet switched
    // to function mode.
    bool function = false;
    // The cells of the first table row; each later row must have the same number of cells.
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

std::string cell_text(std::string s) {
    // The tags go before the entities are decoded, since a decoded "&lt;" would look like the
    // start of a tag. "&amp;" comes last in the list, so "&amp;lt;" ends as the text "&lt;" and
    // not as "<". For example "<b>a&nbsp;&lt; 2</b>" becomes "a < 2".
    s = std::regex_replace(s, std::regex("<[^>]*>"), "");
    const std::pair<const char*, const char*> entities[] = {{"&nbsp;", " "}, {"&lt;", "<"},
                                                            {"&gt;", ">"},   {"&quot;", "\""},
                                                            {"&#39;", "'"},  {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t at; (at = s.find(from)) != std::string::npos;)
            s.replace(at, std::strlen(from), to);
    // Trims blanks at both ends. A cell that holds nothing but "&nbsp;" comes out empty.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<example_sheet> example_sheets() {
    std::vector<example_sheet> sheets;
    // "[\s\S]" also matches line breaks, which "." does not, and the lazy "*?" stops at the first
    // closing tag. Rows and cells are found only when their tags carry no attributes, so the pages
    // have to write them plainly.
    const std::regex table(R"re(<table class="sheet( function)?"[^>]*>([\s\S]*?)</table>)re");
    const std::regex row(R"re(<tr>([\s\S]*?)</tr>)re");
    const std::regex cell(R"re(<t[hd]>([\s\S]*?)</t[hd]>)re");
    for (const fs::path& page : help_pages()) {
        const std::string text = read_text_file(page);
        for (std::sregex_iterator t(text.begin(), text.end(), table), end; t != end; ++t) {
            example_sheet sheet;
            sheet.page = page.filename().string();
            sheet.function = (*t)[1].matched;
            // Table body and row are copied into named strings because the regex iterators point
            // into the text they search; it has to outlive them.
            const std::string body = (*t)[2];
            for (std::sregex_iterator r(body.begin(), body.end(), row); r != end; ++r) {
                const std::string cells = (*r)[1];
                std::vector<std::string> values;
                for (std::sregex_iterator c(cells.begin(), cells.end(), cell); c != end; ++c)
                    values.push_back(cell_text((*c)[1]));
                // The first row of a table becomes the headings, the rest become lines.
                if (sheet.columns.empty())
                    sheet.columns = values;
                else
                    sheet.rows.push_back(values);
            }
            sheets.push_back(std::move(sheet));
        }
    }
    return sheets;
}

bool is_number(const std::string& s) {
    // Takes "20" and "-3.5", but not ".5" or "1e3". A cell of that kind counts as text and is not
    // compared as a figure.
    return !s.empty() && std::regex_match(s, std::regex(R"(-?[0-9]+(\.[0-9]+)?)"));
}

class HelpExamples : public testing::sheet_test {};

TEST_F(HelpExamples, EverySheetComputesAsItsPageShowsIt) {
    // The examples of public variables assume this one.
    registry_.set_number("UDV_RATE", 20);
    const auto sheets = example_sheets();
    // If a change to the markup hid the tables from the patterns, the loop would have little or
    // nothing to check; this lower bound reports it.
    EXPECT_GE(sheets.size(), 10u);
    for (const example_sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.page + ", sheet starting " + sheet.rows.front().at(0) + " " +
                     sheet.rows.front().at(1));
        ASSERT_GE(sheet.columns.size(), 2u);
        ASSERT_EQ(sheet.columns[0], "Variable");
        ASSERT_EQ(sheet.columns[1], "Expression/Text");
        std::vector<line_record> lines;
        for (const auto& row : sheet.rows) {
            ASSERT_EQ(row.size(), sheet.columns.size());
            line_record l;
            l.VARIABLE = row[0];
            l.EXPRESSION = row[1];
            for (std::size_t c = 2; c < row.size(); ++c) {
                const std::string& column = sheet.columns[c];
                if (column == "Comments") l.COMMENTS = row[c];
                // The last character of the heading is the number of the value: under "Value2" a
                // cell "12.5" sets value_n(2) to 12.5. A cell that is not a number leaves the new
                // record as it is.
                if (column.starts_with("Value") && is_number(row[c]))
                    l.value_n(column.back() - '0') = std::stod(row[c]);
            }
            lines.push_back(l);
        }
        prompter_.clear();
        // The mode is set and all lines are in place before the calculation runs.
        sheet_.set_Function(sheet.function);
        sheet_.assign_lines(std::move(lines));
        sheet_.calc_line();
        // An example on a help page must compute without a single message to the user.
        EXPECT_THAT(prompter_.lines(), ::testing::IsEmpty());
        for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
            const line_record& l = sheet_.line(i);
            EXPECT_FALSE(l.ERROR) << "line " << i + 1;
            for (std::size_t c = 2; c < sheet.columns.size(); ++c) {
                const std::string& column = sheet.columns[c];
                const std::string& shown = sheet.rows[i][c];
                double actual = 0;
                if (column == "Result")
                    actual = l.RESULT;
                else if (column.starts_with("Value"))
                    actual = l.value_n(column.back() - '0');
                else
                    continue;
                // A text line shows no result here, and a text in place of a
                // number says what the result depends on (such as today).
                if (!is_number(shown) && !(column.starts_with("Value") && shown.empty())) continue;
                const std::string expected = shown.empty() ? "0" : shown;
                // The figure goes through the program's own formatting with the trailing zeros
                // cut, then loses its leading blanks. The comparison is thus between texts as a
                // user sees them, not between doubles.
                const std::string formatted = E_TruncZero(format_numeric_20_7(actual));
                EXPECT_EQ(formatted.substr(formatted.find_first_not_of(' ')), expected)
                    << "line " << i + 1 << ", " << column;
            }
        }
    }
}

// --- the pictures -----------------------------------------------------------------------

TEST(ButtonPictures, EveryDrawingIsCompiledIntoTheProgram) {
    const fs::path data = fs::path(NUMORA_SOURCE_DIR) / "data";
    const std::string qrc = read_text_file(data / "numora.qrc");
    const std::regex file(R"re(<file alias="([^"]+)">([^<]+)</file>)re");
    std::set<std::string> aliases;
    for (std::sregex_iterator it(qrc.begin(), qrc.end(), file), end; it != end; ++it) {
        // The paths in the list are relative to the data folder. This loop finds entries without a
        // file; the next one finds drawings without an entry.
        EXPECT_TRUE(fs::is_regular_file(data / std::string((*it)[2]))) << (*it)[2];
        aliases.insert((*it)[1]);
    }
    for (const auto& e : fs::directory_iterator(data / "icons"))
        EXPECT_TRUE(aliases.count(e.path().filename().string()))
            << e.path() << " is not in numora.qrc";
    // The pictures of the menus and buttons of the main window, the sheet,
    // the documents and the explorer.
    for (const char* name : {"new",     "save",     "open",     "find16",    "property", "deldoc",
                             "print",   "word",     "excel18",  "outlook16", "newrec16", "insrec16",
                             "gtext16", "scrollup", "scrolldn", "delrec16",  "funct22",  "vars",
                             "ifelse",  "close",    "tm4",      "refresh",   "treeview"})
        EXPECT_TRUE(aliases.count(std::string(name) + ".svg")) << name;
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Report layouts: the sections and names a layout file may use, the errors
// that point at the line of a broken file, and the document a layout makes
// of its records, every value escaped.
#include "platform/report/report_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace numora;

// Parses short layout texts against these allowed names and sections, renders the good ones and
// compares the whole output string. Broken texts run through a table of cases that pins the exact
// error. Names are matched with their case: Caption is allowed here, and CAPTION is refused in the
// first broken case. The last suite checks html_text, the escaping of a single text, on its own.
const std::set<std::string> names = {"NAME", "NOTE", "Caption"};
const std::set<std::string> sections = {"header", "line", "empty", "footer"};

report_layout parsed(std::string_view text) {
    layout_result r = parse_report_layout(text, names, sections);
    EXPECT_TRUE(r.layout) << r.error;
    // EXPECT_TRUE does not stop the test, so a failed parse yields an empty layout here instead of
    // reading a missing one; the caller's comparison then fails as well.
    return r.layout ? *r.layout : report_layout{};
}

// Without a note the field is still present but empty, which is what hides a {{?NOTE}} block and
// shows a {{!NOTE}} one.
report_record line(std::string name, std::string note = {}) {
    return {"line", {{"NAME", std::move(name)}, {"NOTE", std::move(note)}}};
}

struct broken_case {
    const char* name;
    const char* text;
    const char* error;
};

class broken_layout : public ::testing::TestWithParam<broken_case> {};

TEST_P(broken_layout, is_refused_with_the_line_that_is_wrong) {
    const layout_result r = parse_report_layout(GetParam().text, names, sections);
    EXPECT_FALSE(r.layout);
    EXPECT_EQ(r.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    layout_files, broken_layout,
    ::testing::Values(broken_case{"misspelt_name", "[header]\n<p>\n{{CAPTION}}</p>\n",
                                  "line 3: unknown name \"CAPTION\""},
                      broken_case{"unknown_section", "# a comment\n[detail]\n<tr>\n",
                                  "line 2: unknown section [detail]"},
                      broken_case{"section_twice", "[line]\na\n[line]\nb\n",
                                  "line 3: section [line] given twice"},
                      broken_case{"text_before_sections", "# fine\n\n<html>\n[header]\n",
                                  "line 3: text before the first section"},
                      broken_case{"open_braces", "[line]\n<td>{{NAME</td>\n}}\n",
                                  "line 2: \"{{\" without \"}}\" on the same line"},
                      broken_case{"block_not_closed", "[line]\n{{?NOTE}}<i>\n{{NOTE}}</i>\n",
                                  "line 3: the block of \"NOTE\" is not closed"},
                      broken_case{"closed_twice", "[line]\n{{?NOTE}}x{{/NOTE}}{{/NOTE}}\n",
                                  "line 2: \"{{/NOTE}}\" closes no block"},
                      broken_case{"no_section", "# only comments\n", "the layout has no section"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(report_layout, prints_header_records_and_footer_in_order_with_values_escaped) {
    const report_layout layout = parsed(
        "# comment lines before the first section\n"
        "[header]\n"
        "<h1>{{Caption}}</h1>\n"
        "[line]\n"
        "<p>{{NAME}}{{?NOTE}} <i>{{NOTE}}</i>{{/NOTE}}{{!NOTE}} -{{/NOTE}}</p>\n"
        "[empty]\n"
        "<p>none</p>\n"
        "[footer]\n"
        "<hr>\n");
    // The line breaks of the layout are not printed. The three leading blanks of "   C" become
    // no-break spaces, and the note of two blanks counts as empty, so D takes the {{!NOTE}} branch
    // just as C does. The empty section stays out because there are records.
    const std::string html = render_report(
        layout, {line("A<B>", "x & y"), line("   C"), line("D", "  ")}, {{"Caption", "R&D \"Q\""}});
    EXPECT_EQ(html,
              "<h1>R&amp;D &quot;Q&quot;</h1>"
              "<p>A&lt;B&gt; <i>x &amp; y</i></p>"
              "<p>&#160;&#160;&#160;C -</p>"
              "<p>D -</p>"
              "<hr>");
}

TEST(report_layout, shows_the_empty_section_only_without_records) {
    const report_layout layout = parsed("[header]\nH\n[line]\n{{NAME}}\n[empty]\nnone\n");
    EXPECT_EQ(render_report(layout, {}, {}), "Hnone");
    EXPECT_EQ(render_report(layout, {line("a")}, {}), "Ha");
}

TEST(report_layout, leaves_out_records_of_a_section_it_lacks_and_looks_names_up_in_the_variables) {
    const report_layout layout = parsed("[line]\n{{NAME}}/{{Caption}};\n");
    // Its section is one of the allowed names, but this layout does not have it, so the record
    // prints nothing and raises no error.
    const report_record other{"header", {{"NAME", "hidden"}}};
    // Caption is no field of the records, so its value comes from the variables passed last.
    EXPECT_EQ(render_report(layout, {line("a"), other, line("b")}, {{"Caption", "c"}}), "a/c;b/c;");
}

TEST(report_layout, blocks_nest) {
    const report_layout layout =
        parsed("[line]\n{{?NAME}}[{{?NOTE}}({{NOTE}}){{/NOTE}}{{NAME}}]{{/NAME}}\n");
    // The first record opens both blocks and gives [(n)a]. The second has a note but no name, so
    // the outer block hides everything in it. The third has no note and gives [b].
    EXPECT_EQ(render_report(layout, {line("a", "n"), line("", "n"), line("b")}, {}), "[(n)a][b]");
}

TEST(report_layout, a_file_that_cannot_be_read_says_which) {
    const layout_result r = load_report_layout("/nonexistent/Nothing.layout", names, sections);
    EXPECT_FALSE(r.layout);
    EXPECT_EQ(r.error, "cannot read /nonexistent/Nothing.layout");
}

struct escape_case {
    const char* text;
    const char* html;
};

class html_text_of : public ::testing::TestWithParam<escape_case> {};

TEST_P(html_text_of, keeps_the_text_as_it_reads) {
    EXPECT_EQ(html_text(GetParam().text), GetParam().html);
}

// Leading blanks all become no-break spaces. Inside the text the first blank of a run stays an
// ordinary one and the rest are replaced, so "a   c" would keep one blank and gain two &#160;. A
// tab becomes one blank. An ampersand is escaped even where the text already looks like an entity.
INSTANTIATE_TEST_SUITE_P(
    texts, html_text_of,
    ::testing::Values(escape_case{"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
                      escape_case{"it's \"so\"", "it&#39;s &quot;so&quot;"},
                      escape_case{"      ENDIF", "&#160;&#160;&#160;&#160;&#160;&#160;ENDIF"},
                      escape_case{"a  b   c", "a &#160;b &#160;&#160;c"},
                      escape_case{"tab\there", "tab here"}, escape_case{"", ""},
                      escape_case{"Größe €", "Größe €"}));

}  // namespace

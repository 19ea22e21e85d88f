// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report/report_layout.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/text.h"

namespace numora {

namespace {

// A block still being read and the list its pieces go into. For a nested block the pointer leads
// into a piece of the enclosing list; it stays valid because nothing is added to that list until
// the block is closed.
struct open_block {
    std::string name;
    std::vector<layout_piece>* pieces;
};

std::string at_line(std::size_t line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

bool section_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// "[name]" alone on its line names a section.
std::optional<std::string> section_of(std::string_view line) {
    // Blanks around the brackets are allowed, but "[]" and "[Total]" name no section: such a line
    // is taken as ordinary text.
    const std::string_view t = trim_blanks(line);
    if (t.size() < 3 || t.front() != '[' || t.back() != ']') return std::nullopt;
    const std::string_view name = t.substr(1, t.size() - 2);
    for (char c : name)
        if (!section_name_char(c)) return std::nullopt;
    return std::string(name);
}

// Cuts a section's text into pieces. `first_line` is the line of the file
// the text starts on, for the messages.
std::string parse_body(std::string_view body, std::size_t first_line,
                       const std::set<std::string>& names, std::vector<layout_piece>& out) {
    // The bottom entry stands for the section itself and is never popped; a size of 1 therefore
    // means that no block is open.
    std::vector<open_block> open{{"", &out}};
    std::size_t line = first_line;
    std::size_t pos = 0;
    auto add_html = [&](std::string_view html) {
        if (html.empty()) return;
        open.back().pieces->push_back({layout_piece::kind::html, std::string(html), {}});
    };
    while (pos < body.size()) {
        const std::size_t start = body.find("{{", pos);
        const std::string_view html = body.substr(
            pos, start == std::string_view::npos ? std::string_view::npos : start - pos);
        add_html(html);
        // Only the text between tags can hold line ends, as a tag must close on its own line, so
        // counting here keeps the number right.
        line += static_cast<std::size_t>(std::count(html.begin(), html.end(), '\n'));
        if (start == std::string_view::npos) break;
        const std::size_t end = body.find("}}", start + 2);
        const std::size_t line_end = body.find('\n', start);
        if (end == std::string_view::npos || (line_end != std::string_view::npos && line_end < end))
            return at_line(line, "\"{{\" without \"}}\" on the same line");
        std::string_view tag = body.substr(start + 2, end - start - 2);
        char sign = 0;
        if (!tag.empty() && (tag.front() == '?' || tag.front() == '!' || tag.front() == '/')) {
            // The sign must follow the braces directly; blanks are trimmed only around the name
            // after it. {{?x}} opens a block for a set value, {{!x}} one for an empty value,
            // {{/x}} closes either and {{x}} is a value.
            sign = tag.front();
            tag.remove_prefix(1);
        }
        const std::string name(trim_blanks(tag));
        if (names.find(name) == names.end()) return at_line(line, "unknown name \"" + name + "\"");
        if (sign == '/') {
            // Blocks must nest: in {{?a}}{{?b}}{{/a}} the innermost open block is b, so the close
            // of a is refused.
            if (open.size() == 1 || open.back().name != name)
                return at_line(line, "\"{{/" + name + "}}\" closes no block");
            open.pop_back();
        } else if (sign == 0) {
            open.back().pieces->push_back({layout_piece::kind::value, name, {}});
        } else {
            auto& pieces = *open.back().pieces;
            pieces.push_back(
                {sign == '?' ? layout_piece::kind::when_set : layout_piece::kind::when_empty,
                 name,
                 {}});
            open.push_back({name, &pieces.back().inside});
        }
        pos = end + 2;
    }
    if (open.size() > 1)
        return at_line(line, "the block of \"" + open.back().name + "\" is not closed");
    return {};
}

// A field of the record hides a variable of the same name, even when the field is empty; a name
// found in neither gives an empty text. The view points into the record or the map and must not
// outlive them.
std::string_view value_of(std::string_view name, const report_record* record,
                          const std::map<std::string, std::string, std::less<>>& variables) {
    if (record)
        if (auto it = record->fields.find(name); it != record->fields.end()) return it->second;
    if (auto it = variables.find(name); it != variables.end()) return it->second;
    return {};
}

void render(const std::vector<layout_piece>& pieces, const report_record* record,
            const std::map<std::string, std::string, std::less<>>& variables, std::string& out) {
    for (const layout_piece& p : pieces) {
        switch (p.what) {
            case layout_piece::kind::html:
                out += p.text;
                break;
            case layout_piece::kind::value:
                // Values are escaped, while the layout's own HTML goes out as it stands.
                out += html_text(value_of(p.text, record, variables));
                break;
            case layout_piece::kind::when_set:
            case layout_piece::kind::when_empty: {
                // A value of blanks alone counts as empty. The comparison serves both kinds: with
                // an empty value set is false, which matches when_empty only.
                const bool set = !trim_blanks(value_of(p.text, record, variables)).empty();
                if (set == (p.what == layout_piece::kind::when_set))
                    render(p.inside, record, variables, out);
                break;
            }
        }
    }
}

}  // namespace

// Each section is parsed only when the next heading or the end of the text is reached, with
// body_line giving the messages their line in the whole file. The first error ends the parse and
// no layout is returned.
layout_result parse_report_layout(std::string_view text, const std::set<std::string>& names,
                                  const std::set<std::string>& sections) {
    report_layout layout;
    std::string current;
    std::string body;
    std::size_t body_line = 0;
    std::size_t line_no = 0;
    auto close_section = [&]() -> std::string {
        if (current.empty()) return {};
        // The line end before the next section belongs to no section.
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
        std::vector<layout_piece> pieces;
        if (std::string e = parse_body(body, body_line, names, pieces); !e.empty()) return e;
        layout.sections[current] = std::move(pieces);
        return {};
    };
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++line_no;
        if (auto section = section_of(line)) {
            // The section before is stored first, so that the test for a repeated heading sees it;
            // its errors also come before those of later lines.
            if (std::string e = close_section(); !e.empty()) return {std::nullopt, e};
            if (sections.find(*section) == sections.end())
                return {std::nullopt, at_line(line_no, "unknown section [" + *section + "]")};
            if (layout.has(*section))
                return {std::nullopt, at_line(line_no, "section [" + *section + "] given twice")};
            current = *section;
            body.clear();
            body_line = line_no + 1;
        } else if (current.empty()) {
            // Lines that begin with # are comments only up here; inside a section they are part of
            // its HTML.
            if (!trim_blanks(line).empty() && line.front() != '#')
                return {std::nullopt, at_line(line_no, "text before the first section")};
        } else {
            body.append(line);
            body.push_back('\n');
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    if (std::string e = close_section(); !e.empty()) return {std::nullopt, e};
    if (layout.sections.empty()) return {std::nullopt, "the layout has no section"};
    return {std::move(layout), {}};
}

layout_result load_report_layout(const std::filesystem::path& file,
                                 const std::set<std::string>& names,
                                 const std::set<std::string>& sections) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read " + file.string()};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    layout_result r = parse_report_layout(text, names, sections);
    // Puts the file's name before the parser's message, which itself begins with the line where
    // there is one.
    if (!r.layout) r.error = file.filename().string() + ", " + r.error;
    return r;
}

std::string render_report(const report_layout& layout, const std::vector<report_record>& records,
                          const std::map<std::string, std::string, std::less<>>& variables) {
    std::string out;
    // A section that the layout lacks is skipped without an error, also one named by a record. The
    // header, the footer and the empty section get no record, so their names are looked up in the
    // variables alone.
    auto section = [&](std::string_view name, const report_record* record) {
        if (auto it = layout.sections.find(name); it != layout.sections.end())
            render(it->second, record, variables, out);
    };
    section("header", nullptr);
    if (records.empty()) section("empty", nullptr);
    for (const report_record& r : records) section(r.section, &r);
    section("footer", nullptr);
    return out;
}

// Browsers fold a run of blanks into one, so a blank that follows another becomes a no-break
// space: two blanks between a and b give "a &#160;b". Tabs and line ends count as blanks.
std::string html_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    bool after_blank = true;  // a blank at the start is folded too
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            out += after_blank ? "&#160;" : " ";
            after_blank = true;
            continue;
        }
        if (const char* entity = html_entity(c))
            out += entity;
        else
            out += c;
        after_blank = false;
    }
    return out;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

#include "_hollin/HollinProc/hollin_proc.h"
#include "platform/text.h"
#include "platform/utf8_text.h"
#include "sheet/numeric_field.h"

namespace numora {

namespace {

// Reads plain text into line_record values and writes such records back as input lines, TSV, JSON
// or an aligned table. parse_sheet_text cuts the input at its line breaks and sends a line with a
// tab to parse_record, one without to parse_plain. Both append to the same parsed_sheet_text, so
// an unreadable line is reported with its number and reading goes on with the next. The writers
// keep no state between calls: write_sheet picks one by format, and sheet_output gives the same
// text as a string.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t cut = s.find(sep);
        // At the last field cut is npos, and substr then takes the rest. The result is never
        // empty, so parse_record may use fields[0] unasked: an empty text gives one empty field,
        // and "A\t" gives "A" and "".
        out.push_back(s.substr(0, cut));
        if (cut == std::string_view::npos) break;
        s.remove_prefix(cut + 1);
    }
    return out;
}

// A name of any length: one longer than its field is cut with a warning,
// as in a record.
bool is_name(std::string_view s) {
    if (s.empty()) return false;
    // The cast matters: isalpha is undefined for a negative char, which a byte of a UTF-8
    // character can be.
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Cuts a field to its width in characters, never inside one, with a warning.
void fit(std::string& field, std::size_t width, std::string_view what, std::size_t line_no,
         parsed_sheet_text& out) {
    std::size_t characters = 0, cut = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted. The loop stops on the
    // first byte of the character that is too many, so the cut falls between characters: with
    // width 2, "aéb" (61 C3 A9 62) stops at byte 3 and keeps "aé".
    for (; cut < field.size(); ++cut)
        if ((static_cast<unsigned char>(field[cut]) & 0xC0) != 0x80 && ++characters > width) break;
    if (cut == field.size()) return;
    field.resize(cut);
    out.warnings.push_back({line_no, std::string(what) + " is longer than " +
                                         std::to_string(width) + " characters; the rest was cut"});
}

// Builds one record from tab-separated fields. Each error returns before the push_back at the end,
// so a record is added whole or not at all, and the warnings about cut fields come only for a
// record that is kept.
void parse_record(std::string_view text, std::size_t line_no, parsed_sheet_text& out) {
    const auto fields = split(text, '\t');
    if (fields.size() > 8) {
        out.errors.push_back({line_no, "a record has at most 8 fields, this one has " +
                                           std::to_string(fields.size())});
        return;
    }
    if (has_control_character(fields[0])) {
        out.errors.push_back({line_no, "the name cannot hold control characters"});
        return;
    }
    line_record l;
    l.VARIABLE = std::string(trim_trailing(fields[0]));
    // A first field of blanks alone makes a text line: its name is stored empty and its expression
    // keeps its case. "\tTotal cost" keeps "Total cost", while "a\tb+1" becomes A and B+1.
    const bool text_line = trim_blanks(l.VARIABLE).empty();
    if (text_line) l.VARIABLE.clear();
    l.VARIABLE = to_upper_ascii(l.VARIABLE);
    if (fields.size() > 1) {
        l.EXPRESSION = std::string(trim_trailing(fields[1]));
        if (!text_line) l.EXPRESSION = to_upper_ascii(l.EXPRESSION);
    }
    if (fields.size() > 2) l.COMMENTS = std::string(trim_trailing(fields[2]));
    // Field 3 goes to VALUE[0] and is called VALUE1 in the message. The limit of 8 fields above
    // keeps k at 7 or less, so the index stays within the five values.
    for (std::size_t k = 3; k < fields.size(); ++k) {
        const std::string_view f = trim_blanks(fields[k]);
        // An empty field leaves the value the record started with, so a column in the middle can
        // be skipped.
        if (f.empty()) continue;
        double v = 0;
        // from_chars ignores the locale and does not skip leading blanks, hence the trimming. It
        // stops at the first character it cannot use: "12abc" reads as 12 with p on the 'a', and
        // the comparison of p with the end then refuses the field.
        const auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
        const auto stored =
            ec == std::errc{} && p == f.data() + f.size() ? numeric_20_7(v) : std::nullopt;
        if (!stored) {
            out.errors.push_back({line_no, "VALUE" + std::to_string(k - 2) + " '" + std::string(f) +
                                               "' is not a number that a value column can hold"});
            return;
        }
        l.VALUE[k - 3] = *stored;
    }
    fit(l.VARIABLE, line_record::variable_width, "the name", line_no, out);
    fit(l.EXPRESSION, line_record::expression_width, "the expression", line_no, out);
    fit(l.COMMENTS, line_record::comments_width, "the comment", line_no, out);
    out.lines.push_back(std::move(l));
}

// Tries the control words first, then an assignment, and takes what is left as a text line. It
// reports no errors and adds one record for each call, so a blank line is kept as an empty text
// line.
void parse_plain(std::string_view raw, std::size_t line_no, parsed_sheet_text& out) {
    const std::string_view text = trim_blanks(raw);
    line_record l;
    // Control lines.
    std::size_t word_end = 0;
    // Only the leading letters form the word. "IF(A>1)" gives IF followed by "(A>1)", a control
    // line; "IF_A = 2" also gives IF, but the '_' after it fails the test below and the line is
    // read as a variable.
    while (word_end < text.size() && std::isalpha(static_cast<unsigned char>(text[word_end])))
        ++word_end;
    const std::string word = to_upper_ascii(text.substr(0, word_end));
    const std::string_view after = text.substr(word_end);
    if (word == "IF" && (after.empty() || after.front() == ' ' || after.front() == '(')) {
        l.VARIABLE = "IF";
        l.EXPRESSION = to_upper_ascii(trim_blanks(after));
    } else if ((word == "ELSE" || word == "ENDIF") && trim_blanks(after).empty()) {
        // These two count only when they stand alone. "Else pay more" goes on to the last branch
        // and stays a text line in its own case.
        l.VARIABLE = word;
    } else {
        const std::size_t eq = text.find('=');
        const std::string_view name =
            eq == std::string_view::npos ? std::string_view{} : trim_blanks(text.substr(0, eq));
        // Without a '=' the name is empty and is_name fails first, so eq + 1 is not worked out
        // from npos. A doubled sign, as in "A == B", is a comparison and makes the line text. "A
        // =" passes with an empty expression, since substr may start at the very end.
        if (is_name(name) && !(eq + 1 < text.size() && text[eq + 1] == '=')) {
            l.VARIABLE = to_upper_ascii(name);
            l.EXPRESSION = to_upper_ascii(trim_blanks(text.substr(eq + 1)));
        } else {
            l.EXPRESSION = std::string(trim_trailing(raw));  // a text line, as written
        }
    }
    fit(l.VARIABLE, line_record::variable_width, "the name", line_no, out);
    fit(l.EXPRESSION, line_record::expression_width, "the expression", line_no, out);
    out.lines.push_back(std::move(l));
}

std::string number_text(double v) {
    return format_numeric_20_7(v);
}

// A number as the grid shows it: trailing zeros cut, zero as nothing.
std::string short_number(double v) {
    if (v == 0) return {};
    return E_TruncZero(format_numeric_20_7(v));
}

}  // namespace

void write_json_string(std::ostream& out, std::string_view raw) {
    static constexpr char hex[] = "0123456789abcdef";
    // JSON is UTF-8 text: a byte that is none becomes the replacement
    // character. Control characters, DEL and the C1 controls are escaped, so
    // that the output can also be shown on a terminal.
    const std::string s = repaired_utf8(raw);
    out << '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
            const auto c1 = static_cast<unsigned char>(s[++i]);
            out << "\\u00" << hex[c1 >> 4] << hex[c1 & 15];
            continue;
        }
        switch (c) {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\t':
                out << "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out << "\\u00" << hex[c >> 4] << hex[c & 15];
                } else {
                    out << static_cast<char>(c);
                }
        }
    }
    out << '"';
}

namespace {

void json_string(std::ostream& out, std::string_view s) {
    write_json_string(out, s);
}

// Display width of a UTF-8 text: one column per character.
std::size_t columns_of(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

namespace {

// A field as one cell of a line of text.
std::string one_line(std::string_view field) {
    std::string out(field);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

}  // namespace

// Only the variable kind leaves the switch for the lines below it; the other kinds return inside.
// Comments and values have no place in this form and are left out.
std::string sheet_input_line(const line_record& line) {
    const std::string expression = one_line(line.EXPRESSION);
    switch (kind_of(line)) {
        case line_kind::text:
            // Only the end is trimmed, because the indentation of a text line is part of its text;
            // parse_plain keeps it too.
            return std::string(trim_trailing(expression));
        case line_kind::if_line:
            return trim_blanks(expression).empty() ? "IF"
                                                   : "IF " + std::string(trim_blanks(expression));
        case line_kind::else_line:
            return "ELSE";
        case line_kind::endif_line:
            return "ENDIF";
        case line_kind::variable:
            break;
    }
    const std::string name = without_blanks(line.VARIABLE);
    // The '=' stays even without an expression: parse_plain would read a bare "RATE" as a text
    // line.
    if (trim_blanks(expression).empty()) return name + " =";
    return name + " = " + std::string(trim_blanks(expression));
}

// Writes all eight fields, empty ones included, so there is always a tab and parse_sheet_text
// takes the line as a record whatever its name. A zero value is written as nothing, which
// parse_record skips. No line break is added.
std::string sheet_record_line(const line_record& line) {
    std::string out = without_blanks(line.VARIABLE);
    out += '\t';
    out += one_line(line.EXPRESSION);
    out += '\t';
    out += one_line(line.COMMENTS);
    for (double v : line.VALUE) {
        out += '\t';
        out += short_number(v);
    }
    return out;
}

parsed_sheet_text parse_sheet_text(std::string_view text) {
    parsed_sheet_text out;
    // The byte order mark would otherwise be read as part of the first line's name or text.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // One line a line break: the lines are made in place, never moved.
    out.lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t line_no = 0;
    while (!text.empty()) {
        ++line_no;
        const std::size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        // The rest is shortened before the line is parsed, so every path through the loop moves
        // on. A line break at the very end starts no further line: "A=1\n" is one line,
        // "A=1\n\nB=2" is three.
        text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Checked before any parsing, so the two parsers and fit work on whole characters. The
        // skipped line still counts in line_no, and the byte position in the message starts at 1.
        if (const std::size_t bad = invalid_utf8_at(line); bad != std::string_view::npos) {
            out.errors.push_back({line_no, "the line is not valid UTF-8 text (byte " +
                                               std::to_string(bad + 1) + " is " +
                                               printable_text(line.substr(bad, 1)) + ")"});
            continue;
        }
        // One tab anywhere decides: "note:\tsee below" is a record named NOTE: and not a text
        // line.
        if (line.find('\t') != std::string_view::npos) {
            parse_record(line, line_no, out);
        } else {
            parse_plain(line, line_no, out);
        }
    }
    return out;
}

namespace {

// Most fields are printable ASCII without a backslash, which a field keeps
// as it is.
void append_tsv_field(std::string& out, std::string_view s) {
    // With a signed char the bytes from 0x80 up are negative and fail the first comparison, with
    // an unsigned one they fail the second; either way they go to tsv_field.
    if (std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }))
        out.append(s);
    else
        out += tsv_field(s);
}

}  // namespace

// Writes twelve columns: position, VARIABLE, EXPRESSION, RESULT, COMMENTS, the five values, IF_OUT
// and ERROR. This is not the record form of sheet_record_line, and parse_record refuses it for
// having more than 8 fields.
void append_sheet_tsv_line(std::string& out, std::size_t position, const line_record& l) {
    char digits[24];
    // to_chars writes no closing zero, so the returned end pointer bounds the append. The 24
    // characters are enough for a 64-bit position, which has at most 20 digits.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, position).ptr);
    out += '\t';
    append_tsv_field(out, l.VARIABLE);
    out += '\t';
    append_tsv_field(out, l.EXPRESSION);
    out += '\t';
    append_numeric_20_7(out, l.RESULT);
    out += '\t';
    append_tsv_field(out, l.COMMENTS);
    for (double v : l.VALUE) {
        out += '\t';
        append_numeric_20_7(out, v);
    }
    out += l.IF_OUT ? "\t1" : "\t0";
    out += l.ERROR ? "\t1\n" : "\t0\n";
}

namespace {

std::string sheet_tsv(const std::vector<line_record>& lines) {
    std::size_t room = 0;
    // The 128 is an estimate per line for numbers, tabs and flags. It only saves reallocations;
    // the string still grows when escapes or long numbers need more.
    for (const line_record& l : lines)
        room += 128 + l.VARIABLE.size() + l.EXPRESSION.size() + l.COMMENTS.size();
    std::string out;
    out.reserve(room);
    std::size_t pos = 0;
    for (const line_record& l : lines) append_sheet_tsv_line(out, ++pos, l);
    return out;
}

}  // namespace

void write_sheet_tsv(std::ostream& out, const std::vector<line_record>& lines) {
    out << sheet_tsv(lines);
}

void write_sheet_json(std::ostream& out, const std::vector<line_record>& lines) {
    out << "[";
    std::size_t pos = 0;
    for (const line_record& l : lines) {
        // pos is still 0 before the first line, so the comma comes before every object but the
        // first. The ++pos below then makes the written position start at 1.
        out << (pos ? ",\n " : "\n ");
        out << "{\"position\": " << ++pos << ", \"VARIABLE\": ";
        json_string(out, l.VARIABLE);
        out << ", \"EXPRESSION\": ";
        json_string(out, l.EXPRESSION);
        out << ", \"RESULT\": " << number_text(l.RESULT) << ", \"COMMENTS\": ";
        json_string(out, l.COMMENTS);
        for (std::size_t k = 0; k < 5; ++k)
            out << ", \"VALUE" << k + 1 << "\": " << number_text(l.VALUE[k]);
        out << ", \"IF_OUT\": " << (l.IF_OUT ? "true" : "false")
            << ", \"ERROR\": " << (l.ERROR ? "true" : "false") << "}";
    }
    // An empty sheet comes out as "[]" on one line.
    out << (pos ? "\n]\n" : "]\n");
}

// Works in passes, since a column's width depends on every row: find the value columns in use,
// build all cells as strings, measure them, then print.
void write_sheet_table(std::ostream& out, const std::vector<line_record>& lines) {
    // Columns: position, name, expression, result, the value columns that
    // hold anything, comments, and a note for skipped and failed lines.
    std::vector<std::vector<std::string>> rows;
    // Runs parallel to rows, with the header at index 0, so each push to one needs a push to the
    // other.
    std::vector<bool> text_row;
    std::array<bool, 5> used_values{};
    for (const line_record& l : lines)
        for (std::size_t k = 0; k < 5; ++k) used_values[k] = used_values[k] || l.VALUE[k] != 0;

    std::vector<std::string> header = {"#", "Name", "Expression", "Result"};
    // The header and the rows below test the same flags, which gives every row as many cells as
    // the header; width is indexed by both.
    for (std::size_t k = 0; k < 5; ++k)
        if (used_values[k]) header.push_back("Value" + std::to_string(k + 1));
    header.push_back("Comments");
    header.push_back("");
    rows.push_back(header);
    text_row.push_back(false);

    std::size_t pos = 0;
    for (const line_record& l : lines) {
        const bool text = trim_blanks(l.VARIABLE).empty();
        // Texts are printed as they can be shown: a control character
        // never reaches the terminal, nor a tab or line break the layout.
        std::vector<std::string> row = {std::to_string(++pos), printable_text(l.VARIABLE),
                                        printable_text(l.EXPRESSION),
                                        text ? std::string() : short_number(l.RESULT)};
        for (std::size_t k = 0; k < 5; ++k)
            if (used_values[k]) row.push_back(short_number(l.VALUE[k]));
        row.push_back(printable_text(l.COMMENTS));
        row.push_back(l.ERROR ? "error" : (l.IF_OUT ? "skipped" : ""));
        rows.push_back(std::move(row));
        text_row.push_back(text);
    }

    std::vector<std::size_t> width(header.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // A text line's text runs across the columns after the name.
            if (text_row[r] && c == 2) continue;
            width[c] = std::max(width[c], columns_of(rows[r][c]));
        }
    }
    auto numeric_column = [&](std::size_t c) {
        // Covers the position, Result and the value columns, which are aligned right; the last
        // two, Comments and the note, are not. With two value columns the header has 8 cells, and
        // columns 0, 3, 4 and 5 are numeric.
        return c == 0 || (c >= 3 && c < header.size() - 2);
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string line;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& cell = rows[r][c];
            // A text line's expression was left out of the widths and can be wider than its
            // column; the comparison keeps the unsigned subtraction from wrapping.
            const std::size_t pad = width[c] > columns_of(cell) ? width[c] - columns_of(cell) : 0;
            if (c) line += "  ";
            // The text is written without padding, so the cells after it in this row follow
            // directly and do not line up with their columns.
            if (text_row[r] && c == 2) {
                line += cell;
                continue;
            }
            if (numeric_column(c))
                line += std::string(pad, ' ') + cell;
            else
                line += cell + std::string(pad, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

void write_sheet(std::ostream& out, const std::vector<line_record>& lines, sheet_text_format f) {
    switch (f) {
        case sheet_text_format::table:
            write_sheet_table(out, lines);
            break;
        case sheet_text_format::tsv:
            write_sheet_tsv(out, lines);
            break;
        case sheet_text_format::json:
            write_sheet_json(out, lines);
            break;
    }
}

std::string sheet_output(const std::vector<line_record>& lines, sheet_text_format f) {
    // The TSV text is built as a string anyway, so it is returned without passing through a
    // stream.
    if (f == sheet_text_format::tsv) return sheet_tsv(lines);
    std::ostringstream out;
    write_sheet(out, lines, f);
    return std::move(out).str();
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/udf_source.h"

#include <cstdio>

#include "platform/text.h"

namespace numora {

namespace {

// Converts stored functions to text and back, one line of text per sheet line. The writer escapes
// names, kinds and expressions, so a line feed inside a stored text cannot break a line in two,
// and indents the lines inside IF blocks. The reader walks the text line by line in three states:
// before the version line, between functions, and inside a function. It ignores the indentation
// and gives up on the whole text at the first line it cannot accept. Both sides build the
// parameter list with the same helper, so the header is compared letter for letter.
constexpr std::string_view first_line = "NUMORA_UDF 1";
constexpr std::string_view head = "FUNCTION ";
constexpr std::string_view end_of_function = "ENDFUNCTION";

std::string parameter_list() {
    std::string s = "(";
    for (int k = 1; k <= 10; ++k)
        s += (k > 1 ? ", ARGUMENT" : "ARGUMENT") + std::to_string(k) + " = 0";
    return s + ")";
}

// With kind set, a leading "*" is escaped too, because the reader takes a line that starts with
// "*" as a text line. Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
void escape_to(std::string& out, std::string_view s, bool kind) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            // Two hex digits at all times, as unescape reads exactly two: a line feed becomes
            // \x0A.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else if (kind && i == 0 && c == '*') {
            out += "\\*";
        } else {
            out += static_cast<char>(c);
        }
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes escape_to: a backslash followed by anything but "x" gives that character itself. A
// backslash at the end, or an "x" without two hex digits, gives nothing.
std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size()) return std::nullopt;
        if (s[i] == 'x') {
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = hex_digit(s[i + 1]);
            const int lo = hex_digit(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool is_control_word(std::string_view kind) {
    return kind == "IF" || kind == "ELSE" || kind == "ENDIF" || kind == "RETURN";
}

}  // namespace

std::string write_udf_source(const std::vector<udf_source_function>& functions) {
    std::string out;
    out += "* Numora_UDF: the user-defined functions, made from their stored sheets.\n";
    out += "* Every build of the library writes it anew.\n";
    out += first_line;
    out += '\n';
    const std::string parameters = parameter_list();
    for (const udf_source_function& f : functions) {
        out += '\n';
        out += head;
        escape_to(out, f.name, false);
        out += parameters;
        out += '\n';
        std::size_t depth = 1;
        for (const udf_source_line& l : f.lines) {
            // ELSE and ENDIF step back before they are written, IF and ELSE step in afterwards: IF
            // stands at 3 blanks, its lines at 6, ELSE at 3 again. The depth stays at 1 or more,
            // so a stray ENDIF cannot take the unsigned count below zero.
            if (l.kind == "ENDIF" || l.kind == "ELSE") depth = depth > 1 ? depth - 1 : 1;
            out.append(3 * depth, ' ');
            if (l.kind.empty()) {
                out += "* ";
                escape_to(out, l.expression, false);
            } else if (is_control_word(l.kind)) {
                out += l.kind;
                if (l.kind != "ELSE" && l.kind != "ENDIF" && !l.expression.empty()) {
                    out += ' ';
                    escape_to(out, l.expression, false);
                }
            } else {
                escape_to(out, l.kind, true);
                out += " =";
                if (!l.expression.empty()) {
                    out += ' ';
                    escape_to(out, l.expression, false);
                }
            }
            out += '\n';
            if (l.kind == "IF" || l.kind == "ELSE") ++depth;
        }
        out += end_of_function;
        out += '\n';
    }
    return out;
}

std::optional<std::vector<udf_source_function>> read_udf_source(std::string_view text) {
    std::vector<udf_source_function> functions;
    const std::string parameters = parameter_list();
    bool versioned = false;
    udf_source_function* open = nullptr;
    while (!text.empty()) {
        const std::size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
        // A CR before the line feed is dropped, so text with CR LF line ends reads the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view body = trim_blanks(line);
        if (!versioned) {
            if (body.empty() || body.front() == '*') continue;
            if (body != first_line) return std::nullopt;
            versioned = true;
            continue;
        }
        if (!open) {
            if (body.empty() || body.front() == '*') continue;
            // The head has no "(" and the parameters start with one, so the two matches cannot
            // overlap and the length left for the name is never negative.
            if (!body.starts_with(head) || !body.ends_with(parameters)) return std::nullopt;
            auto name = unescape(trim_blanks(
                body.substr(head.size(), body.size() - head.size() - parameters.size())));
            if (!name) return std::nullopt;
            // The pointer into the vector stays valid while it is used, since another function is
            // added only after ENDFUNCTION has set it back to null.
            open = &functions.emplace_back();
            open->name = std::move(*name);
            continue;
        }
        if (body == end_of_function) {
            open = nullptr;
            continue;
        }
        udf_source_line l;
        // Blank lines are skipped between functions but refused inside one, where an empty text
        // line is written as "*".
        if (body.empty()) return std::nullopt;
        if (body.front() == '*') {
            auto t = unescape(trim_blanks(body.substr(1)));
            if (!t) return std::nullopt;
            l.expression = std::move(*t);
            open->lines.push_back(std::move(l));
            continue;
        }
        const std::size_t blank = body.find(' ');
        const std::string_view word = body.substr(0, blank);
        std::string_view rest =
            blank == std::string_view::npos ? std::string_view() : trim_blanks(body.substr(blank));
        auto kind = unescape(word);
        if (!kind || kind->empty()) return std::nullopt;
        // Control words take the rest of the line as their expression; any other kind needs "="
        // first. "FA = ARGUMENT1*0.2" splits into the kind FA and the expression ARGUMENT1*0.2.
        if (!is_control_word(word) || word != *kind) {
            if (!rest.starts_with('=')) return std::nullopt;
            rest = trim_blanks(rest.substr(1));
        }
        auto expression = unescape(rest);
        if (!expression) return std::nullopt;
        l.kind = std::move(*kind);
        l.expression = std::move(*expression);
        open->lines.push_back(std::move(l));
    }
    // A text that ends inside a function or has no version line gives nothing; a version line
    // alone gives an empty list.
    if (!versioned || open) return std::nullopt;
    return functions;
}

}  // namespace numora

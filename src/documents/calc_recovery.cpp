// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/calc_recovery.h"

#include <charconv>
#include <system_error>

#include "_hollin/HollinProc/atomic_file.h"
#include "documents/e_calculator_object.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

namespace {

// Keeps an unsaved calculation in a text file and brings it back at a later start. write_recovery
// takes a snapshot of the document with data_of and writes it through recovery_text;
// offer_recovery finds the newest such file, reads it with parse_recovery_text, asks the user and
// puts the data back into the document. Writer and parser share one format, a fixed first line
// followed by tab-separated records with a tag in front, so a change to one needs the same change
// in the other. The file name's prefix and extension are likewise shared by the writing and the
// searching side.
constexpr std::string_view first_line = "Numora unsaved calculation 1";
constexpr std::string_view file_prefix = "Unsaved_";
constexpr std::string_view file_extension = ".txt";

// Tabs and line breaks would end a field or a line.
std::string escaped(std::string_view s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
            // The backslash itself is doubled so that a typed backslash followed by "t" is not
            // read back as a tab.
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        // Any character other than t, n and r stands for itself, which is also how a doubled
        // backslash becomes a single one.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Always gives at least one field, an empty one for an empty line, so callers may read f[0]
// unchecked. Empty fields between tabs are kept. The views point into the line's text and must not
// outlive it.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        out.push_back(line.substr(start, tab - start));
    out.push_back(line.substr(start));
    return out;
}

// The shortest text that reads back as the same number.
std::string number(double v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

std::optional<double> number_of(std::string_view s) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field has to be a number: "12x" and an empty field are refused.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

calc_recovery_data data_of(const e_calculator_object& document) {
    calc_recovery_data d;
    d.ident = document.Calculation.Ident();
    d.stored = !document.ThisIs_Blank;
    d.name = std::string(trim_trailing(document.Name_.Value));
    d.style = document.Cb_Style;
    d.lines = document.Calculation.lines();
    return d;
}

}  // namespace

// The break comes before each record, as the first line is written without one, and a last break
// closes the file. Texts that the user can type go through escaped(), so one record always stays
// on one line.
std::string recovery_text(const calc_recovery_data& data) {
    std::string out(first_line);
    out += "\nIDENT\t" + escaped(data.ident);
    out += "\nSTORED\t" + std::string(data.stored ? "1" : "0");
    out += "\nNAME\t" + escaped(data.name);
    out += "\nSTYLE\t" + std::to_string(data.style);
    for (const line_record& l : data.lines) {
        out += "\nLINE\t" + escaped(l.VARIABLE) + "\t" + escaped(l.EXPRESSION) + "\t" +
               escaped(l.COMMENTS);
        for (const double v : l.VALUE) out += "\t" + number(v);
    }
    out += "\n";
    return out;
}

// Strict on purpose of the format: an unknown tag, a wrong number of fields or an unreadable
// number refuses the whole text, and only empty lines are passed over. A record that is absent
// leaves its member at the default.
std::optional<calc_recovery_data> parse_recovery_text(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // A last line without a closing break still counts.
    if (start < text.size()) lines.push_back(text.substr(start));
    if (lines.empty() || lines.front() != first_line) return std::nullopt;

    calc_recovery_data d;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> f = fields(lines[i]);
        if (f[0] == "IDENT" && f.size() == 2) {
            d.ident = unescaped(f[1]);
        } else if (f[0] == "STORED" && f.size() == 2) {
            d.stored = f[1] == "1";
        } else if (f[0] == "NAME" && f.size() == 2) {
            d.name = unescaped(f[1]);
        } else if (f[0] == "STYLE" && f.size() == 2) {
            const auto n = number_of(f[1]);
            if (!n) return std::nullopt;
            d.style = static_cast<int>(*n);
        } else if (f[0] == "LINE" && f.size() == 9) {
            line_record l;
            l.VARIABLE = unescaped(f[1]);
            l.EXPRESSION = unescaped(f[2]);
            l.COMMENTS = unescaped(f[3]);
            for (std::size_t k = 0; k < l.VALUE.size(); ++k) {
                const auto v = number_of(f[4 + k]);
                if (!v) return std::nullopt;
                l.VALUE[k] = *v;
            }
            d.lines.push_back(std::move(l));
        } else if (!lines[i].empty()) {
            return std::nullopt;
        }
    }
    return d;
}

// A name of blanks only counts as no name.
std::string recovery_question(const calc_recovery_data& data) {
    const std::string what = trimmed(data.name).empty()
                                 ? std::string("A calculation without a name")
                                 : "The calculation \"" + trimmed(data.name) + "\"";
    return what + " was not saved when Numora ended. Restore it ?";
}

// The hook runs before Modified is read, so a change it makes to the document counts in the
// answer.
bool calc_recovery::has_unsaved_changes() const {
    if (before_asking_) before_asking_();
    return document_.Modified;
}

save_changes_answer calc_recovery::ask_to_save() {
    return document_.Ask_Save_Changes();
}

// For the Identifier "A1" this gives "Unsaved_A1.txt"; writing the same calculation again replaces
// its earlier file.
std::string calc_recovery::recovery_file_name() const {
    return std::string(file_prefix) + trimmed(document_.Calculation.Ident()) +
           std::string(file_extension);
}

bool calc_recovery::write_recovery(const std::filesystem::path& file) const {
    // An empty return from the writer is taken as success.
    return write_file_replacing(file.string(), recovery_text(data_of(document_))).empty();
}

std::optional<std::filesystem::path> newest_recovery_file(
    const std::vector<std::filesystem::path>& folders) {
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newest_time{};
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        // The error_code forms keep a missing or unreadable folder from throwing; its scan just
        // ends and the next folder is tried.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!name.starts_with(file_prefix) || !name.ends_with(file_extension)) continue;
            std::error_code time_ec;
            const auto time = it->last_write_time(time_ec);
            // Skips folders that happen to bear such a name and files whose time cannot be read.
            if (time_ec || !it->is_regular_file(time_ec)) continue;
            // On equal times the file found first stays.
            if (!newest || time > newest_time) {
                newest = it->path();
                newest_time = time;
            }
        }
    }
    return newest;
}

// Handles one file per call, the newest. True means that the document now holds the recovered
// calculation; false covers no file, an unreadable one and a refusal.
bool offer_recovery(e_calculator_object& document, prompter& p,
                    const std::vector<std::filesystem::path>& folders) {
    const auto file = newest_recovery_file(folders);
    if (!file) return false;
    const auto text = read_whole_file(file->string());
    const auto data = text ? parse_recovery_text(*text) : std::nullopt;
    std::error_code ignored;
    if (!data) {
        // Not one of ours, or cut short: left alone, never offered again.
        std::filesystem::rename(*file, file->string() + ".bad", ignored);
        return false;
    }
    const bool restore = p.ask_yes_no(recovery_question(*data), "Confirm !");
    if (restore) {
        const int styles = static_cast<int>(document.Cb_Style_List.size());
        // Styles count from 1: with three in the list, 1 to 3 are kept, and 0 or 4 falls back to
        // default_style.
        const int style = data->style >= 1 && data->style <= styles ? data->style : default_style;
        // A stored calculation comes back over its stored header, so that
        // saving it replaces the stored version.
        if (!(data->stored && document.Load(data->ident))) document.ThisIs_Blank = true;
        if (style != document.Cb_Style) {
            document.Cb_Style = style;
            document.Set_Style(style);
        }
        // Has to follow Load, so that the recovered lines and name replace the stored ones and not
        // the other way round.
        document.Calculation.assign_lines(data->lines);
        // The user goes on where the calculation ends.
        if (document.Calculation.size() > 0)
            document.Calculation.set_current(document.Calculation.size() - 1);
        document.Calculation.calc_line();
        document.Name_.Value = data->name;
        // The recovered state is not in the tables yet and its file is about to go, so the
        // document must count as changed.
        document.Set_Modified();
    }
    // The file goes after either answer, so a refused calculation is not offered again.
    std::filesystem::remove(*file, ignored);
    return restore;
}

}  // namespace numora

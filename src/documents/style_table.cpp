// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/style_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

constexpr std::string_view default_style_name = "Numora (Default style. Do not change!)";
constexpr std::string_view calorie_style_name =
    "Calorie calculator (Default style. Do not change!)";
// Only whether the cell is empty counts when changes_of reads it back; the word itself is not
// compared.
constexpr std::string_view raised_flag = "true";

// The fields of the nine columns in field order: caption, position, flag.
struct column_fields {
    const char* caption;
    const char* position;
    // A true value in this field hides the column, although the field names below speak of
    // visibility.
    const char* hidden;
};
// The order fixes where each column's three cells lie in a style_row, and row_of and changes_of
// both count on it. The names are looked up as spelled, VISIBL in the first four columns and
// VISIBLE in the last five.
constexpr column_fields style_columns[sheet_column_count] = {
    {"VAR_NAME", "VAR_ORDER", "VAR_VISIBL"}, {"EXP_NAME", "EXP_ORDER", "EXP_VISIBL"},
    {"RES_NAME", "RES_ORDER", "RES_VISIBL"}, {"COM_NAME", "COM_ORDER", "COM_VISIBL"},
    {"V1_NAME", "V1_ORDER", "V1_VISIBLE"},   {"V2_NAME", "V2_ORDER", "V2_VISIBLE"},
    {"V3_NAME", "V3_ORDER", "V3_VISIBLE"},   {"V4_NAME", "V4_ORDER", "V4_VISIBLE"},
    {"V5_NAME", "V5_ORDER", "V5_VISIBLE"},
};

// Padding at the end does not count, but case does.
bool same_ident(std::string_view a, std::string_view b) {
    return trim_trailing(a) == trim_trailing(b);
}

value text(std::string_view s) {
    return value::of_text(std::string(s));
}

bool is_builtin(std::string_view ident) {
    const std::string id = to_upper_ascii(trimmed(ident));
    return id == default_style_ident || id == calorie_style_ident;
}

// A position as a whole number; nothing written for an empty or zero one.
std::string position_cell(const value& v) {
    // Anything that is not a finite number, an empty value included, gives an empty cell.
    if (!v.is_number() || !std::isfinite(v.number)) return {};
    const double n = std::trunc(v.number);
    // The fraction is already gone, so 0.4 counts as zero and 3.7 as 3. The upper bound keeps the
    // cast below within range.
    if (n == 0 || std::fabs(n) > 1e9) return {};
    return std::to_string(static_cast<long long>(n));
}

// Lays a record out as IDENT, CODE and NAME in cells 0 to 2, then three cells for each column: the
// caption at 3 + 3c, the position at 4 + 3c and the flag at 5 + 3c. The third column, c = 2, thus
// takes cells 9 to 11.
style_row row_of(const row& r) {
    style_row cells{};
    cells[0] = std::string(trim_trailing(r.text("IDENT")));
    cells[1] = std::string(trim_trailing(r.text("CODE")));
    cells[2] = trimmed(r.text("NAME"));
    for (std::size_t c = 0; c < std::size(style_columns); ++c) {
        const column_fields& f = style_columns[c];
        cells[3 + 3 * c] = trimmed(r.text(f.caption));
        cells[4 + 3 * c] = position_cell(r.get(f.position));
        if (r.logical(f.hidden)) cells[5 + 3 * c] = std::string(raised_flag);
    }
    return cells;
}

// The whole text must be a number. An empty text, "12a", a leading blank or a number too large
// gives 0, so callers trim padded texts first.
std::int64_t whole_number(std::string_view s) {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && end == s.data() + s.size() ? n : 0;
}

}  // namespace

// The number is the row's place in this list plus first_user_style, so it holds only for the list
// it was found in. The first row with a matching cell wins, and a blank identifier finds nothing.
std::optional<int> user_style_number(const std::vector<style_row>& styles, std::string_view ident) {
    if (trim_blanks(ident).empty()) return std::nullopt;
    for (std::size_t r = 0; r < styles.size(); ++r)
        for (const std::string& cell : styles[r])
            if (!cell.empty() && same_ident(cell, ident))
                return static_cast<int>(r) + first_user_style;
    return std::nullopt;
}

// The built-in identifiers are compared without regard to case and need no row, as read leaves
// them out of its list. An identifier that is not found, such as that of a deleted style, falls
// back to the default style.
int style_number_of(std::string_view ident, const std::vector<style_row>& styles) {
    const std::string id = to_upper_ascii(trimmed(ident));
    if (id == calorie_style_ident) return calorie_style;
    if (id != default_style_ident) {
        if (const auto n = user_style_number(styles, ident)) return *n;
    }
    return default_style;
}

style_changes changes_of(const style_row& row) {
    style_changes changes;
    for (std::size_t c = 0; c < changes.size(); ++c) {
        changes[c].caption = row[3 + 3 * c];
        const std::int64_t p = whole_number(row[4 + 3 * c]);
        // A position outside 1 to sheet_column_count becomes 0, as an empty cell does, so a stored
        // 12 or -2 goes no further.
        changes[c].position = p >= 1 && p <= sheet_column_count ? static_cast<int>(p) : 0;
        changes[c].hidden = !row[5 + 3 * c].empty();
    }
    return changes;
}

style_table::style_table(es_form_data& form) : form_(form) {}

// Adds a built-in style that is missing, and gives one that is there its CODE and NAME again,
// leaving its column fields alone. It opens no transaction of its own; read calls it inside one,
// so that looking and inserting are one step.
status style_table::write_builtin(database& db, const std::string& table) {
    for (const auto& [ident, name] : {std::pair{default_style_ident, default_style_name},
                                      std::pair{calorie_style_ident, calorie_style_name}}) {
        auto found = db.first(query(table).with_rowid().where_equal("IDENT", text(ident)));
        if (!found) return found.error();
        if (!found.value()) {
            auto added = db.insert(table, {{"IDENT", text(ident)}, {"NAME", text(name)}});
            if (!added) return added.error();
            continue;
        }
        if (auto s = db.update(table, found.value()->rowid(),
                               {{"CODE", value::of_text("")}, {"NAME", text(name)}});
            !s)
            return s;
    }
    return {};
}

// After Use succeeds, failures are gathered in s instead of returned at once, so that every path
// reaches Close. The error is reported after that, and the caller gets nothing rather than a
// partial list.
std::optional<std::vector<style_row>> style_table::read() {
    if (!form_.Use(tables::numora_styles)) return std::nullopt;
    database* db = form_.session().database_of(tables::numora_styles);
    const std::string table = form_.session().table_of(tables::numora_styles);
    std::vector<style_row> styles;
    status s;
    if (auto tx = db->begin_immediate()) {
        s = write_builtin(*db, table);
        if (s) s = tx.value().commit();
    } else {
        s = tx.error();
    }
    if (s) {
        // The order decides the style numbers, since user_style_number counts rows; rowid settles
        // equal codes.
        if (auto rows = db->fetch(query(table).order_by("CODE").order_by_rowid())) {
            for (const row& r : rows.value())
                if (!trim_blanks(r.text("NAME")).empty() && !is_builtin(r.text("IDENT")))
                    styles.push_back(row_of(r));
        } else {
            s = rows.error();
        }
    }
    form_.Close(tables::numora_styles);
    if (!s) {
        form_.session().report(s.error(), "Read_Styles");
        return std::nullopt;
    }
    return styles;
}

// The new code is one above the highest in use: codes 1, 2 and 7 give 8, and gaps are not filled.
// Blank or non-numeric codes count as 0, so the first style gets 1.
result<std::int64_t> style_table::append_new(database& db, const std::string& table) {
    auto codes = db.fetch(query(table).column("CODE"));
    if (!codes) return codes.error();
    std::int64_t highest = 0;
    // Codes are stored right-aligned, and whole_number would read their leading blanks as no
    // number.
    for (const row& r : codes.value())
        highest = std::max(highest, whole_number(trim_blanks(r.text("CODE"))));
    return db.insert(table,
                     {{"IDENT", value::of_text(new_identifier())},
                      {"CODE", value::of_text(right_aligned_code(std::to_string(highest + 1)))},
                      {"NAME", value::of_text("New")}});
}

}  // namespace numora

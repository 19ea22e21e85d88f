// SPDX-License-Identifier: GPL-3.0-or-later
// Fields, index tags and tables as the schema declares them and as the table
// store reads them back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora::tablestore {

// The kinds of field a table holds, and how each is kept in SQLite:
//
//   character  CHAR(w)       text, at most w characters, COLLATE RTRIM
//   numeric    NUMERIC(w,d)  a number rounded half away from zero to d decimals
//   integer    INTEGER       a whole number
//   logical    LOGICAL       0 or 1
//   date       DATE          'YYYY-MM-DD', NULL for the empty date
//   datetime   DATETIME      'YYYY-MM-DD HH:MM:SS', NULL for none
//   memo       TEXT          text of any length, COLLATE RTRIM
//
// Character and memo fields keep leading blanks and are stored without
// trailing blanks; their RTRIM collation makes every comparison, index,
// grouping and ordering ignore trailing blanks, so "AB" equals "AB  " but
// never "ABC". Read a character field back at its full width with
// pad_to_width where a caller needs the blanks of a fixed-width field.
enum class field_type { character, numeric, integer, logical, date, datetime, memo };

struct field_def {
    std::string name;
    field_type type = field_type::character;
    int width = 0;     // characters for character fields, digits with sign and point for numeric
    int decimals = 0;  // numeric only
};

// A named index. `key` is one field name or several separated by commas.
struct index_def {
    std::string tag;
    std::string key;
};

struct table_def {
    std::string name;
    std::vector<field_def> fields;
    std::vector<index_def> indexes;

    const field_def* field(std::string_view name) const;
};

// Shorthands for schema tables.
inline field_def char_field(std::string name, int width) {
    return {std::move(name), field_type::character, width, 0};
}
inline field_def numeric_field(std::string name, int width, int decimals = 0) {
    return {std::move(name), field_type::numeric, width, decimals};
}
inline field_def integer_field(std::string name) {
    return {std::move(name), field_type::integer, 0, 0};
}
inline field_def logical_field(std::string name) {
    return {std::move(name), field_type::logical, 1, 0};
}
inline field_def date_field(std::string name) {
    return {std::move(name), field_type::date, 8, 0};
}
inline field_def datetime_field(std::string name) {
    return {std::move(name), field_type::datetime, 8, 0};
}
inline field_def memo_field(std::string name) {
    return {std::move(name), field_type::memo, 0, 0};
}

// "CHAR(30)", "NUMERIC(20,7)", "LOGICAL", ...
std::string declared_type(const field_def& f);
// The field read back from its declared type; nothing for a type the table
// store does not write.
std::optional<field_def> parse_declared_type(std::string name, std::string_view declared);

// A number as a numeric(width, decimals) field holds it: rounded half away
// from zero to `decimals` places. Nothing when it does not fit: more integer
// digits than width - decimals - 1 (width - 1 without decimals), one fewer
// with a minus sign, or not finite.
std::optional<double> numeric_fit(double v, int width, int decimals);

// The number of characters (UTF-8 code points) of a text.
std::size_t text_length(std::string_view s);
// The text padded with blanks on the right to `width` characters.
std::string pad_to_width(std::string_view s, int width);

// Names of tables, fields and tags: ASCII letters, digits and underscores,
// not beginning with a digit.
bool is_plain_name(std::string_view name);
// The identifier between double quotes, ready for SQL text.
std::string quote_identifier(std::string_view name);
bool same_name(std::string_view a, std::string_view b);

}  // namespace numora::tablestore

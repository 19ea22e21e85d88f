// SPDX-License-Identifier: GPL-3.0-or-later
// One condition of the query window: a field of the searched table, a check
// box that turns the condition on, the operation "=" (inside the bounds) or
// "<>" (outside them), and the bounds the user gives. Each kind adds its
// part to the combined condition and to the condition in words. Bounds are
// always values of the field's type, bound as parameters by the table store:
// nothing a person types can change what the query does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tablestore/query.h"

namespace numora {

class program_registry;

// The combined condition as the table store runs it: the groups are joined
// with AND, the conditions of one group with OR.
using filter_groups = std::vector<std::vector<tablestore::condition>>;

// The combined condition and the same in words.
struct filter_expression {
    static constexpr std::string_view words_separator = "***and***";

    filter_groups conditions;
    std::string words;

    bool empty() const { return conditions.empty(); }
    // A group that must hold: one condition, or several of which one must.
    void all_of(tablestore::condition c) { conditions.push_back({std::move(c)}); }
    void any_of(std::vector<tablestore::condition> group);
    // Words of one more part: the separator first when there are words.
    void add_words(std::string_view part);
};

enum class filter_kind { numeric, text, code, logical, date, link, substring };

class e_filter_condition {
public:
    // "=" keeps what lies inside the bounds (or equals the value), "<>" what
    // lies outside them.
    enum class operation { equal, not_equal };
    static constexpr std::string_view operation_texts[] = {"=", "<>"};

    virtual ~e_filter_condition() = default;
    virtual filter_kind kind() const = 0;

    std::string Field;  // upper case
    std::string Table;  // the table's name or alias as it was opened
    char Type = 'C';    // C text, N number, L logical, D date, M memo
    int Lenght = 0;     // the field's width
    int Decimal = 0;
    std::string Caption;  // the field's name, in the words
    // On the check box: the field's caption in the dictionary of fields, or
    // its name when it has none there.
    std::string Label;
    std::string InputMask;  // "XXX" for a text of 3, "9999.99" for numeric(7,2)
    bool On = false;        // the check box Code_Label is ticked
    operation CMP_Operation = operation::equal;

    // Adds the condition's part when it is on: nothing when it is off.
    void make_filter_expression(filter_expression& into);
    // Turns the condition off; what was typed stays.
    virtual void clear_condition() { On = false; }

    // The controls beside the check box are enabled only while the condition
    // is on; in a collapsed area a condition that is off shows only its check
    // box row.
    bool value_controls_enabled() const { return On; }
    bool shows_value_controls(bool collapsed) const { return On || !collapsed; }

    // --- remembered settings ----------------------------------------------------
    // One value per condition, named {mask}_{FIELD}_{TABLE}: a text that
    // holds the check box, the operation and the bounds.
    std::string memvar(std::string_view mask) const;
    void Preferences_declare_memvars(program_registry& registry, std::string_view mask) const;
    void Preferences_store_to_memvar(program_registry& registry, std::string_view mask) const;
    // A stored value that cannot be read leaves the condition as it is.
    void Preferences_load_from_memvar(const program_registry& registry, std::string_view mask);

    // The settings as the remembered text holds them, and back; false, with
    // nothing changed, for a text that is not one of this kind.
    std::string settings_text() const;
    bool take_settings_text(std::string_view text);

protected:
    // The kind's own part; called only while the condition is on.
    virtual void add_part(filter_expression& into) = 0;
    // The kind's bounds, each a piece of the remembered text.
    virtual std::vector<std::string> bound_settings() const = 0;
    virtual bool take_bound_settings(const std::vector<std::string>& pieces) = 0;

    const std::string& operation_text() const;
    bool inside() const { return CMP_Operation == operation::equal; }
};

// --- helpers the kinds share ---------------------------------------------------------

// A number as a numeric field of that width and decimals writes it, trimmed:
// 10 with 2 decimals is "10.00".
std::string number_words(double n, int decimals);
// A number rounded as a numeric field of that width and decimals holds it;
// the number itself when it does not fit.
double number_bound(double n, int width, int decimals);
// The date as the program writes dates for people: month/day/four-digit
// year; an empty text for the empty date.
std::string date_words(const value& date);
// A date typed as month/day/four-digit year; blanks and separators alone are
// the empty date (the empty value). Nothing for a text that is no date.
std::optional<value> date_from_words(std::string_view text);

// Pieces of a remembered text, and the text of pieces: "|" between pieces,
// "%" and "|" inside them written as %XX.
std::string join_settings(const std::vector<std::string>& pieces);
std::optional<std::vector<std::string>> split_settings(std::string_view text);

}  // namespace numora

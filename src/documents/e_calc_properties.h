// SPDX-License-Identifier: GPL-3.0-or-later
// The properties dialog of a calculation: theme, group, plan or report,
// income or expenses, date and code, by which the explorer files it. The
// calculation document makes it once and keeps it hidden between uses; the
// values live here while the calculation is open, and storing reads them
// from here. Shown for viewing ("Close") or for storing ("Save calculation",
// "Cancel").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "_hollin/es_documents/es_doc_textbox.h"
#include "platform/evaluator/civil_date.h"

namespace numora {

class e_calculator_object;

// The six values of a calculation header that the dialog holds.
struct calc_properties {
    std::string THEME;  // Identifier of a themes record, or empty
    std::string GROUP;  // Identifier of a groups record, or empty
    int PLAN = 3;       // 1 Plan, 2 Report, 3 Other
    int INCOME = 3;     // 1 Income, 2 Expenses, 3 Other
    std::optional<civil_date> DATE;
    std::string CODE;  // right-aligned in 10 characters, or empty

    friend bool operator==(const calc_properties&, const calc_properties&) = default;
};

// Why a set of values cannot be stored; nothing when they can.
std::optional<std::string> check_properties(const calc_properties& p);

class e_calc_properties {
public:
    static constexpr std::string_view caption = "Calculation properties";
    static constexpr std::string_view help_topic =
        "Number, date and analitical properties of the calculation";
    static constexpr int code_width = 10;

    enum class state { viewing, storing };

    // The date starts as the day the dialog is made.
    e_calc_properties(e_calculator_object& parent, civil_date today);

    e_calculator_object& PForm() { return parent_; }

    // --- the controls ------------------------------------------------------
    std::string Theme;  // the lookup controls' values
    std::string Group;
    es_doc_optiongroup Plan_Report;
    es_doc_optiongroup Inc_Exp;
    es_doc_textbox Code;
    std::optional<civil_date> Date;

    // The values as they stand, and putting values in without any change
    // being reported (a load, the calorie layout).
    calc_properties values() const;
    void set_values(const calc_properties& p);

    // --- changes by the user -------------------------------------------------
    // Every accepted change marks the calculation changed.
    void Change_Event();
    // A lookup control's choice; an unchanged value reports nothing.
    void choose_theme(std::string ident);
    void choose_group(std::string ident);
    // A click on an option: 1, 2 or 3.
    void choose_plan(int option) { Plan_Report.choose(option); }
    void choose_income(int option) { Inc_Exp.choose(option); }
    // A date left in the date box. An invalid date is refused with a
    // message and the old date stays; true when accepted.
    bool leave_date(std::optional<civil_date> date);

    // --- states and buttons ---------------------------------------------------
    state State() const { return state_; }
    bool visible() const { return visible_; }
    bool close_shown() const { return state_ == state::viewing; }
    bool save_shown() const { return state_ == state::storing; }
    bool cancel_shown() const { return state_ == state::storing; }

    // The document shows the dialog in one of the two states.
    void show(state s);
    // "Save calculation": stores through the document; on success the
    // calculation is unchanged, the buttons are back in the viewing state
    // and the dialog is hidden. A failed store leaves it open for storing.
    bool CM_Save();
    // "Cancel": back to viewing, hidden; nothing is stored.
    void CM_Cancel();
    // "Close": hidden.
    void CM_Close();
    // The close box only hides the dialog; in the storing state it stores
    // nothing, as "Cancel".
    void close_box();
    // The document got the focus while the dialog was still visible.
    void document_got_focus();

private:
    e_calculator_object& parent_;
    state state_ = state::viewing;
    bool visible_ = false;
};

}  // namespace numora

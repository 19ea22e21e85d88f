// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/e_calc_properties.h"

#include "documents/e_calculator_object.h"
#include "platform/desktop/prompter.h"
#include "sheet/line_record.h"

namespace numora {

// Checks the header values of a calculation and moves them between the dialog's controls and a
// calc_properties record. Changes by the user reach the document through Change_Event, while
// set_values writes the controls directly and reports nothing. The dialog writes no table itself:
// CM_Save asks the document to store and hides the dialog only when that succeeds. The remaining
// buttons and the focus handler only change state_ and visible_.
std::optional<std::string> check_properties(const calc_properties& p) {
    if (p.PLAN < 1 || p.PLAN > 3) return "Plan or report must be 1, 2 or 3 !";
    if (p.INCOME < 1 || p.INCOME > 3) return "Income or expenses must be 1, 2 or 3 !";
    if (p.DATE && !is_valid_date(*p.DATE))
        return "The date of the calculation is not a valid date !";
    // Outer blanks do not count, so a code already padded to 10 characters passes.
    if (trim_blanks(p.CODE).size() > e_calc_properties::code_width)
        return "The code of the calculation is longer than 10 characters !";
    if (trim_trailing(p.THEME).size() > 10 || trim_trailing(p.GROUP).size() > 10)
        return "The theme or the group of the calculation is not a valid identifier !";
    return std::nullopt;
}

e_calc_properties::e_calc_properties(e_calculator_object& parent, civil_date today)
    : Date(today), parent_(parent) {
    // Value and Last_Value are set together, so the starting option does not look like an edit.
    Plan_Report.Value = Plan_Report.Last_Value = 3;
    Inc_Exp.Value = Inc_Exp.Last_Value = 3;
    Code.Pad_Left = code_width;
    // The handlers capture this, so the dialog must stay at one address; a copy's handlers would
    // still act on the original.
    auto changed = [this](auto&) { Change_Event(); };
    Plan_Report.Change_Event = changed;
    Inc_Exp.Change_Event = changed;
    Code.Change_Event = changed;
    Code.Check_Value = [this](es_doc_textbox& box) {
        if (trim_blanks(box.Value).size() <= code_width) return true;
        parent_.messages().warning("The code of the calculation is longer than 10 characters !",
                                   "Sorry !");
        return false;
    };
}

calc_properties e_calc_properties::values() const {
    calc_properties p;
    p.THEME = Theme;
    p.GROUP = Group;
    p.PLAN = Plan_Report.Value;
    p.INCOME = Inc_Exp.Value;
    p.DATE = Date;
    // A blank code stays empty instead of becoming ten blanks; "12" becomes eight blanks and "12".
    p.CODE = trim_blanks(Code.Value).empty() ? std::string() : pad_value(Code.Value, code_width, 0);
    return p;
}

void e_calc_properties::set_values(const calc_properties& p) {
    Theme = p.THEME;
    Group = p.GROUP;
    Plan_Report.Value = Plan_Report.Last_Value = p.PLAN;
    Inc_Exp.Value = Inc_Exp.Last_Value = p.INCOME;
    Date = p.DATE;
    Code.Value = Code.Last_Value =
        trim_blanks(p.CODE).empty() ? std::string() : pad_value(p.CODE, code_width, 0);
}

void e_calc_properties::Change_Event() {
    parent_.Set_Modified();
}

void e_calc_properties::choose_theme(std::string ident) {
    // Trailing blanks are ignored, so the same identifier padded to a field's width is not a
    // change.
    if (trim_trailing(ident) == trim_trailing(Theme)) return;
    Theme = std::move(ident);
    Change_Event();
}

void e_calc_properties::choose_group(std::string ident) {
    if (trim_trailing(ident) == trim_trailing(Group)) return;
    Group = std::move(ident);
    Change_Event();
}

bool e_calc_properties::leave_date(std::optional<civil_date> date) {
    // No date at all is accepted; only a date that is present is checked.
    if (date && !is_valid_date(*date)) {
        parent_.messages().warning("The date of the calculation is not a valid date !", "Sorry !");
        return false;
    }
    if (date == Date) return true;
    Date = date;
    Change_Event();
    return true;
}

void e_calc_properties::show(state s) {
    state_ = s;
    visible_ = true;
}

bool e_calc_properties::CM_Save() {
    // The document is told of the store only after it succeeded; on failure both state_ and
    // visible_ stay untouched.
    if (!parent_.Store()) return false;  // stays open for storing
    parent_.properties_stored();
    state_ = state::viewing;
    visible_ = false;
    return true;
}

void e_calc_properties::CM_Cancel() {
    state_ = state::viewing;
    visible_ = false;
}

// Leaves state_ alone, since this button is shown only in the viewing state.
void e_calc_properties::CM_Close() {
    visible_ = false;
}

void e_calc_properties::close_box() {
    state_ = state::viewing;
    visible_ = false;
}

void e_calc_properties::document_got_focus() {
    state_ = state::viewing;
    visible_ = false;
}

}  // namespace numora

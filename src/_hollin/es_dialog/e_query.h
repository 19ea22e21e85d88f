// SPDX-License-Identifier: GPL-3.0-or-later
// The query: one table searched by the conditions of its conditions area,
// the records found copied into a result table, and the record the user
// picks there handed to the caller through its PForm.
//
// How a caller uses one (through the window ES_Query):
//
//   e_query& q = form.Query();
//   q.initquery("numora_headers", "V123");  // the table, the result's name
//   q.PForm = &document;                    // document.set_found("V123") on "Ok"
//   q.Save = true;                          // "Ok" and "Close" only hide the window
//
// The searched table is opened through the window's Use in the caller's
// data session; the result is a temporary table of that session under
// Alias, which set_found reads the chosen record from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "_hollin/es_dialog/e_filter_condition.h"
#include "_hollin/es_dialog/e_filter_scroll_container.h"

namespace numora {

class es_data_session;
class es_form_data;
class es_pform;

class e_query {
public:
    static constexpr std::string_view selection_message = "Data selection";
    static constexpr std::string_view words_title = "Condition";
    static constexpr std::string_view clear_question = "Clear conditions ?";
    static constexpr std::string_view clear_title = "Confirm !";

    explicit e_query(es_form_data& form);
    ~e_query();
    e_query(const e_query&) = delete;
    e_query& operator=(const e_query&) = delete;

    std::string Table;  // the searched table, open under its own name
    std::string Alias;  // the result table
    bool Used = false;  // the caller named the result: it stays open after the window
    // The caller's extra condition, added to every selection.
    filter_groups Filter_Clauses;
    // A selection without any condition finds every record.
    bool Full_Selection = false;
    // Finishing only hides the window, which keeps its conditions and result.
    bool Save = false;
    es_pform* PForm = nullptr;
    // True after a choice, false after "Close".
    bool RetValue = false;

    e_filter_scroll_container& Where() { return where_; }
    const e_filter_scroll_container& Where() const { return where_; }

    // Takes the result's name (a new unique one when none is given), opens
    // the table when it is not open and builds its conditions, all off.
    // False when the table cannot be opened or its conditions not built.
    bool initquery(std::string_view table, std::string_view result_name = {},
                   filter_groups extra_filter = {});

    // "Select": combines the conditions and copies every record that meets
    // them (and the extra condition) into the result, replacing the last
    // one, while "Data selection" shows; the result stands on its first
    // record. False, doing nothing, when no condition is on and neither an
    // extra condition nor Full_Selection allows that, or when the selection
    // fails (the error has been reported).
    bool select();

    // Whether the result is open, and whether it stands on a record ("Ok"
    // is enabled exactly then).
    bool result_open() const;
    bool result_positioned() const;
    // Moves the result to the record of that rowid (none: to no record).
    void set_result_current(std::optional<std::int64_t> rowid);

    // What the window does after "Ok" or "Close".
    enum class finish { stay, hide, close };
    // "Ok": nothing without a current result record; otherwise set_found of
    // PForm with the result's name, RetValue true, and the window hides
    // (Save) or closes.
    finish choice();
    // "Close": RetValue false; hides or closes as after a choice.
    finish cancel();
    // The window's close box: closes, except that with Save it only hides.
    finish close_box() const { return Save ? finish::hide : finish::close; }

    // "Show condition in words": the words of the conditions that are on,
    // in the message box "Condition" (empty when none is on).
    std::string condition_words();
    void show_condition_words();
    // "Clear condition": asks "Clear conditions ?" and on Yes turns every
    // condition off. True when they were cleared.
    bool clear_conditions();

    // Closes the result unless the caller named it.
    void release();

    // --- layout -------------------------------------------------------------------
    // The movable separator between the conditions and the result stays
    // between 50 and the container's height less 100 from the top.
    static int separator_top(int top, int container_height);
    // Dragging the separator to the mouse: the new top, or none when the
    // move is refused: higher than 50, or, moving down, leaving less than
    // 150 below it.
    static std::optional<int> separator_drag(int top, int mouse_top, int container_height);

    es_form_data& form() { return form_; }
    es_data_session& session();
    const es_data_session& session() const;

private:
    es_form_data& form_;
    e_filter_scroll_container where_;
};

}  // namespace numora

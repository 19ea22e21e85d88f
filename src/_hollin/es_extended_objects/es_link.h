// SPDX-License-Identifier: GPL-3.0-or-later
// The code/name lookup control: edits a field that holds the identifier of
// a record of a lookup table (themes, groups, ...) and shows that record's
// code and name. The user types a code (kept right-aligned in 10
// characters), types the beginning of a name and picks from the matches,
// chooses from the list of the lookup table, or searches with the query
// window. Every change of the chosen record raises the change event of the
// control's container.
//
// This is the control's state and rules; its widget (es_link_view) shows
// Code and Name in two boxes, calls the box events below, follows the
// control as its link_observer and answers its requests as its
// link_window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_dialog/es_pform.h"
#include "platform/observer.h"
#include "platform/tablestore/query.h"

namespace numora {

class es_data_session;
class es_form_data;
class link_window;

// What the widget of a lookup control follows.
class link_observer {
public:
    virtual ~link_observer() = default;
    // Code, Name or Value changed: the boxes show them again.
    virtual void values_changed() {}
    // The control raised its change event, to be passed on to its
    // container.
    virtual void change_event_raised() {}
};

class es_link : public es_pform {
public:
    // The one entry shown instead of the matches of a table too large to
    // search by name at every key.
    static constexpr std::string_view too_large_entry = "Find (Click here! Table too large!)";
    // At most this many names are offered.
    static constexpr std::size_t max_matches = 100;

    explicit es_link(es_form_data& form);
    ~es_link() override;
    es_link(const es_link&) = delete;
    es_link& operator=(const es_link&) = delete;

    // --- properties ------------------------------------------------------------
    std::string Value;  // the identifier of the chosen record
    std::string Child_Table;
    std::string
        Child_Alias;  // a new unique name (an identifier beginning with a letter) when empty
    bool Child_Used = false;  // the alias belongs to someone else: never closed here
    std::string Child_Key_Field = "IDENT";
    std::string Child_Code_Field = "CODE";
    std::string Child_Name_Field = "NAME";
    std::int64_t Child_Size = -1;  // records of the lookup table, counted once
    std::string Select_caption = "Select";
    bool ReadOnly = false;       // the list is opened read-only
    bool ControlSource = false;  // every new value goes at once into Alias.Field
    std::string Alias;
    std::string Field;
    std::string View;  // name of the query window's result
    // Extra conditions of the lookup by code.
    std::vector<tablestore::condition> Filter_Conditions;
    bool In_Document = false;
    std::string Last_Value, Last_Code, Last_Name;
    bool Match_Ok = false;
    // The input mask of the Code box; a code without one is right-aligned.
    std::string Code_InputMask;

    // What the two boxes show.
    std::string Code;
    std::string Name;

    // --- hooks for subclasses and owners ----------------------------------------------
    // Evaluated instead of the standard lookup by code; false rejects it.
    std::function<bool(es_link& link, std::string_view code)> Find_For_Code_Macro;
    // Run on every change event of a control that is not in a document.
    std::function<void(es_link& link)> Change_Event_Macro;

    virtual std::vector<tablestore::condition> Filter() { return Filter_Conditions; }
    // Extra conditions of the search by name.
    virtual std::vector<tablestore::condition> Where() { return {}; }
    virtual std::string Get_Child_Alias() { return Child_Alias; }
    virtual bool Child_Check_Code() { return true; }
    virtual void Set_child_current() {}
    virtual void Show_Buttons() {}
    virtual void Show_Status() {}

    // --- the widget ---------------------------------------------------------------------
    struct match {
        std::string key;
        std::string code;
        std::string name;
        bool current = false;
    };
    struct list_request {
        std::string caption;
        std::string alias;
        std::string key;
        bool read_only = true;
    };
    [[nodiscard]] subscription subscribe(link_observer& o) { return observers_.subscribe(o); }
    // May be empty (a control without a widget).
    void set_window(link_window* window) { window_ = window; }

    // --- operations ---------------------------------------------------------------------
    // True when the lookup table is open under Child_Alias (opened through
    // the form's Use when it was not).
    bool Child_open();
    // Code and name of the record whose key is Value, without a change
    // event; an unknown value shows an empty code and name.
    void Locate_Properties();
    // Takes key, code and name from the alias's current record; unless
    // loading, writes the bound field and raises the change event.
    void Set_Found(std::string_view alias, bool loading);
    void set_found(std::string_view alias) override { Set_Found(alias, false); }
    // "Select": the list of the lookup table.
    void Select();
    // "Find": the query window.
    void Find();
    // The lookup of a code: false when it is rejected (the focus stays in
    // the Code box). The user clicking elsewhere (mouse_down) lets the focus
    // go even when nothing was found.
    bool Find_For_Code(std::string_view code, bool mouse_down = false);

    // The matches of the Name box for its text and the text left of the
    // cursor; `too_large` asks for the one-entry menu instead. Nothing when
    // the box is empty.
    struct match_list {
        bool too_large = false;
        std::vector<match> matches;
    };
    match_list Show_Matches(std::string_view text, std::string_view left_of_cursor,
                            bool forced = false);
    // Takes a match of the last list shown.
    void Select_From_Popup(std::size_t position);
    const std::vector<match>& matches() const { return matches_; }

    void Blank();
    void Set_Control_Source(bool no_locate = false);
    void Update_Control_Source();
    // Exchange Value with the program-wide variable {prefix}{Field}.
    void Get_Value(std::string_view prefix = {});
    void Get_Blank(std::string_view prefix = {});
    void Set_Value(std::string_view prefix = {});

    // --- box events ------------------------------------------------------------------------
    void code_entered();
    // The Code box is left with the typed text; false keeps the focus there.
    bool code_left(std::string_view typed, bool mouse_down);
    // The Name box is entered with its text: remembers the choice and gives
    // the matches to show.
    match_list name_entered(std::string_view text);
    // The Name box is left; Esc (or no match picked) restores the choice.
    void name_left(bool escaped);

    void change_event();
    // Gives back the lookup alias when this control opened it, and closes
    // the query window's result.
    void Release();

    es_form_data& form() { return form_; }

private:
    void show();
    void take(const match& m);

    es_form_data& form_;
    link_window* window_ = nullptr;
    observer_list<link_observer> observers_;
    bool opened_child_ = false;
    bool released_ = false;
    std::vector<match> matches_;
};

// What a lookup control asks of its widget. Without one, "Select" and
// "Find" do nothing and of several records with the typed code the last
// one is taken.
class link_window {
public:
    virtual ~link_window() = default;
    // The shortcut menu of several records with the typed code: the entry
    // chosen, or none when the menu was closed without a choice.
    virtual std::optional<std::size_t> choose_match(const std::vector<es_link::match>& matches) = 0;
    // Opens the list of the lookup table with the control as PForm.
    virtual void open_list(const es_link::list_request& request) = 0;
    // Opens the query window on the lookup table.
    virtual void open_query() = 0;
};

}  // namespace numora

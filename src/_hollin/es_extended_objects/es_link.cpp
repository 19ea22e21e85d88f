// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/es_link.h"

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// A new unique identifier that can name an alias: an alias begins with a
// letter, so a leading digit d becomes the letter "A" + d.
std::string new_alias_name() {
    std::string id = new_identifier();
    if (!id.empty() && id[0] >= '0' && id[0] <= '9') id[0] = static_cast<char>('A' + (id[0] - '0'));
    return id;
}

// A value that is not text reads as an empty string, so keys, codes and names have to be text
// fields to be seen here.
std::string text_of(const row& r, std::string_view field) {
    const value& v = r.get(field);
    return v.is_text() ? v.text : std::string();
}

}  // namespace

// View gets a generated alias of its own. The form has to outlive the link, because the destructor
// closes aliases through it.
es_link::es_link(es_form_data& form) : View(new_alias_name()), form_(form) {}

es_link::~es_link() {
    Release();
}

// Gate for the lookups: opens Child_Table on first need, under a generated alias when none is set.
// opened_child_ is set only when the alias was opened here, so that Release leaves alone one that
// was already open.
bool es_link::Child_open() {
    if (trimmed(Child_Table).empty()) return false;
    if (trimmed(Child_Alias).empty()) Child_Alias = new_alias_name();
    if (form_.session().is_open(Child_Alias)) return true;
    if (!form_.Use(Child_Table, Child_Alias)) return false;
    opened_child_ = true;
    return true;
}

void es_link::show() {
    observers_.notify([](link_observer& o) { o.values_changed(); });
}

// Only the name loses its trailing blanks; key and code stay exactly as stored. Callers have to
// call show() themselves.
void es_link::take(const match& m) {
    Value = m.key;
    Code = m.code;
    Name = std::string(trim_trailing(m.name));
}

void es_link::Locate_Properties() {
    if (!Child_open()) return;
    es_data_session& s = form_.session();
    database* db = s.database_of(Child_Alias);
    auto* t = s.find_alias(Child_Alias);
    if (!db || !t) return;
    auto found =
        db->first(query(t->table).where_equal(Child_Key_Field, value::of_text(Value)).with_rowid());
    if (!found || !*found) {
        // A failed query is handled like a missing record: code and name are emptied, but Value
        // keeps the key that was looked up.
        Code.clear();
        Name.clear();
        show();
        return;
    }
    // Set_Found reads the alias's current record, so the found row has to become current first.
    t->current = (*found)->rowid();
    Set_Found(Child_Alias, true);
}

// Copies key, code and name from the alias's current record, and changes nothing when there is
// none. With loading set, the write to the control source and change_event are skipped, so showing
// a stored value does not count as a change.
void es_link::Set_Found(std::string_view alias, bool loading) {
    auto r = current_record(form_.session(), alias);
    if (!r) return;
    take({text_of(*r, Child_Key_Field), text_of(*r, Child_Code_Field),
          text_of(*r, Child_Name_Field)});
    show();
    if (!loading) {
        Update_Control_Source();
        change_event();
    }
}

void es_link::Select() {
    if (!Child_open() || !window_) return;
    window_->open_list({Select_caption, Child_Alias, Child_Key_Field, ReadOnly});
}

void es_link::Find() {
    if (!Child_open() || !window_) return;
    window_->open_query();
}

bool es_link::Find_For_Code(std::string_view code, bool mouse_down) {
    // The macro replaces the whole search, including the child table check and the warning, and
    // its answer is returned unchanged.
    if (Find_For_Code_Macro) return Find_For_Code_Macro(*this, code);
    if (!Child_open()) return false;
    es_data_session& s = form_.session();
    database* db = s.database_of(Child_Alias);
    const std::string table = s.table_of(Child_Alias);

    std::vector<match> found;
    bool failed = db == nullptr;
    if (db) {
        query q(table);
        q.columns({Child_Key_Field, Child_Code_Field, Child_Name_Field});
        q.where_equal(Child_Code_Field, value::of_text(std::string(code)));
        for (const condition& c : Filter()) q.where(c.field, c.op, c.operand);
        // A fixed order keeps the first and last match, which are used below as defaults, the same
        // from one search to the next.
        q.order_by_rowid();
        auto rows = db->fetch(q);
        if (!rows) {
            s.set_error(rows.error());
            failed = true;
        } else {
            for (const row& r : *rows)
                found.push_back({text_of(r, Child_Key_Field), text_of(r, Child_Code_Field),
                                 text_of(r, Child_Name_Field), false});
        }
    }
    if (failed || found.empty()) {
        // Puts back the code remembered in Last_Code; Value and Name have not been touched. A
        // search that failed, unlike one that found nothing, shows no warning here, and in both
        // cases the result is simply mouse_down.
        Code = Last_Code;
        show();
        if (!failed) s.messages().warning("Value not found !", "Error !");
        return mouse_down;
    }
    // Asked before anything is taken from the matches, so a refusal does not bring in the found
    // record.
    if (!Child_Check_Code()) return false;

    take(found.front());
    if (found.size() > 1) {
        matches_ = found;
        Set_child_current();
        // The choice is one of the entries shown: the box events that the
        // menu's event loop may pass on search the names into matches_.
        const std::vector<match> offered = matches_;
        std::optional<std::size_t> chosen;
        if (window_) chosen = window_->choose_match(offered);
        // Without a window, a choice or a valid position, the last entry is taken: of three
        // matches, the third.
        take(chosen && *chosen < offered.size() ? offered[*chosen] : offered.back());
    }
    show();
    Update_Control_Source();
    change_event();
    return true;
}

// Fills matches_ with at most max_matches hits and returns a copy, so a position in the returned
// list is the one Select_From_Popup expects. Clearing matches_ first means that no early return
// leaves entries of an older search to be picked.
es_link::match_list es_link::Show_Matches(std::string_view text, std::string_view left_of_cursor,
                                          bool forced) {
    matches_.clear();
    match_list out;
    if (trimmed(text).empty()) return out;
    if (!Child_open()) return out;
    es_data_session& s = form_.session();
    database* db = s.database_of(Get_Child_Alias());
    if (!db) return out;
    const std::string table = s.table_of(Get_Child_Alias());
    // A negative Child_Size means not counted yet. The count is kept for later searches, and a
    // failed count is kept as 0, which passes the size limits below.
    if (Child_Size < 0) {
        auto n = db->count(table);
        Child_Size = n ? *n : 0;
    }
    const value* mode_value = s.registry().find("Grid_Search_SFor");
    const bool by_substring = mode_value && mode_value->is_number() && mode_value->number == 2;
    // A table of 50000 rows is refused for a substring search but still searched by beginning;
    // above 100000 both are refused unless forced.
    if (!forced && ((by_substring && Child_Size > 30000) || Child_Size > 100000)) {
        out.too_large = true;
        return out;
    }

    // Text left of the cursor takes precedence over the whole text. It is put in upper case
    // because the names are compared in upper case below.
    std::string wanted = left_of_cursor.empty() ? trimmed(text) : std::string(left_of_cursor);
    wanted = to_upper_ascii(wanted);
    std::erase(wanted, '\'');
    if (wanted.empty()) return out;

    query q(table);
    q.columns({Child_Key_Field, Child_Code_Field, Child_Name_Field});
    if (!by_substring) {
        // The first character is narrowed to a range that an index on the
        // name serves: from the upper-case letter up to the one after the
        // lower-case letter (one character for a digit); the beginning is
        // then compared in upper case.
        const std::string low = wanted.substr(0, 1);
        std::string high = to_lower_ascii(low);
        high.back() = static_cast<char>(high.back() + 1);
        q.where(Child_Name_Field, compare::greater_equal, value::of_text(low));
        q.where(Child_Name_Field, compare::less, value::of_text(high));
    }
    for (const condition& c : Where()) q.where(c.field, c.op, c.operand);
    q.order_by(Child_Name_Field).order_by_rowid();
    auto cursor = db->select(q);
    if (!cursor) {
        s.set_error(cursor.error());
        return out;
    }
    // The limit counts hits, not rows read, so a rare substring may read the table to its end. A
    // cursor error ends the loop and keeps the hits found so far.
    while (matches_.size() < max_matches) {
        auto more = cursor->next();
        if (!more || !*more) break;
        const row& r = cursor->current();
        const std::string name = to_upper_ascii(text_of(r, Child_Name_Field));
        // rfind from position 0 can match only at the beginning. The test is needed after the
        // range too: in byte order, the range for M also admits names starting with N or a.
        const bool hit =
            by_substring ? name.find(wanted) != std::string::npos : name.rfind(wanted, 0) == 0;
        if (hit)
            matches_.push_back({text_of(r, Child_Key_Field), text_of(r, Child_Code_Field),
                                text_of(r, Child_Name_Field), false});
    }
    out.matches = matches_;
    return out;
}

// Match_Ok tells name_left to keep the choice. The change event is left to name_left, so the pick
// is stored and shown here but announced only when the box is left.
void es_link::Select_From_Popup(std::size_t position) {
    if (position >= matches_.size()) return;
    take(matches_[position]);
    Match_Ok = true;
    Update_Control_Source();
    matches_.clear();
    show();
}

// Empties the link and stores the empty key, but does not raise change_event.
void es_link::Blank() {
    Value.clear();
    Code.clear();
    Name.clear();
    Update_Control_Source();
    show();
}

// Stores the key alone, since Locate_Properties can find code and name again from it. Nothing is
// written before Set_Control_Source has run or while Alias has no current record.
void es_link::Update_Control_Source() {
    if (!ControlSource) return;
    es_data_session& s = form_.session();
    auto* t = s.find_alias(Alias);
    database* db = s.database_of(Alias);
    if (!t || !db || !t->current) return;
    if (auto st = db->update(t->table, *t->current, {{Field, value::of_text(Value)}}); !st)
        s.report(st.error(), "REPLACE");
}

// Without a current record Value stays as it was, yet ControlSource is still switched on, so later
// changes are written once there is a record.
void es_link::Set_Control_Source(bool no_locate) {
    if (auto r = current_record(form_.session(), Alias)) Value = text_of(*r, Field);
    ControlSource = true;
    if (!no_locate) Locate_Properties();
}

void es_link::Get_Value(std::string_view prefix) {
    form_.session().registry().set_text(std::string(prefix) + Field, Value);
}

void es_link::Get_Blank(std::string_view prefix) {
    form_.session().registry().set_text(std::string(prefix) + Field, std::string());
}

// Counterpart of Get_Value: with the prefix m_ and a Field of CITY, both use the variable m_CITY.
// A missing or non-text variable gives an empty key, which is then looked up like any other.
void es_link::Set_Value(std::string_view prefix) {
    const value* v = form_.session().registry().find(std::string(prefix) + Field);
    Value = v && v->is_text() ? v->text : std::string();
    Locate_Properties();
}

void es_link::code_entered() {
    Last_Code = Code;
}

// Compares without surrounding blanks, so leaving the box unchanged starts no search and restores
// Last_Code with its original padding.
bool es_link::code_left(std::string_view typed, bool mouse_down) {
    // A box with an input mask that was entered empty held the mask over
    // blanks, which trims to nothing as well.
    if (trimmed(typed) == trimmed(Last_Code)) {
        Code = Last_Code;
        return true;
    }
    // The search compares codes for equality, so without a mask the typed code has to be aligned
    // before it is looked up.
    Code = Code_InputMask.empty() ? right_aligned_code(typed) : std::string(typed);
    show();
    return Find_For_Code(Code, mouse_down);
}

es_link::match_list es_link::name_entered(std::string_view text) {
    Name = trimmed(text);
    // These copies are what name_left restores, so they must be taken before a match can be
    // picked. Name is already trimmed at this point.
    Last_Value = Value;
    Last_Code = Code;
    Last_Name = Name;
    Match_Ok = false;
    if (!Child_open()) return {};
    return Show_Matches(Name, {});
}

void es_link::name_left(bool escaped) {
    matches_.clear();
    // Without a pick, key, code and name go back together, so typed text that was never matched
    // cannot remain beside another record's key.
    if (!Match_Ok || escaped) {
        Value = Last_Value;
        Code = Last_Code;
        Name = Last_Name;
        Match_Ok = false;
        show();
        return;
    }
    change_event();
}

// The buttons are refreshed before the macro and the observers run. In_Document silences only the
// macro; the observers are still told.
void es_link::change_event() {
    Show_Buttons();
    if (!In_Document && Change_Event_Macro) Change_Event_Macro(*this);
    observers_.notify([](link_observer& o) { o.change_event_raised(); });
}

void es_link::Release() {
    if (released_) return;
    // Set before the closing starts, so the destructor does nothing more after an explicit
    // Release.
    released_ = true;
    // The child alias is closed only when this link opened it and Child_Used is not set.
    if (opened_child_ && !Child_Used) form_.Close(Child_Alias);
    if (form_.session().is_open(View)) form_.session().close(View);
}

}  // namespace numora

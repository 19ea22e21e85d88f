// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_documents/es_doc_main_container.h"

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_ole/web_pages.h"
#include "platform/desktop/prompter.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora {

// Runs the commands of a document and guards its unsaved changes. Two flags, changed and blank,
// carry the state; each command updates them only after the document's own New, Save, Load or
// Delete has succeeded, and then tells the observers. Open and Find create their window on first
// use and merely show it later. They return false because the document is loaded afterwards, when
// a choice comes back through Set_Found or Load_Chosen. The two rectangle functions at the top
// compute where such windows stand.
form_rect centred_over(const form_rect& dialog, const form_rect& window) {
    form_rect r = dialog;
    r.left = window.left + (window.width - dialog.width) / 2;
    r.top = window.top + (window.height - dialog.height) / 2;
    return r;
}

// For a window 1000 wide at left 100, a form 1199 wide is centred (5995 < 6000) and gets left 100
// + (-199) / 2 = 1, while one 1200 wide keeps its own left. Each direction is decided separately.
form_rect centred_where_smaller(const form_rect& form, const form_rect& window, bool normal_state) {
    if (!normal_state) return form;
    const form_rect centred = centred_over(form, window);
    form_rect r = form;
    // Compared as 5 * size < 6 * window: exact, no rounding of 1.2.
    if (5 * form.height < 6 * window.height) r.top = centred.top;
    if (5 * form.width < 6 * window.width) r.left = centred.left;
    return r;
}

namespace {

// A new identifier that can name an alias (the result of the find query):
// an alias begins with a letter, so a leading digit d becomes "A" + d.
std::string new_view_name() {
    std::string id = new_identifier();
    // A leading 3 becomes D and a leading 9 becomes J; other first characters stay. The empty test
    // comes first because id[0] is read after it.
    if (!id.empty() && id[0] >= '0' && id[0] <= '9') id[0] = static_cast<char>('A' + (id[0] - '0'));
    return id;
}

}  // namespace

es_doc_main_container::es_doc_main_container(prompter& messages, desktop_launcher& desktop)
    : View(new_view_name()), messages_(messages), desktop_(desktop) {}

es_doc_main_container::~es_doc_main_container() {
    Destroy();
}

void es_doc_main_container::Show_Status() {
    // The button state is set before the observers are told, since they read it during the call.
    CM_Save.enabled = Modified;
    observers_.notify([](document_observer& o) { o.status_changed(); });
}

void es_doc_main_container::Set_Modified() {
    Modified = true;
    Show_Status();
}

void es_doc_main_container::mark_stored() {
    Modified = false;
    ThisIs_Blank = false;
    Show_Status();
}

save_changes_answer es_doc_main_container::Ask_Save_Changes() {
    save_changes_answer a;
    a.choice = messages_.ask_yes_no_cancel("Save changes ?", "Document was modified !");
    // Save runs only after Yes, and stored is set only when it succeeded, so a caller can tell a
    // failed save from a finished one.
    if (a.choice == answer::yes && Save()) {
        mark_stored();
        a.stored = true;
    }
    return a;
}

// No lets the caller go on with the changes dropped, Yes only if the save succeeded; Cancel or a
// failed save stops the caller.
bool es_doc_main_container::QueryUnload() {
    if (!Modified) return true;
    const save_changes_answer a = Ask_Save_Changes();
    return a.choice == answer::no || (a.choice == answer::yes && a.stored);
}

void es_doc_main_container::_CM_New() {
    if (!QueryUnload()) return;
    if (!New()) return;
    ThisIs_Blank = true;
    Modified = false;
    Show_Status();
}

void es_doc_main_container::_CM_Save() {
    if (!Save()) return;
    mark_stored();
}

void es_doc_main_container::_CM_Delete() {
    // A blank document has no stored record to delete.
    if (ThisIs_Blank) return;
    if (!messages_.ask_yes_no("Delete a current document ?", "Confirm !")) return;
    if (!Delete()) return;
    if (!New()) return;
    ThisIs_Blank = true;
    Modified = false;
    Show_Status();
}

bool es_doc_main_container::can_open() const {
    return windows_ && (windows_->has_explorer() || windows_->has_fallback_list());
}

bool es_doc_main_container::can_find() const {
    return windows_ && windows_->has_find_form();
}

// Returns false whether or not a list was shown, so Open can pass the result straight on.
bool es_doc_main_container::show_fallback_list() {
    if (!windows_ || !windows_->has_fallback_list()) return false;
    windows_->show_fallback_list(*this, {windows_->caption(), Alias, Key_Field, Except_Fields});
    return false;
}

bool es_doc_main_container::Open(bool not_associated) {
    // A window the user has destroyed is released here, so that a new one is made below.
    if (explorer_ && !explorer_->alive()) explorer_.reset();
    if (!explorer_) {
        // A build without an explorer lists the documents; there is nothing
        // better to recommend, so nothing is asked.
        if (!windows_ || !windows_->has_explorer()) return show_fallback_list();
        if (!windows_->tree_view_available()) {
            // The count rises with each Open that lacks the tree control, and only the call that
            // brings it to 5 asks. Whatever the answer, the list is shown.
            if (++MScomctl_asked == 5 && messages_.ask_yes_no(common_controls_question, "?"))
                (void)open_web_address(messages_, desktop_, Common_Controls_Page);
            return show_fallback_list();
        }
        std::unique_ptr<explorer_form> explorer = windows_->make_explorer();
        if (!explorer) return false;
        // The properties must be set before Init_Explorer builds the window from them. The
        // explorer is kept in explorer_ only after that succeeds, so after a failure the next Open
        // starts afresh.
        Set_Explorer_Properties(*explorer);
        if (!explorer->Init_Explorer()) return false;  // the form goes with `explorer`
        explorer_ = std::move(explorer);
        // not_associated matters only when the explorer is made; a later Open reuses the existing
        // one as it is.
        if (!not_associated) explorer_->associate(*this);
    }
    explorer_->present();
    return false;
}

bool es_doc_main_container::Find() {
    if (find_ && !find_->alive()) find_.reset();
    if (!find_) {
        if (!can_find()) return false;
        find_ = windows_->make_find_form(*this);
        if (!find_) return false;
    }
    find_->present();
    return false;
}

bool es_doc_main_container::Load_Chosen(std::string_view ident) {
    // A failed load leaves both flags as they were.
    if (!Load(ident)) return false;
    mark_stored();
    return true;
}

bool es_doc_main_container::Set_Found(std::string_view alias) {
    if (!session_) return false;
    const std::optional<tablestore::row> chosen = current_record(*session_, alias);
    if (!chosen || !chosen->has(Main_Table_Key)) return false;
    // The key is copied, without its trailing blanks, before the question below, so a Save that
    // moves the record of the alias cannot change which document is loaded.
    const std::string key(trim_trailing(chosen->text(Main_Table_Key)));
    // Loading replaces the document: changes are asked about first, as the
    // explorer does, so that a choice in a list never drops them silently.
    if (!QueryUnload()) return false;
    return Load_Chosen(key);
}

// Called by the destructor so that the windows go while the container's members still exist. A
// second call finds both pointers empty and does nothing.
void es_doc_main_container::Destroy() {
    // Releasing the windows must not stop the document's own clean-up.
    try {
        explorer_.reset();
    } catch (...) {
    }
    try {
        find_.reset();
    } catch (...) {
    }
}

}  // namespace numora

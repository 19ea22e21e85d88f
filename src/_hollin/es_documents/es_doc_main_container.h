// SPDX-License-Identifier: GPL-3.0-or-later
// The document container: the state every editable document shares (new or
// stored, changed or not), the commands New, Save, Open, Find, Properties,
// Reports and Delete, the question "Save changes ?" before a document is
// abandoned, and the state of its six command buttons. A concrete document
// (the calculation, the function) derives from it and supplies New, Save,
// Load and Delete.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "_hollin/es_app/program_end.h"
#include "_hollin/es_dialog/es_pform.h"
#include "platform/observer.h"

namespace numora {

class es_data_session;
class prompter;
class desktop_launcher;
class es_doc_main_container;

// Where a form stands on the screen and how large it is, in pixels.
struct form_rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const form_rect&, const form_rect&) = default;
};

// The dialog centred over the window: left edge at the window's left plus
// half the difference of the widths, top likewise.
form_rect centred_over(const form_rect& dialog, const form_rect& window);
// The rule of the explorer and the query window: centred over the window
// only in the directions in which it is smaller than 1.2 times the window;
// a window shown minimized or maximized stays where it is.
form_rect centred_where_smaller(const form_rect& form, const form_rect& window,
                                bool normal_state = true);

// The explorer window as the container sees it. The explorer is made once,
// by the first Open, and only hidden and shown afterwards.
class explorer_form {
public:
    virtual ~explorer_form() = default;
    // Whether the window still exists (the user may have destroyed it).
    virtual bool alive() const = 0;
    // Builds levels, tree and first folder list; false on failure.
    virtual bool Init_Explorer() = 0;
    // The window that the explorer loads the chosen document into.
    virtual void associate(es_doc_main_container& document) = 0;
    // Brings the window to the front, centres it by the rule of
    // centred_where_smaller over the document's window and shows it.
    virtual void present() = 0;
    // The document with that key was deleted: it leaves the explorer's list.
    virtual void document_deleted(std::string_view key) {}
};

// The query window of Find, made once and kept hidden between uses.
class find_form {
public:
    virtual ~find_form() = default;
    virtual bool alive() const = 0;
    virtual void present() = 0;
};

// What the read-only list of the headers table is opened with when the
// explorer cannot be used.
struct fallback_list_request {
    std::string caption;  // the document window's caption
    std::string alias;    // Alias
    std::string key;      // Key_Field
    std::string except;   // Except_Fields
};

// The windows Open and Find show, as the program that shows the document
// makes them. A document without them (a headless run) has neither Open
// nor Find.
class document_windows {
public:
    virtual ~document_windows() = default;
    // The window's caption, given to the fallback list and the query.
    virtual std::string caption() const = 0;

    // Whether this build has an explorer; without one Open lists the
    // documents.
    virtual bool has_explorer() const = 0;
    // Whether the tree control that the explorer needs can be made.
    virtual bool tree_view_available() const = 0;
    // Makes the explorer without building it yet; nullptr when it could
    // not be made.
    virtual std::unique_ptr<explorer_form> make_explorer() = 0;

    virtual bool has_fallback_list() const = 0;
    // Shows the read-only list modally with the container as its parent
    // object: a choice there calls Set_Found.
    virtual void show_fallback_list(es_doc_main_container& document,
                                    const fallback_list_request& request) = 0;

    virtual bool has_find_form() const = 0;
    // Makes the query window over Main_Table with View and the caption;
    // a choice there calls Set_Found. nullptr when it could not be made.
    virtual std::unique_ptr<find_form> make_find_form(es_doc_main_container& document) = 0;
};

// What the views of a document follow.
class document_observer {
public:
    virtual ~document_observer() = default;
    // Show_Status ran: buttons, menus and captions show the state anew.
    virtual void status_changed() = 0;
};

// The container is the parent object (PForm) of the lists and the query it
// opens: their choice comes back through set_found.
class es_doc_main_container : public es_pform {
public:
    // The question on the fifth Open without the tree control, and the page
    // it offers.
    static constexpr std::string_view common_controls_question =
        "An explorer is a better way to open a document. You can not use an explorer now because a "
        "Microsoft common controls are not installed ! Do you want to download a Microsoft common "
        "controls ?";

    struct button {
        bool visible = true;
        bool enabled = true;
    };

    es_doc_main_container(prompter& messages, desktop_launcher& desktop);
    ~es_doc_main_container() override;
    es_doc_main_container(const es_doc_main_container&) = delete;
    es_doc_main_container& operator=(const es_doc_main_container&) = delete;

    // --- state -------------------------------------------------------------------
    bool Modified = false;     // changes that are not stored
    bool ThisIs_Blank = true;  // new: never stored nor loaded
    std::string Main_Table;
    std::string Alias;
    std::string Main_Table_Key = "IDENT";
    std::string Key_Field = "IDENT";
    std::string Except_Fields;
    std::string View;  // a new unique name per container
    std::string Find_Form = "es_query";
    std::string Explorer_Form;
    int MScomctl_asked = 0;
    // The download page of the tree control, offered on the fifth Open
    // without it.
    std::string Common_Controls_Page = "https://www.microsoft.com/download";
    // The document control that reported the last change (__Changed_Object).
    const void* Changed_Object = nullptr;

    // The six command buttons; the views show them as they stand here.
    button CM_Save{true, false};
    button CM_Properties{false, true};
    button CM_New;
    button CM_Find;
    button CM_Open;
    button CM_Reports{false, true};

    // --- what a document supplies --------------------------------------------------
    virtual bool New() = 0;
    virtual bool Save() = 0;
    virtual bool Load(std::string_view ident) = 0;
    virtual bool Delete() = 0;
    virtual bool Properties() { return false; }
    virtual bool Reports() { return false; }
    virtual void Set_Explorer_Properties(explorer_form& explorer) {}
    // Whether an edit of the document can be taken back or brought again.
    virtual bool can_undo() const { return false; }
    virtual bool can_redo() const { return false; }
    // Enables CM_Save exactly while Modified; documents extend it. Every
    // call ends by telling the observers.
    virtual void Show_Status();
    // The unsaved-changes question; true when the caller may go on.
    virtual bool QueryUnload();
    // The question itself, asked whether or not the document is modified:
    // Yes saves (stored tells whether Save stored it).
    save_changes_answer Ask_Save_Changes();

    // --- commands ------------------------------------------------------------------
    void _CM_New();
    void _CM_Save();
    void _CM_Open() { Open(false); }
    void _CM_Find() { Find(); }
    void _CM_Properties() { Properties(); }
    void _CM_Reports() { Reports(); }
    void _CM_Delete();
    // Shows the explorer or, without it, the read-only list; always false,
    // since the document is loaded later from the window the user picks in.
    bool Open(bool not_associated = false);
    bool Find();
    // The choice of a list or the query: the Main_Table_Key field of the
    // current record of the alias, open in the container's data session,
    // names the document to load. Unsaved changes are asked about first.
    // True when the document was loaded.
    bool Set_Found(std::string_view alias);
    void set_found(std::string_view alias) override { Set_Found(alias); }
    // Loads a chosen document and marks it stored and unchanged; the
    // explorer calls it after its own question.
    bool Load_Chosen(std::string_view ident);
    void Change_Event() { Set_Modified(); }
    void Set_Modified();
    // Releases the explorer and query windows.
    void Destroy();

    // --- connections ----------------------------------------------------------------
    // The windows of Open and Find (nullptr: none). They are asked only by
    // Open and Find, never while the container goes.
    void set_windows(document_windows* windows) { windows_ = windows; }
    // The data session whose open tables the lists and the query move.
    void set_session(es_data_session* session) { session_ = session; }
    es_data_session* session() const { return session_; }
    [[nodiscard]] subscription subscribe(document_observer& o) { return observers_.subscribe(o); }

    // Whether Open has a window to show, and Find.
    bool can_open() const;
    bool can_find() const;
    explorer_form* Explorer_Object() const { return explorer_.get(); }
    find_form* Find_Object() const { return find_.get(); }

    prompter& messages() { return messages_; }
    desktop_launcher& desktop() { return desktop_; }

protected:
    // The state after a store or a load: stored and unchanged.
    void mark_stored();

private:
    bool show_fallback_list();

    prompter& messages_;
    desktop_launcher& desktop_;
    es_data_session* session_ = nullptr;
    document_windows* windows_ = nullptr;
    std::unique_ptr<explorer_form> explorer_;
    std::unique_ptr<find_form> find_;
    observer_list<document_observer> observers_;
};

}  // namespace numora

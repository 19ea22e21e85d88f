// SPDX-License-Identifier: GPL-3.0-or-later
// Every way out of the program passes here first, so that no unsaved work
// is lost on the way: the error handler's "end the program", the end of the
// desktop session, and the end of the event loop. The open documents
// register their unsaved work while they live; each way out asks them as
// closing their window would, and what cannot be stored is kept in a
// recovery file that the next start offers back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/prompter.h"
#include "platform/observer.h"

namespace numora {

class program_registry;

// What the user chose in the unsaved-changes question, and for Yes whether
// the document was stored.
struct save_changes_answer {
    answer choice = answer::no;
    bool stored = false;
};

// Work of an open document that must not be lost when the program ends.
class unsaved_work {
public:
    virtual ~unsaved_work() = default;
    virtual bool has_unsaved_changes() const = 0;
    // The document's unsaved-changes question ("Save changes ?"), as on
    // closing its window.
    virtual save_changes_answer ask_to_save() = 0;
    // The name of the recovery file of this work, unique among the works
    // that may be kept (the document's identifier in it).
    virtual std::string recovery_file_name() const = 0;
    // Writes the unsaved work to the file, so that it can be restored at
    // the next start. True when it was written.
    virtual bool write_recovery(const std::filesystem::path& file) const = 0;
};

class program_end {
public:
    // Recovery files go to the data folder, or to the working folder when
    // the data folder cannot be written.
    program_end(prompter& p, program_registry& registry);

    // The document registers its work for as long as the subscription
    // lives; a window that closed with the user's answer drops it.
    [[nodiscard]] subscription add(unsaved_work& work) { return works_.subscribe(work); }

    // Before the program ends on the user's request (the error handler's
    // Yes): every work with unsaved changes is asked. Cancel keeps the
    // program running (false); No drops the changes; Yes stores them, and
    // when that did not happen they are kept in a recovery file. False as
    // well when a work could neither be stored nor kept: the program must
    // not end then.
    bool may_end();

    // The desktop session ends. With may_ask, as may_end; without (the
    // session allows no questions), every unsaved work is kept in a
    // recovery file. False when the end should be cancelled.
    bool session_ends(bool may_ask);

    // Keeps every unsaved work in a recovery file without asking, unless
    // may_end has asked already. False when one could not be written (it
    // has been told).
    bool keep_unsaved();

    // The folders where recovery files are written and looked for, the
    // data folder first; those that cannot be determined are left out.
    std::vector<std::filesystem::path> recovery_folders();

private:
    bool keep(const unsaved_work& work);

    prompter& prompter_;
    program_registry& registry_;  // the data folder may change while the program runs
    observer_list<unsaved_work> works_;
    bool answered_ = false;  // may_end asked, and the program ends
};

// The text of the warning when unsaved work could not be kept anywhere.
inline constexpr std::string_view recovery_failed_text =
    "The changes could neither be saved nor kept in a recovery file ! The program goes on.";

}  // namespace numora

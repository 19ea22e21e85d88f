// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/es_form_data.h"

#include <algorithm>
#include <system_error>

#include "_hollin/HollinProc/identifier.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

namespace fs = std::filesystem;
using namespace tablestore;

// Keeps account of what one window opens in a data session and gives it back when the window goes.
// Use and Close count the uses of each alias, reg_cursor and unreg_cursor keep a list of temporary
// tables, and TmpName and TmpErase reserve and delete temporary files. The session may be shared
// with a caller, so a modal form marks tables it found open and leaves them open. The destructor
// calls release, which closes tables and cursors before it turns to the temporary files.
es_form_data::es_form_data(std::shared_ptr<es_data_session> session, bool modal)
    : session_(std::move(session)), modal_(modal) {}

es_form_data::~es_form_data() {
    release();
}

bool es_form_data::Use(std::string_view table, std::string_view alias,
                       std::optional<fs::path> folder) {
    const std::string name = to_upper_ascii(trimmed(table));
    const std::string a = alias.empty() ? name : trimmed(alias);
    auto row = std::find_if(aliases_.begin(), aliases_.end(),
                            [&](const alias_row& r) { return same_name(r.alias, a); });
    // Read before the table is opened below. Taken afterwards it would be true every time, and a
    // modal form would keep open even the tables it had opened itself.
    const bool was_open = session_->is_open(a);

    if (!folder) folder = session_->data_folder();
    if (!folder) {
        session_->report({error_kind::cannot_open,
                          error_number(error_kind::cannot_open),
                          "No data folder could be found or created.",
                          {}},
                         "USE");
        return false;
    }
    const std::string file = es_data_session::table_file(*folder, name);
    // An alias already open on the same file is simply shared. One open on another file is refused
    // before any use is counted.
    if (const auto* open = session_->find_alias(a); open && open->file != file) {
        session_->messages().warning("Could not open " + file + " ! Another file " + open->file +
                                         " is used with alias " + a + " !",
                                     "Error !");
        return false;
    }
    if (!was_open) {
        if (auto s = session_->open(name, a, folder); !s) {
            session_->report(s.error(), "USE");
            return false;
        }
    }
    // keep_open is settled by the first use alone. Two calls for the same alias leave one row with
    // a use_count of 2, and it takes two calls of Close to remove it.
    if (row != aliases_.end())
        ++row->use_count;
    else
        aliases_.push_back({name, a, file, 1, was_open && modal_});
    return true;
}

void es_form_data::Close(std::string_view alias) {
    const std::string a = trimmed(alias);
    auto row = std::find_if(aliases_.begin(), aliases_.end(),
                            [&](const alias_row& r) { return same_name(r.alias, a); });
    if (row == aliases_.end()) return;
    if (--row->use_count < 1) {
        if (!row->keep_open) session_->close(a);
        aliases_.erase(row);
    }
}

void es_form_data::reg_cursor(std::string_view alias) {
    const std::string a = to_upper_ascii(trimmed(alias));
    // Names are stored trimmed and in upper case, so a plain comparison finds duplicates and a
    // repeated registration changes nothing.
    if (std::find(cursors_.begin(), cursors_.end(), a) == cursors_.end()) cursors_.push_back(a);
}

void es_form_data::unreg_cursor(std::string_view alias) {
    const std::string a = to_upper_ascii(trimmed(alias));
    if (auto it = std::find(cursors_.begin(), cursors_.end(), a); it != cursors_.end())
        cursors_.erase(it);
    // The close is requested even when the alias was not in the list.
    session_->close(a);
}

fs::path es_form_data::temp_folder() const {
    if (temp_folder_) return *temp_folder_;
    std::error_code ec;
    fs::path p = fs::temp_directory_path(ec);
    // Without a folder set by set_temp_folder and without one from the system, /tmp is used.
    return ec ? fs::path("/tmp") : p;
}

fs::path es_form_data::TmpName(std::string_view alias, std::string_view second_alias,
                               std::optional<int> session) {
    const fs::path folder = temp_folder();
    std::string stem;
    fs::path path;
    for (;;) {
        const std::string id = new_identifier();
        // Takes the last eight characters, so the identifier must have at least that many.
        stem = id.substr(id.size() - 8);
        // The name begins with a letter: a leading digit d becomes "A" + d.
        if (stem[0] >= '0' && stem[0] <= '9') stem[0] = static_cast<char>('A' + (stem[0] - '0'));
        path = folder / (to_upper_ascii(stem) + ".TMP");
        std::error_code ec;
        // With an error code, exists returns false on failure instead of throwing, so a folder
        // that cannot be examined ends the loop too.
        if (!fs::exists(path, ec)) break;
    }
    // Without an alias the row is registered under its stem, so TmpErase can find it by that name.
    const std::string a = alias.empty() ? stem : to_upper_ascii(trimmed(alias));
    tmps_.push_back({path, a, stem, std::string(second_alias), session.value_or(DataSessionId())});
    return path;
}

int es_form_data::TmpErase(std::string_view alias, std::optional<std::size_t> row_number) {
    const std::string a = to_upper_ascii(trimmed(alias));
    // Happens before the row is looked up, so the alias is closed in this form's session even when
    // the result is -1.
    if (session_->is_open(a)) session_->close(a);

    std::size_t at;
    // A row number picks the row directly, whatever its alias; this tells apart rows that share
    // one.
    if (row_number) {
        if (*row_number >= tmps_.size()) return -1;
        at = *row_number;
    } else {
        auto it = std::find_if(tmps_.begin(), tmps_.end(), [&](const tmp_row& r) {
            return same_name(r.alias, a) || same_name(r.stem, a) ||
                   (!r.second_alias.empty() && same_name(trimmed(r.second_alias), a));
        });
        if (it == tmps_.end()) return -1;
        at = static_cast<std::size_t>(it - tmps_.begin());
    }
    // A copy, because the row is erased below while its path and session are still needed.
    const tmp_row r = tmps_[at];
    // Another session of the program may hold the file open; if it is gone,
    // there is nothing to close there.
    es_data_session* s =
        r.session == DataSessionId() ? session_.get() : es_data_session::find(r.session);
    if (s) {
        for (const std::string& name : {r.alias, r.stem, trimmed(r.second_alias)})
            if (!name.empty() && s->is_open(name)) s->close(name);
    }
    tmps_.erase(tmps_.begin() + static_cast<std::ptrdiff_t>(at));

    // The file and the companions SQLite may keep beside a database file.
    std::error_code ec;
    // The error code keeps a missing or locked file from throwing; the row is forgotten either
    // way.
    fs::remove(r.path, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        fs::remove(r.path.string() + suffix, ec);
    return r.session;
}

int es_form_data::Show_Error(int style, std::string_view text_before) {
    (void)style;  // the warning style: one acknowledgement button
    const auto& e = session_->last_error();
    if (!e || e->message.empty()) return 1;
    const std::string before = trimmed(text_before);
    std::string text = before.empty() ? std::string() : before + " ";
    // With "Save:" before the message "Disk full" and number 12, the text reads "Save: Disk full
    // (12)".
    text += e->message + " (" + std::to_string(e->number) + ")";
    session_->messages().warning(text, "!");
    return 1;
}

// The lists of aliases and cursors are emptied as it goes, so a later call, such as the
// destructor's, finds nothing left to close there.
void es_form_data::release() {
    for (const auto& r : aliases_)
        if (!r.keep_open && session_->is_open(r.alias)) session_->close(r.alias);
    aliases_.clear();
    for (const auto& c : cursors_)
        if (session_->is_open(c)) session_->close(c);
    cursors_.clear();
    // Each erasure removes its row; rows without an alias are passed over.
    std::size_t i = 0;
    while (i < tmps_.size()) {
        if (tmps_[i].alias.empty()) {
            ++i;
            continue;
        }
        // The index names the exact row. TmpErase removes it and the next row moves to i, so i
        // must not advance here.
        TmpErase(tmps_[i].alias, i);
    }
}

}  // namespace numora

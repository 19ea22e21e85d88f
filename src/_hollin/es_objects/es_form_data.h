// SPDX-License-Identifier: GPL-3.0-or-later
// The table access every window has: tables opened through Use with their
// use counts, registered temporary tables, reserved temporary file names and
// the display of the last error. Everything a window registered is released
// when it closes.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_objects/es_data_session.h"

namespace numora {

class es_form_data {
public:
    // One row of AliasList.
    struct alias_row {
        std::string table;       // trimmed, upper case
        std::string alias;       // as the caller gave it
        std::string file;        // folder and upper-case table name
        int use_count = 0;       // Use calls not yet matched by Close
        bool keep_open = false;  // the caller's table, adopted by a modal form
    };
    // One row of TmpList.
    struct tmp_row {
        std::filesystem::path path;  // folder, stem and ".TMP", upper case
        std::string alias;           // upper case
        std::string stem;            // the eight-character name
        std::string second_alias;    // as the caller gave it, may be empty
        int session = 0;             // the data session the name was reserved in
    };

    // A window with a private session passes a new one; a dialog passes its
    // caller's. A modal form adopts tables its caller already has open.
    explicit es_form_data(std::shared_ptr<es_data_session> session, bool modal = false);
    virtual ~es_form_data();
    es_form_data(const es_form_data&) = delete;
    es_form_data& operator=(const es_form_data&) = delete;

    es_data_session& session() { return *session_; }
    const std::shared_ptr<es_data_session>& session_ptr() const { return session_; }
    int DataSessionId() const { return session_->id(); }
    bool modal() const { return modal_; }

    // Opens the table under the alias (default: the table name) from the
    // folder (default: the data folder) and counts the use. False, with the
    // reason shown, when it cannot be opened or the alias is open on another
    // table ("Could not open ... Another file ... is used with alias ... !").
    bool Use(std::string_view table, std::string_view alias = {},
             std::optional<std::filesystem::path> folder = {});
    // Gives one use back; the last one closes the alias unless it is kept open.
    void Close(std::string_view alias);

    void reg_cursor(std::string_view alias);
    void unreg_cursor(std::string_view alias);

    // Reserves a new file name in the temporary folder: eight characters
    // beginning with a letter and ".TMP", of no file that exists. The file is
    // not created.
    std::filesystem::path TmpName(std::string_view alias = {}, std::string_view second_alias = {},
                                  std::optional<int> session = {});
    // Closes whatever the row's aliases hold open, forgets the row and deletes
    // the file with its companions. The row's session number, or -1 when the
    // alias is not registered.
    int TmpErase(std::string_view alias, std::optional<std::size_t> row = {});

    // Shows the session's last error as "{text_before} {message} ({number})"
    // with the title "!"; the button pressed, 1 also when there is no error.
    int Show_Error(int style = 55, std::string_view text_before = {});

    // Closes every table this form opened and did not adopt, whatever its use
    // count, every registered temporary table, and erases every reserved
    // temporary file. Runs when the form goes.
    void release();

    const std::vector<alias_row>& AliasList() const { return aliases_; }
    const std::vector<std::string>& CursorList() const { return cursors_; }
    const std::vector<tmp_row>& TmpList() const { return tmps_; }

    // The folder of temporary files; the system's by default.
    void set_temp_folder(std::filesystem::path folder) { temp_folder_ = std::move(folder); }
    std::filesystem::path temp_folder() const;

private:
    std::shared_ptr<es_data_session> session_;
    bool modal_;
    std::vector<alias_row> aliases_;
    std::vector<std::string> cursors_;
    std::vector<tmp_row> tmps_;
    std::optional<std::filesystem::path> temp_folder_;
};

}  // namespace numora

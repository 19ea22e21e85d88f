// SPDX-License-Identifier: GPL-3.0-or-later
// The program's links between tables and its index list, and the services
// over them: the reference check before a record is deleted, the next free
// code of a code field, and the rebuild of every index with the packing of
// the data folder's tables.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

class es_data_session;
class es_form_data;
class program_registry;
class prompter;

// One linked field: TABLE.FIELD holds the key (CHILD_FLD, "IDENT" when
// empty) of a record of CHILD_TAB. A row without CHILD_TAB links nothing.
struct link_row {
    std::string TABLE;
    std::string FIELD;
    std::string CHILD_TAB;
    std::string CHILD_FLD;
    std::string CHILD_NAME;  // caption of the selection window for conditions on the field
};

// One index tag of a data table; TAG_KEY is a field or several separated by
// commas.
struct index_tag_row {
    std::string TABLE;
    std::string TAG;
    std::string TAG_KEY;
};

// One caption of the dictionary of fields: the column COLUMN of the table
// TABLE is shown with the header caption (and tool tip) NAME.
struct field_caption_row {
    std::string TABLE;
    std::string COLUMN;
    std::string NAME;
};

// One text of a coded field: the column COLUMN of the table TABLE that
// holds the number VALUE is shown, and exported, as TEXT.
struct field_choice_row {
    std::string TABLE;
    std::string COLUMN;
    double VALUE = 0;
    std::string TEXT;
};

// File names of the program's own tables, tab-separated with a header row.
inline constexpr const char* links_file_name = "links.tsv";
inline constexpr const char* index_list_file_name = "CDXTags.tsv";
inline constexpr const char* fields_file_name = "fields.tsv";
inline constexpr const char* choices_file_name = "choices.tsv";

// A program table is taken from the working folder when it is there,
// otherwise from the data files beside the program. Nothing when neither
// has it.
std::optional<std::filesystem::path> find_program_table(std::string_view file_name,
                                                        const program_registry& registry);

// The rows of the links table or of the index list; nothing when the file
// cannot be read or lacks a column.
std::optional<std::vector<link_row>> load_links(const std::filesystem::path& file);
std::optional<std::vector<index_tag_row>> load_index_list(const std::filesystem::path& file);
std::optional<std::vector<field_caption_row>> load_fields_dictionary(
    const std::filesystem::path& file);
// Rows whose VALUE is no number are passed over.
std::optional<std::vector<field_choice_row>> load_field_choices(const std::filesystem::path& file);

// The trimmed caption of TABLE.COLUMN in the dictionary of fields; nothing
// when it has none (or only an empty one).
std::optional<std::string> find_field_caption(const std::vector<field_caption_row>& fields,
                                              std::string_view table, std::string_view column);

// The link of TABLE.FIELD: the row of the program's links, or else the row
// of sys_dlinks (rows read from that table), or nothing.
std::optional<link_row> find_link(const std::vector<link_row>& links,
                                  const std::vector<link_row>& system_links, std::string_view table,
                                  std::string_view field);

// The rows of sys_dlinks when that table exists in the data folder (it is
// opened through the form's Use and stays in its registry).
std::vector<link_row> read_system_links(es_form_data& form);

// Looks for a record of another table that refers to the record of `table`
// whose key is `key`: nothing when none does or the links table cannot be
// read; the name of the first referring table; or "Could not open {table}"
// when a referring table cannot be opened. Shows the passing message
// "References searching ..." while it looks.
std::optional<std::string> E_Locate_Links(es_form_data& form, std::string_view table,
                                          std::string_view key,
                                          std::optional<std::filesystem::path> links_file = {});

// The check before a record is deleted: false, after the message
// "There are a references to this row from a table {result} !", when
// E_Locate_Links finds a reference; true when the record may go.
bool E_Check_Links_Before_Delete(es_form_data& form, std::string_view table, std::string_view key,
                                 std::optional<std::filesystem::path> links_file = {});

// The lowest free code above a run of used codes of the field of the table
// open under the alias, right-aligned in 10 characters: 1, 2, 3, 5 give 4;
// with a prefix the codes start at the prefix padded with "0" to 10 digits.
// A character of a code that is not a digit counts as 0 when it sorts below
// "0" (a blank) and as 9 otherwise. Nothing when the alias is not open or
// the table cannot be read (the error is the session's last error).
std::optional<std::string> _ES_Gen_Code_Unique(es_data_session& session, std::string_view alias,
                                               std::string_view field = "CODE",
                                               std::string_view prefix = {});

// Recreates every index tag of the index list in the data folder and packs
// its database, with the progress window "Indexes creation. Tables packing.".
// A table that cannot be had passes over and keeps the indexes it had.
// False when the index list cannot be read.
bool E_Recreate_Indexes(const std::filesystem::path& data_folder,
                        const std::filesystem::path& index_list, prompter& messages,
                        int busy_timeout_ms);
// The same for the program's data folder and index list, as the entry
// routine runs it at shutdown.
bool E_Recreate_Indexes(program_registry& registry, prompter& messages);

}  // namespace numora

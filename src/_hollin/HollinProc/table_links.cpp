// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/table_links.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

namespace fs = std::filesystem;
using namespace tablestore;

namespace {

// A cell or a whole line of a tab-separated table without what surrounds it
// there: blanks, tabs (a line of tabs only is blank) and the carriage return
// of a Windows line end.
std::string trim_cell(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the count runs past the end of the line, and substr stops at the
        // end. An empty line gives one empty cell, and "A" with a tab after it gives "A" and "".
        out.push_back(trim_cell(std::string_view(line).substr(start, tab - start)));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

// The rows of a tab-separated file with a header row, as texts of the named
// columns; lines that are empty or begin with "#" are comments.
std::optional<std::vector<std::vector<std::string>>> read_tsv(
    const fs::path& file, const std::vector<std::string>& wanted) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        // The "#" counts only as the very first character of the line; one that stands after a
        // blank is read as data.
        if (trim_cell(line).empty() || line[0] == '#') continue;
        header = split_tabs(line);
        break;
    }
    // split_tabs gives at least one cell, so the header is empty only when the file has no line
    // but blanks and comments. A header without rows below it is no failure and gives an empty
    // list.
    if (header.empty()) return std::nullopt;
    std::vector<std::size_t> at;
    for (const auto& w : wanted) {
        // Columns are found by name, so their order in the file and extra columns do not matter.
        // Of two equal headings the first one counts.
        auto it = std::find_if(header.begin(), header.end(),
                               [&](const std::string& h) { return same_name(h, w); });
        if (it == header.end()) return std::nullopt;
        at.push_back(static_cast<std::size_t>(it - header.begin()));
    }
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        if (trim_cell(line).empty() || line[0] == '#') continue;
        const auto cells = split_tabs(line);
        std::vector<std::string> r;
        // A line with too few cells is filled up with empty texts. Each row thus has one cell for
        // each wanted column, in the order of `wanted`, and the loaders below rely on that when
        // they index it.
        for (std::size_t i : at) r.push_back(i < cells.size() ? cells[i] : std::string());
        rows.push_back(std::move(r));
    }
    return rows;
}

// A file given by the caller is used as it is: when it cannot be read, the program's own table is
// not tried instead.
std::optional<std::vector<link_row>> links_from(const std::optional<fs::path>& file,
                                                es_data_session& session) {
    std::optional<fs::path> f = file;
    if (!f) f = find_program_table(links_file_name, session.registry());
    if (!f) return std::nullopt;
    return load_links(*f);
}

// Looks in the referring tables of every row that points to `table`.
// Nothing when no record refers to the key.
std::optional<std::string> search_references(es_data_session& session,
                                             const std::vector<link_row>& rows,
                                             const std::string& table, std::string_view key) {
    for (const auto& l : rows) {
        if (trimmed(l.CHILD_TAB).empty() || !same_name(trimmed(l.CHILD_TAB), table)) continue;
        const std::string referring = trimmed(l.TABLE);
        const std::string field = trimmed(l.FIELD);
        // Remembered before E_Use, because a table that was already open must stay open after the
        // search, while one opened here is closed again.
        const bool was_open = session.is_open(referring);
        // The failure text takes the place of a table name and ends the search, so that
        // E_Check_Links_Before_Delete refuses the delete when a referring table could not be
        // looked at.
        if (!was_open && !E_Use(session, referring)) return "Could not open " + referring;
        database* db = session.database_of(referring);
        std::optional<std::int64_t> found;
        bool failed = db == nullptr;
        if (db) {
            // One record is enough to prove a reference. The order by rowid makes it the same one
            // each time, and its rowid is what the open table is moved to below.
            auto r = db->first(query(session.table_of(referring))
                                   .column(field)
                                   .where_equal(field, value::of_text(std::string(key)))
                                   .order_by_rowid()
                                   .with_rowid());
            if (!r) {
                session.set_error(r.error());
                failed = true;
            } else if (*r) {
                found = (*r)->rowid();
            }
        }
        // A table that was open is left on the referring record, or without a current record when
        // none was found or the query failed.
        if (was_open) {
            if (auto* t = session.find_alias(referring)) t->current = found;
        } else {
            session.close(referring);
        }
        // Tested only after the table has been closed or positioned, so that a failed query leaves
        // nothing open behind it either.
        if (failed) return "Could not open " + referring;
        if (found) return referring;
    }
    return std::nullopt;
}

// A code as a number: a character below "0" counts as 0, any other
// character that is not a digit as 9.
unsigned long long code_number(std::string_view code) {
    // The digits are read from left to right: nine blanks and "4" give 4, and "AB12" gives 9912.
    unsigned long long n = 0;
    for (char c : code) {
        // The cast matters where char is signed: a byte above 127 would be negative there, sort
        // below "0" and count as 0 instead of 9.
        const int d =
            c >= '0' && c <= '9' ? c - '0' : (static_cast<unsigned char>(c) < '0' ? 0 : 9);
        // The test stands before the multiplication, so n is at most 10^17 when it is multiplied
        // and the result at most 10^18 + 9, which fits in 64 bits. Characters after that are
        // ignored.
        if (n > 100000000000000000ull) return n;  // wider than any code field
        n = n * 10 + static_cast<unsigned long long>(d);
    }
    return n;
}

}  // namespace

std::optional<fs::path> find_program_table(std::string_view file_name,
                                           const program_registry& registry) {
    // With an error code is_regular_file does not throw for a path that cannot be examined; it
    // gives false and the next place is tried.
    std::error_code ec;
    const std::string working = working_folder_path(registry);
    // An empty folder must be skipped: joined to it, the bare file name would be looked up in the
    // current directory of the process.
    if (!working.empty()) {
        const fs::path p = fs::path(working) / std::string(file_name);
        if (fs::is_regular_file(p, ec)) return p;
    }
    const std::string program = program_folder();
    if (!program.empty()) {
        const fs::path p = fs::path(program) / "data" / std::string(file_name);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

// The rows are built by position, so the names asked for here must stand in the order of the
// members of link_row. The other loaders depend on the same match with their own row types.
std::optional<std::vector<link_row>> load_links(const fs::path& file) {
    auto rows = read_tsv(file, {"TABLE", "FIELD", "CHILD_TAB", "CHILD_FLD", "CHILD_NAME"});
    if (!rows) return std::nullopt;
    std::vector<link_row> out;
    for (auto& r : *rows) out.push_back({r[0], r[1], r[2], r[3], r[4]});
    return out;
}

std::optional<std::vector<index_tag_row>> load_index_list(const fs::path& file) {
    auto rows = read_tsv(file, {"TABLE", "TAG", "TAG_KEY"});
    if (!rows) return std::nullopt;
    std::vector<index_tag_row> out;
    for (auto& r : *rows) out.push_back({r[0], r[1], r[2]});
    return out;
}

std::optional<std::vector<field_caption_row>> load_fields_dictionary(const fs::path& file) {
    auto rows = read_tsv(file, {"TABLE", "COLUMN", "NAME"});
    if (!rows) return std::nullopt;
    std::vector<field_caption_row> out;
    for (auto& r : *rows) out.push_back({r[0], r[1], r[2]});
    return out;
}

std::optional<std::vector<field_choice_row>> load_field_choices(const fs::path& file) {
    auto rows = read_tsv(file, {"TABLE", "COLUMN", "VALUE", "TEXT"});
    if (!rows) return std::nullopt;
    std::vector<field_choice_row> out;
    for (auto& r : *rows) {
        char* end = nullptr;
        const double v = std::strtod(r[2].c_str(), &end);
        // The whole cell must be a number: "2.5" passes and "3x" does not. The empty cell needs
        // its own test, because strtod stops at its terminator at once and would leave it looking
        // like a valid 0.
        if (r[2].empty() || *end != '\0') continue;
        out.push_back({r[0], r[1], v, r[3]});
    }
    return out;
}

// The first row that matches decides: when its NAME is empty the answer is nothing, even if a
// later row for the same column has a caption.
std::optional<std::string> find_field_caption(const std::vector<field_caption_row>& fields,
                                              std::string_view table, std::string_view column) {
    for (const auto& f : fields)
        if (same_name(trimmed(f.TABLE), trimmed(table)) &&
            same_name(trimmed(f.COLUMN), trimmed(column))) {
            std::string name = trimmed(f.NAME);
            if (name.empty()) return std::nullopt;
            return name;
        }
    return std::nullopt;
}

std::optional<link_row> find_link(const std::vector<link_row>& links,
                                  const std::vector<link_row>& system_links, std::string_view table,
                                  std::string_view field) {
    // The order of the two lists gives the program's links precedence over the system ones; within
    // a list the first matching row wins. The row is returned as a copy, so it outlives both
    // lists.
    for (const auto* rows : {&links, &system_links})
        for (const auto& l : *rows)
            if (same_name(trimmed(l.TABLE), trimmed(table)) &&
                same_name(trimmed(l.FIELD), trimmed(field)))
                return l;
    return std::nullopt;
}

// A missing table and a failed read both give an empty list, so a caller cannot tell them from a
// table without rows.
std::vector<link_row> read_system_links(es_form_data& form) {
    es_data_session& s = form.session();
    if (!s.is_open(tables::sys_dlinks)) {
        if (!E_TableExist(s, tables::sys_dlinks)) return {};
        if (!form.Use(tables::sys_dlinks)) return {};
    }
    database* db = s.database_of(tables::sys_dlinks);
    if (!db) return {};
    auto rows = db->fetch(query(s.table_of(tables::sys_dlinks)).order_by_rowid());
    if (!rows) return {};
    std::vector<link_row> out;
    for (const auto& r : *rows)
        out.push_back({r.text("TABLE"), r.text("FIELD"), r.text("CHILD_TAB"), r.text("CHILD_FLD"),
                       r.text("CHILD_NAME")});
    return out;
}

std::optional<std::string> E_Locate_Links(es_form_data& form, std::string_view table,
                                          std::string_view key,
                                          std::optional<fs::path> links_file) {
    es_data_session& session = form.session();
    const auto links = links_from(links_file, session);
    // Without the links table the search ends here, before the message is shown and before
    // sys_dlinks is opened.
    if (!links) return std::nullopt;
    prompter& p = session.messages();
    // There is no early return between this and hide_passing, so the message is taken down whether
    // or not a reference is found. A return added in between must hide it first.
    p.show_passing("References searching ...");
    const std::vector<link_row> system_links = read_system_links(form);
    const std::string name = to_upper_ascii(trimmed(table));
    std::optional<std::string> found = search_references(session, *links, name, key);
    // The system links are searched only when the program's links gave neither a reference nor a
    // failure.
    if (!found) found = search_references(session, system_links, name, key);
    p.hide_passing();
    return found;
}

bool E_Check_Links_Before_Delete(es_form_data& form, std::string_view table, std::string_view key,
                                 std::optional<fs::path> links_file) {
    // The result may also be the "Could not open" text, which blocks the delete just as a table
    // name does.
    const auto found = E_Locate_Links(form, table, key, std::move(links_file));
    if (!found) return true;
    form.session().messages().warning(
        "There are a references to this row from a table " + *found + " !",
        "Can not delete a row !");
    return false;
}

// Walks the used codes upwards from a starting code, block by block, until one is more than 1
// above its predecessor or the codes run out, and gives the number after the last one reached.
std::optional<std::string> _ES_Gen_Code_Unique(es_data_session& session, std::string_view alias,
                                               std::string_view field, std::string_view prefix) {
    database* db = session.database_of(alias);
    if (!db) {
        session.set_error(0, "The alias " + trimmed(alias) + " is not open.");
        return std::nullopt;
    }
    const std::string table = session.table_of(alias);
    const std::string code_field = field.empty() ? std::string("CODE") : trimmed(field);
    auto info = db->table(table);
    if (!info) {
        session.set_error(info.error());
        return std::nullopt;
    }
    const int width = std::max(info->width(code_field), 10);

    prompter& p = session.messages();
    p.show_passing("Unique code generating !");
    // The prefix is cut to 10 characters first, so the count of zeros cannot go below 0. "12"
    // gives "1200000000", and 1200000001 is the first code that can be offered; without a prefix
    // the walk starts at ten blanks, which count as 0.
    std::string start = prefix.empty() ? std::string(10, ' ') : std::string(prefix.substr(0, 10));
    if (!prefix.empty()) start.append(10 - start.size(), '0');
    unsigned long long last = code_number(start);

    auto records = db->count(table);
    if (!records) {
        p.hide_passing();
        session.set_error(records.error());
        return std::nullopt;
    }
    // Large tables are read in larger blocks, so that few queries are needed.
    const std::int64_t block = *records < 50000 ? 1000 : *records < 500000 ? 10000 : 20000;
    for (;;) {
        // Each block continues after the last code read, which `start` holds, so no offset is
        // needed.
        auto rows = db->fetch(query(table)
                                  .column(code_field)
                                  .where(code_field, compare::greater, value::of_text(start))
                                  .order_by(code_field)
                                  .limit(block));
        if (!rows) {
            p.hide_passing();
            session.set_error(rows.error());
            return std::nullopt;
        }
        bool gap = false;
        for (const auto& r : *rows) {
            const std::string code = r[0].is_text() ? r[0].text : std::string();
            // A code is read at the full width of its field, as it is kept.
            const unsigned long long n = code_number(pad_to_width(code, width));
            // With 1, 2, 3, 5 `last` goes from 0 to 3, then 5 is more than 4 and the walk stops
            // with 4 free. A repeated code is no gap.
            if (n > last + 1) {
                gap = true;
                break;
            }
            start = code;
            last = n;
        }
        // A block that is not full was the last one. When the codes end exactly with a full block,
        // one more query returns no rows and ends the loop.
        if (gap || rows->size() < static_cast<std::size_t>(block)) break;
    }
    p.hide_passing();
    // 4 becomes nine blanks and "4"; a number of more than 10 digits is kept whole.
    std::string out = std::to_string(last + 1);
    if (out.size() < 10) out.insert(0, 10 - out.size(), ' ');
    return out;
}

bool E_Recreate_Indexes(const fs::path& data_folder, const fs::path& index_list, prompter& messages,
                        int busy_timeout_ms) {
    const auto rows = load_index_list(index_list);
    if (!rows) return false;
    // Each table once, in the order of its first row, so that its indexes are dropped only once
    // and its tags need not stand together in the list.
    std::vector<std::string> tables;
    for (const auto& r : *rows) {
        const std::string t = trimmed(r.TABLE);
        if (std::none_of(tables.begin(), tables.end(),
                         [&](const std::string& x) { return same_name(x, t); }))
            tables.push_back(t);
    }
    // One step for each tag and one for each table: 3 tags over 2 tables make 5. Tables passed
    // over take no steps, so the count may end below the total.
    messages.progress_open("Indexes creation. Tables packing.",
                           static_cast<long>(rows->size() + tables.size()));
    long done = 0;
    open_options o;
    o.busy_timeout_ms = busy_timeout_ms;
    auto db = database::open(data_folder / data_database_file, o);
    // Opening checks the whole file only when it has reason to; the rebuild
    // reads and rewrites all of it, so it checks first and never writes into
    // a damaged file: every table is passed over.
    if (db && db->integrity_check()) {
        for (const auto& t : tables) {
            auto exists = db->has_table(t);
            if (!exists || !*exists) continue;
            // The old indexes are dropped and the new ones made in one
            // transaction: a table that another copy of the program holds
            // keeps the indexes it had.
            auto tx = db->begin_immediate();
            // `tx` lives for one turn of the loop, so no transaction of this function is still
            // held when vacuum runs.
            if (!tx) continue;
            messages.progress_step(++done, "Table packing: " + t);
            bool ok = db->drop_indexes(t).ok();
            for (const auto& r : *rows) {
                // After the first failure the remaining tags are skipped and the commit below is
                // not reached.
                if (!ok) break;
                if (!same_name(trimmed(r.TABLE), t)) continue;
                messages.progress_step(++done, "Index creation: " + t + " " + trimmed(r.TAG));
                ok = db->create_index(t, {trimmed(r.TAG), trimmed(r.TAG_KEY)}).ok();
            }
            if (ok) (void)tx->commit();
        }
        // Packing gives back the space of deleted records, for the whole file
        // at once; when another holder keeps it busy it stays unpacked.
        (void)db->vacuum();
    }
    messages.progress_close();
    // False is kept for an unreadable index list: a database that cannot be opened, or tables
    // passed over, still give true.
    return true;
}

bool E_Recreate_Indexes(program_registry& registry, prompter& messages) {
    const auto list = find_program_table(index_list_file_name, registry);
    if (!list) return false;
    const auto folder = E_GetDataPath(registry);
    // Without a data folder there is nothing to rebuild, which counts as done.
    if (!folder) return true;
    return E_Recreate_Indexes(*folder, *list, messages, entry_busy_timeout_ms);
}

}  // namespace numora

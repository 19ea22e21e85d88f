// SPDX-License-Identifier: GPL-3.0-or-later
// Building the library from the function tables and loading it from its
// files. The stored lines are read as sheet storage reads them: a function's
// items records in physical order, each expression joined from its items
// record and its continuation records at their full widths.
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "_hollin/HollinProc/atomic_file.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "functions/udf_compiled_form.h"
#include "functions/udf_library.h"
#include "functions/udf_source.h"
#include "platform/desktop/prompter.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"
#include "sheet/line_record.h"

namespace numora {

namespace {

using namespace tablestore;

// Anything but a text value gives an empty string, so a field without text reads as blank instead
// of stopping the build.
std::string text_of(const value& v) {
    return v.is_text() ? v.text : std::string();
}

// The bytes of the first n characters (UTF-8 code points).
// Each row the query selects, in turn; the store's error that stopped it, if
// any.
template <class F>
std::optional<store_error> for_each_row(database& db, const query& q, F&& each) {
    // Three outcomes of next() are told apart: an error ends the walk and is returned, false means
    // the rows are used up and gives nullopt, true leaves a row in current(). Here nullopt
    // therefore means success. Rows handed to the callback before an error stay handled, so a
    // caller must drop what it gathered when an error comes back.
    auto c = db.select(q);
    if (!c) return c.error();
    for (;;) {
        auto more = c->next();
        if (!more) return more.error();
        if (!*more) return std::nullopt;
        each(c->current());
    }
}

// Gives the byte index at which character n, counted from 0, starts, or the size when the text is
// no longer than n characters. Bytes of the form 10xxxxxx continue a character and are not
// counted. With the bytes C3 A9 31 and n = 1, C3 uses up the count, A9 is skipped and 31 stops the
// loop at 2, so a cut there never splits a character.
std::size_t after_characters(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (n == 0) break;
        --n;
    }
    return i;
}

// The function tables open for one build: those the form has open already
// are used as they are, the others are opened through Use and given back.
class function_tables {
public:
    // A failed Use ends the loop but not the object's construction, so the destructor still runs
    // and closes the tables opened up to then. The caller must ask ok() before it reads.
    explicit function_tables(es_form_data& form) : form_(form) {
        for (const char* t : names) {
            if (form_.session().is_open(t)) continue;
            if (!form_.Use(t)) {
                ok_ = false;
                return;
            }
            used_.push_back(t);
        }
    }
    ~function_tables() {
        for (const char* t : used_) form_.Close(t);
    }
    function_tables(const function_tables&) = delete;
    function_tables& operator=(const function_tables&) = delete;
    bool ok() const { return ok_; }

private:
    static constexpr const char* names[] = {tables::numora_functions_headers,
                                            tables::numora_functions_items,
                                            tables::numora_functions_expressions};
    es_form_data& form_;
    std::vector<const char*> used_;
    bool ok_ = true;
};

// The item's ident is kept without trailing blanks because it becomes part of a lookup key; the
// other two texts stay as stored and are put in shape when the lines are built.
struct stored_item {
    std::string item_ident;
    std::string variable;
    std::string expression;
};

// Every stored function in the record order of the headers table, with its
// lines. A table error goes to the session's error handler.
std::optional<std::vector<udf_source_function>> read_functions(es_data_session& session) {
    database* db = session.database_of(tables::numora_functions_headers);
    database* items_db = session.database_of(tables::numora_functions_items);
    database* chunks_db = session.database_of(tables::numora_functions_expressions);
    if (!db || !items_db || !chunks_db) return std::nullopt;
    // Reports the store's error to the session and gives the empty result in one step, so that
    // each failing read can simply return it.
    auto fail = [&](const store_error& e) -> std::optional<std::vector<udf_source_function>> {
        session.report(e, "E_Numora_Compile_UDF");
        return std::nullopt;
    };
    const std::string headers_table = session.table_of(tables::numora_functions_headers);
    const std::string items_table = session.table_of(tables::numora_functions_items);
    const std::string chunks_table = session.table_of(tables::numora_functions_expressions);
    auto items_info = items_db->table(items_table);
    if (!items_info) return fail(items_info.error());
    auto chunks_info = chunks_db->table(chunks_table);
    if (!chunks_info) return fail(chunks_info.error());
    const int wi = items_info->width("EXPRESSION");
    const int wc = chunks_info->width("EXPRESSION");

    // Record order is kept because it settles which of two functions with one name was stored
    // later.
    auto headers = db->fetch(query(headers_table).column("IDENT").column("NAME").order_by_rowid());
    if (!headers) return fail(headers.error());
    std::vector<udf_source_function> out;
    // An empty list is a valid answer, distinct from nullopt, which means the tables could not be
    // read.
    if (headers->empty()) return out;

    // Two passes over the tables in physical order, whatever their size.
    std::unordered_map<std::string, std::vector<stored_item>> items;
    if (auto e = for_each_row(*items_db,
                              query(items_table)
                                  .column("IDENT")
                                  .column("ITEM_IDENT")
                                  .column("VARIABLE")
                                  .column("EXPRESSION")
                                  .order_by_rowid(),
                              [&](const row& r) {
                                  // Rows of one function may lie scattered among others: the map
                                  // gathers them by ident, and each list keeps the physical order,
                                  // which is the order of the lines.
                                  items[std::string(trim_trailing(text_of(r[0])))].push_back(
                                      {std::string(trim_trailing(text_of(r[1]))), text_of(r[2]),
                                       text_of(r[3])});
                              }))
        return fail(*e);
    std::unordered_map<std::string, std::vector<std::string>> chunks;  // by IDENT and ITEM_IDENT
    if (auto e = for_each_row(*chunks_db,
                              query(chunks_table)
                                  .column("IDENT")
                                  .column("ITEM_IDENT")
                                  .column("EXPRESSION")
                                  .order_by_rowid(),
                              [&](const row& r) {
                                  std::string key(trim_trailing(text_of(r[0])));
                                  // The separator keeps different pairs apart: without it, "A"
                                  // with "BC" and "AB" with "C" would share one key. The lookup
                                  // below must build its key in the same way.
                                  key += '\n';
                                  key += trim_trailing(text_of(r[1]));
                                  chunks[std::move(key)].push_back(text_of(r[2]));
                              }))
        return fail(*e);

    out.reserve(headers->size());
    std::string key;
    for (const row& h : *headers) {
        udf_source_function f;
        f.name = trimmed(text_of(h[1]));
        const std::string ident(trim_trailing(text_of(h[0])));
        // A header without items is still passed on, as a function with no lines.
        if (auto found = items.find(ident); found != items.end()) {
            f.lines.reserve(found->second.size());
            for (const stored_item& item : found->second) {
                udf_source_line l;
                l.kind = to_upper_ascii(without_blanks(item.variable));
                key = ident;
                key += '\n';
                key += item.item_ident;
                // Each piece is filled to its column's width before the next is added, so that
                // blanks at a seam count. With a width of 5, "A+B" followed by "C" joins as "A+B
                // C", not "A+BC".
                std::string joined = pad_to_width(item.expression, wi);
                if (auto more = chunks.find(key); more != chunks.end())
                    for (const std::string& c : more->second) joined += pad_to_width(c, wc);
                // The limit counts characters while resize counts bytes, hence the conversion. The
                // cut comes before the trimming, so leading blanks use up part of the limit.
                joined.resize(after_characters(joined, line_record::expression_width));
                l.expression = trimmed(joined);
                f.lines.push_back(std::move(l));
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

void remove_files(const std::filesystem::path& working_folder) {
    // With an error code, remove does not throw, and a file that is not there is no error.
    std::error_code ignored;
    std::filesystem::remove(udf_source_file(working_folder), ignored);
    std::filesystem::remove(udf_compiled_file(working_folder), ignored);
}

// The passing message for the length of a build.
class status_message {
public:
    // The prompter may be null; then neither showing nor hiding does anything.
    status_message(prompter* p, std::string_view text) : p_(p) {
        if (p_) p_->show_passing(text);
    }
    ~status_message() {
        if (p_) p_->hide_passing();
    }
    status_message(const status_message&) = delete;
    status_message& operator=(const status_message&) = delete;

private:
    prompter* p_;
};

}  // namespace

std::filesystem::path udf_source_file(const std::filesystem::path& working_folder) {
    return working_folder / "Numora_UDF.nfs";
}

std::filesystem::path udf_compiled_file(const std::filesystem::path& working_folder) {
    return working_folder / "Numora_UDF.nfc";
}

// The old files go first, so a build that fails later leaves no earlier library for the next load
// to find. Each failing path also unloads the library, which keeps memory and folder in step.
bool E_Numora_Compile_UDF(es_form_data& form, const std::filesystem::path& working_folder,
                          udf_library& library, prompter* status) {
    remove_files(working_folder);
    std::optional<std::vector<udf_source_function>> stored;
    {
        // The inner block gives the tables back before anything is compiled or written.
        const function_tables open(form);
        if (!open.ok()) {
            library.unload();
            return false;
        }
        stored = read_functions(form.session());
    }
    if (!stored) {
        library.unload();
        return false;
    }
    // Having no stored function counts as success: the library ends up empty and the files stay
    // removed.
    if (stored->empty()) {
        library.unload();
        return true;
    }
    const std::string source = write_udf_source(*stored);
    const status_message shown(status, "User-defined function compiling");
    // A non-empty result is the failure here. The source must be on disk before the compiled form,
    // which is bound to its text and is of no use to a load without it.
    if (!write_file_replacing(udf_source_file(working_folder).string(), source).empty()) {
        library.unload();
        return false;
    }
    udf_program program = compile_udf(*stored);
    // Without its compiled form the library still serves this run; the
    // next start makes the form from the source.
    (void)write_file_replacing(udf_compiled_file(working_folder).string(),
                               encode_udf(program, source));
    // Comes last because it moves the program away, which encode_udf above still needs.
    library.install(std::move(program));
    return true;
}

bool load_udf_library(const std::filesystem::path& working_folder, udf_library& library) {
    const auto source = read_whole_file(udf_source_file(working_folder).string());
    if (!source) {
        library.unload();
        return false;
    }
    // A missing compiled file and a refused one both fall through to the rebuild below; neither
    // fails the load.
    if (const auto compiled = read_whole_file(udf_compiled_file(working_folder).string())) {
        if (auto program = decode_udf(*compiled, *source)) {
            library.install(std::move(*program));
            return true;
        }
    }
    // No compiled form, or one that does not belong to this source: made
    // again from the source.
    const auto functions = read_udf_source(*source);
    // A source that cannot be parsed empties the library instead of leaving the earlier functions
    // callable.
    if (!functions) {
        library.unload();
        return false;
    }
    udf_program program = compile_udf(*functions);
    (void)write_file_replacing(udf_compiled_file(working_folder).string(),
                               encode_udf(program, *source));
    library.install(std::move(program));
    return true;
}

// Leaves the table as it was found: it is closed at the end only when it was opened here, so a
// caller's open table stays usable.
bool functions_stored(es_form_data& form) {
    es_data_session& session = form.session();
    const char* table = tables::numora_functions_headers;
    const bool was_open = session.is_open(table);
    if (!was_open && !session.open(table)) {
        // The failed open is an expected answer here, so its error is not left standing in the
        // session.
        session.clear_error();
        return false;
    }
    bool any = false;
    if (database* db = session.database_of(table)) {
        auto n = db->count(session.table_of(table));
        // A count that fails is treated like an empty table.
        any = n && *n > 0;
    }
    if (!was_open) session.close(table);
    return any;
}

}  // namespace numora

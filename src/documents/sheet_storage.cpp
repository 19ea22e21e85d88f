// SPDX-License-Identifier: GPL-3.0-or-later
// How a sheet is stored: one items record per line, in physical order, with
// the first W_i characters of the line's expression, and as many
// continuation records of W_c characters as the rest of it needs. Saving
// rewrites the document's stored records in place, in order, and appends
// only for lines and chunks beyond them, so that saving again and again does
// not grow the tables.
#include "documents/sheet_storage.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"
#include "sheet/e_calculator_items.h"

namespace numora {

using namespace tablestore;

namespace {

// The fields of a line record that may pass to and from an items record;
// EXPRESSION passes in chunks and is not among them.
struct line_field {
    const char* name;
    value (*get)(const line_record&);
    void (*set)(line_record&, const value&);
};

std::string text_of(const value& v) {
    return v.is_text() ? v.text : std::string();
}
double number_of(const value& v) {
    return v.is_number() ? v.number : 0.0;
}
bool logical_of(const value& v) {
    return v.is_logical() ? v.logical : v.is_number() && v.number != 0;
}

template <int N>
line_field value_field(const char* name) {
    return {name, [](const line_record& l) { return value::of_number(l.VALUE[N]); },
            [](line_record& l, const value& v) { l.VALUE[N] = number_of(v); }};
}

const std::vector<line_field>& line_fields() {
    static const std::vector<line_field> fields = {
        {"VARIABLE", [](const line_record& l) { return value::of_text(l.VARIABLE); },
         [](line_record& l, const value& v) {
             l.VARIABLE = std::string(trim_trailing(text_of(v)));
         }},
        {"RESULT", [](const line_record& l) { return value::of_number(l.RESULT); },
         [](line_record& l, const value& v) { l.RESULT = number_of(v); }},
        {"COMMENTS", [](const line_record& l) { return value::of_text(l.COMMENTS); },
         [](line_record& l, const value& v) {
             l.COMMENTS = std::string(trim_trailing(text_of(v)));
         }},
        value_field<0>("VALUE1"),
        value_field<1>("VALUE2"),
        value_field<2>("VALUE3"),
        value_field<3>("VALUE4"),
        value_field<4>("VALUE5"),
        {"IF_OUT", [](const line_record& l) { return value::of_logical(l.IF_OUT); },
         [](line_record& l, const value& v) { l.IF_OUT = logical_of(v); }},
        {"ERROR", [](const line_record& l) { return value::of_logical(l.ERROR); },
         [](line_record& l, const value& v) { l.ERROR = logical_of(v); }},
    };
    return fields;
}

// A line field that the items table has too.
struct shared_field {
    const line_field* line;
    field_def def;
};

std::vector<shared_field> shared_fields(const table_info& items) {
    std::vector<shared_field> out;
    for (const line_field& f : line_fields())
        if (const field_def* d = items.field(f.name)) out.push_back({&f, *d});
    return out;
}

// Whether writing the value into the field would leave the stored value as
// it is.
bool unchanged(const field_def& f, const value& stored, const value& v) {
    switch (f.type) {
        case field_type::character:
        case field_type::memo:
            return stored.is_text() && v.is_text() &&
                   trim_trailing(stored.text) == trim_trailing(v.text);
        case field_type::numeric: {
            if (!stored.is_number() || !v.is_number()) return false;
            if (stored.number == v.number) return true;
            const auto fit = numeric_fit(v.number, f.width, f.decimals);
            return fit && *fit == stored.number;
        }
        case field_type::logical:
            return logical_of(stored) == logical_of(v);
        default:
            return false;
    }
}

// Where the first n characters (UTF-8 code points) of s end.
std::size_t after_characters(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --n;
    }
    return i;
}

// A stored record: where it is, and what it holds.
struct stored_item {
    std::int64_t rowid;
    std::string item_ident;
    std::vector<value> values;  // by shared field
    std::string expression;
};

struct stored_chunk {
    std::int64_t rowid;
    std::string expression;
};

// The two tables of a sheet, open for one save or load.
struct storage_tables {
    database* db = nullptr;
    table_info items;
    table_info expressions;
    int items_width = 0;        // W_i
    int expressions_width = 0;  // W_c
};

store_error own_error(std::string message, const database* db) {
    return store_error{error_kind::other, 0, std::move(message),
                       db ? db->file().string() : std::string()};
}

// The widths are read from the tables as they stand, never assumed.
result<storage_tables> describe(es_data_session& session, const std::string& items_alias,
                                const std::string& expressions_alias) {
    storage_tables t;
    t.db = session.database_of(items_alias);
    if (!t.db || session.database_of(expressions_alias) != t.db)
        return own_error("The tables " + items_alias + " and " + expressions_alias +
                             " must lie in the same data file.",
                         t.db);
    auto items = t.db->table(session.table_of(items_alias));
    if (!items) return items.error();
    auto expressions = t.db->table(session.table_of(expressions_alias));
    if (!expressions) return expressions.error();
    t.items = std::move(*items);
    t.expressions = std::move(*expressions);
    for (const char* f : {"IDENT", "ITEM_IDENT", "EXPRESSION"})
        if (!t.items.field(f))
            return store_error{
                error_kind::no_such_field, 0,
                "The table " + to_upper_ascii(t.items.name) + " has no field " + f + ".",
                t.db->file().string()};
    for (const char* f : {"IDENT", "ITEM_IDENT", "EXPR_IDENT", "EXPRESSION"})
        if (!t.expressions.field(f))
            return store_error{
                error_kind::no_such_field, 0,
                "The table " + to_upper_ascii(t.expressions.name) + " has no field " + f + ".",
                t.db->file().string()};
    t.items_width = t.items.width("EXPRESSION");
    t.expressions_width = t.expressions.width("EXPRESSION");
    if (t.items_width < 1 || t.expressions_width < 1)
        return own_error("The EXPRESSION fields of " + to_upper_ascii(t.items.name) + " and " +
                             to_upper_ascii(t.expressions.name) +
                             " must be character fields with a width.",
                         t.db);
    return t;
}

// The document's items records in physical order, with the shared fields.
result<std::vector<stored_item>> read_items(storage_tables& t,
                                            const std::vector<shared_field>& fields,
                                            const std::string& ident) {
    query q(t.items.name);
    q.column("ITEM_IDENT").column("EXPRESSION");
    for (const auto& f : fields) q.column(f.def.name);
    q.where_equal("IDENT", value::of_text(ident)).order_by_rowid().with_rowid();
    auto c = t.db->select(q);
    if (!c) return c.error();
    std::vector<stored_item> out;
    for (;;) {
        auto more = c->next();
        if (!more) return more.error();
        if (!*more) break;
        const row& r = c->current();
        stored_item item{r.rowid(), text_of(r[0]), {}, text_of(r[1])};
        item.values.reserve(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) item.values.push_back(r[i + 2]);
        out.push_back(std::move(item));
    }
    return out;
}

// The continuation records of the document's stored lines, by ITEM_IDENT,
// each line's in physical order. Every continuation record carries the
// IDENT of its document, so one pass over the document's records finds
// them all; rows of lines that are no longer stored are among them and are
// never asked for.
result<std::unordered_map<std::string, std::vector<stored_chunk>>> read_chunks(
    storage_tables& t, const std::string& ident) {
    query q(t.expressions.name);
    q.column("ITEM_IDENT").column("EXPRESSION");
    q.where_equal("IDENT", value::of_text(ident)).order_by_rowid().with_rowid();
    auto c = t.db->select(q);
    if (!c) return c.error();
    std::unordered_map<std::string, std::vector<stored_chunk>> out;
    for (;;) {
        auto more = c->next();
        if (!more) return more.error();
        if (!*more) break;
        const row& r = c->current();
        out[std::string(trim_trailing(text_of(r[0])))].push_back({r.rowid(), text_of(r[1])});
    }
    return out;
}

// Opens the two tables through the form for one operation and gives the
// uses back at the end.
class tables_in_use {
public:
    tables_in_use(es_form_data& form, const std::string& items, const std::string& expressions)
        : form_(form), items_(items), expressions_(expressions) {
        items_open_ = form_.Use(items_);
        expressions_open_ = items_open_ && form_.Use(expressions_);
    }
    ~tables_in_use() {
        if (expressions_open_) form_.Close(expressions_);
        if (items_open_) form_.Close(items_);
    }
    tables_in_use(const tables_in_use&) = delete;
    tables_in_use& operator=(const tables_in_use&) = delete;
    bool ok() const { return items_open_ && expressions_open_; }

private:
    es_form_data& form_;
    std::string items_, expressions_;
    bool items_open_ = false, expressions_open_ = false;
};

// The sheet's two tables for one save or load: open through the window's
// table access, described, with the fields its lines share with the items
// table. A failure is reported under the operation's name.
class sheet_tables {
public:
    sheet_tables(es_form_data& form, const e_calculator_items& sheet, const char* operation)
        : session_(form.session()),
          operation_(operation),
          open_(form, trimmed(sheet.items_table()), trimmed(sheet.expressions_table())) {
        if (!open_.ok()) return;
        auto described =
            describe(session_, trimmed(sheet.items_table()), trimmed(sheet.expressions_table()));
        if (!described) {
            fail(described.error());
            return;
        }
        tables_ = std::move(*described);
        fields_ = shared_fields(tables_->items);
    }

    // False when a table could not be opened or described (the reason has
    // been shown).
    bool ok() const { return tables_.has_value(); }
    storage_tables& tables() { return *tables_; }
    const std::vector<shared_field>& fields() const { return fields_; }
    bool fail(const store_error& e) {
        session_.report(e, operation_);
        return false;
    }

private:
    es_data_session& session_;
    const char* operation_;
    tables_in_use open_;
    std::optional<storage_tables> tables_;
    std::vector<shared_field> fields_;
};

}  // namespace

namespace sheet_storage {

void New(e_calculator_items& sheet) {
    sheet.set_Ident(new_identifier());
    sheet.zap();
    if (sheet._style() == 2) return;  // the calorie layout starts empty
    line_record heading;
    heading.EXPRESSION = "Beginning of calculation";
    sheet.append_line(std::move(heading));
    sheet.new_line();
}

bool save(e_calculator_items& sheet) {
    es_form_data* form = sheet.table_access();
    if (!form) return false;
    sheet_tables open(*form, sheet, "SAVE");
    if (!open.ok()) return false;
    auto fail = [&](const store_error& e) { return open.fail(e); };
    storage_tables& t = open.tables();
    const std::vector<shared_field>& fields = open.fields();
    // A sheet that was never given an identifier must not share the empty
    // one with every other such sheet.
    if (trim_blanks(sheet.Ident()).empty()) sheet.set_Ident(new_identifier());
    const std::string ident(trim_trailing(sheet.Ident()));
    const std::size_t wi = static_cast<std::size_t>(t.items_width);
    const std::size_t wc = static_cast<std::size_t>(t.expressions_width);

    // An items record: IDENT, ITEM_IDENT, EXPRESSION, then the shared fields.
    std::vector<std::string> item_fields = {"IDENT", "ITEM_IDENT", "EXPRESSION"};
    for (const auto& f : fields) item_fields.push_back(f.def.name);
    auto item_writer = t.db->writer(t.items.name, item_fields);
    if (!item_writer) return fail(item_writer.error());
    auto chunk_inserter =
        t.db->writer(t.expressions.name, {"IDENT", "ITEM_IDENT", "EXPR_IDENT", "EXPRESSION"});
    if (!chunk_inserter) return fail(chunk_inserter.error());
    // A reused record keeps its IDENT and ITEM_IDENT, which are the same as
    // those written: they stay out of the update, and so do their indexes.
    std::vector<std::string> update_fields(item_fields.begin() + 2, item_fields.end());
    auto item_updater = t.db->writer(t.items.name, update_fields);
    if (!item_updater) return fail(item_updater.error());
    auto chunk_updater = t.db->writer(t.expressions.name, {"EXPRESSION"});
    if (!chunk_updater) return fail(chunk_updater.error());

    auto tx = t.db->begin_immediate();
    if (!tx) return fail(tx.error());
    // Read inside the transaction, so that no other writer comes between
    // what was found and what is written.
    auto items = read_items(t, fields, ident);
    if (!items) return fail(items.error());
    auto chunks = read_chunks(t, ident);
    if (!chunks) return fail(chunks.error());
    static const std::vector<stored_chunk> no_chunks;

    std::vector<value> record(item_fields.size());
    std::vector<value> update_record(update_fields.size());
    std::vector<value> chunk_record;
    record[0] = value::of_text(ident);
    const std::vector<line_record>& lines = sheet.lines();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const line_record& line = lines[k];
        const std::string_view text = trim_blanks(line.EXPRESSION);
        const std::size_t first_end = after_characters(text, wi);
        std::string_view rest = text.substr(first_end);
        record[2] = value::of_text(std::string(text.substr(0, first_end)));
        for (std::size_t i = 0; i < fields.size(); ++i) record[i + 3] = fields[i].line->get(line);

        std::string item_ident;
        if (k < items->size()) {
            const stored_item& old = (*items)[k];
            item_ident = std::string(trim_trailing(old.item_ident));
            // Writing what is there already changes nothing: leave it.
            bool same = old.expression == trim_trailing(record[2].text);
            for (std::size_t i = 0; same && i < fields.size(); ++i)
                same = unchanged(fields[i].def, old.values[i], record[i + 3]);
            if (!same) {
                for (std::size_t i = 0; i < update_record.size(); ++i)
                    update_record[i] = std::move(record[i + 2]);
                if (auto s = item_updater->update(old.rowid, update_record); !s)
                    return fail(s.error());
            }
        } else {
            item_ident = new_identifier();
            record[1] = value::of_text(item_ident);
            if (auto r = item_writer->insert(record); !r) return fail(r.error());
        }

        auto found = chunks->find(item_ident);
        const std::vector<stored_chunk>& old_chunks =
            found == chunks->end() ? no_chunks : found->second;
        std::size_t used = 0;
        // Chunks are cut by count of characters alone; blanks at either end
        // of a chunk are part of it.
        while (!trim_trailing(rest).empty()) {
            const std::size_t end = after_characters(rest, wc);
            std::string chunk(rest.substr(0, end));
            rest.remove_prefix(end);
            if (used < old_chunks.size()) {
                const stored_chunk& old = old_chunks[used];
                if (old.expression != trim_trailing(chunk)) {
                    chunk_record = {value::of_text(std::move(chunk))};
                    if (auto s = chunk_updater->update(old.rowid, chunk_record); !s)
                        return fail(s.error());
                }
            } else {
                chunk_record = {value::of_text(ident), value::of_text(item_ident),
                                value::of_text(new_identifier()), value::of_text(std::move(chunk))};
                if (auto r = chunk_inserter->insert(chunk_record); !r) return fail(r.error());
            }
            ++used;
        }
        for (std::size_t i = used; i < old_chunks.size(); ++i)
            if (auto s = t.db->remove(t.expressions.name, old_chunks[i].rowid); !s)
                return fail(s.error());
    }
    // Stored lines beyond the sheet's go; their continuation records stay
    // with the document's IDENT until the document is deleted.
    for (std::size_t k = lines.size(); k < items->size(); ++k)
        if (auto s = t.db->remove(t.items.name, (*items)[k].rowid); !s) return fail(s.error());

    if (auto s = tx->commit(); !s) return fail(s.error());
    return true;
}

bool load(e_calculator_items& sheet, std::string_view ident) {
    es_form_data* form = sheet.table_access();
    if (!form) return false;
    // The sheet changes only once everything has been read: a load that
    // fails leaves the lines and the Ident as they were, so that a later
    // save cannot write them over another document or empty it.
    const std::string id = trim_blanks(ident).empty() ? std::string(trim_trailing(sheet.Ident()))
                                                      : std::string(trim_blanks(ident));
    sheet_tables open(*form, sheet, "LOAD");
    if (!open.ok()) return false;
    auto fail = [&](const store_error& e) { return open.fail(e); };
    storage_tables& t = open.tables();
    const std::vector<shared_field>& fields = open.fields();

    // Both reads see the same state of the file: a writer cannot come
    // between them.
    if (auto s = t.db->exec("SAVEPOINT numora_load"); !s) return fail(s.error());
    struct release_at_end {
        database* db;
        ~release_at_end() { (void)db->exec("RELEASE numora_load"); }
    } release{t.db};
    auto items = read_items(t, fields, id);
    if (!items) return fail(items.error());
    auto chunks = read_chunks(t, id);
    if (!chunks) return fail(chunks.error());

    std::vector<line_record> lines;
    lines.reserve(items->size());
    for (const stored_item& item : *items) {
        line_record line;
        for (std::size_t i = 0; i < fields.size(); ++i) fields[i].line->set(line, item.values[i]);
        // The full width of every piece counts, blanks at its end included:
        // the store keeps texts without them.
        std::string joined = pad_to_width(item.expression, t.items_width);
        if (auto found = chunks->find(std::string(trim_trailing(item.item_ident)));
            found != chunks->end())
            for (const stored_chunk& c : found->second)
                joined += pad_to_width(c.expression, t.expressions_width);
        joined.resize(after_characters(joined, line_record::expression_width));
        line.EXPRESSION = std::string(trim_trailing(joined));
        lines.push_back(std::move(line));
    }
    sheet.set_Ident(id);
    sheet.assign_lines(std::move(lines));
    return true;
}

}  // namespace sheet_storage

}  // namespace numora

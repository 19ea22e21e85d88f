// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/document_storage.h"

#include "_hollin/es_objects/es_form_data.h"
#include "documents/sheet_storage.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"
#include "sheet/e_calculator_items.h"

namespace numora {

using namespace tablestore;

namespace {

// Opens a table through the form for one operation.
class table_in_use {
public:
    // Keeps the trimmed name, because opening, closing and both session lookups have to use the
    // same one. Callers check ok before they use db or name.
    table_in_use(es_form_data& form, std::string table) : form_(form), table_(trimmed(table)) {
        open_ = form_.Use(table_);
    }
    // Closes only what this object opened. Copying is ruled out below, since two copies would
    // close the same table twice.
    ~table_in_use() {
        if (open_) form_.Close(table_);
    }
    table_in_use(const table_in_use&) = delete;
    table_in_use& operator=(const table_in_use&) = delete;
    bool ok() const { return open_; }
    database* db() { return form_.session().database_of(table_); }
    std::string name() const { return form_.session().table_of(table_); }

private:
    es_form_data& form_;
    std::string table_;
    bool open_ = false;
};

// Adds only the fields that the table has, so one header type serves header tables with different
// columns. A missing DATE is passed as an empty value and not left out, so an update includes that
// field too.
record header_record(const table_info& t, const document_header& h) {
    record r;
    auto add = [&](const char* field, value v) {
        if (t.field(field)) r.emplace_back(field, std::move(v));
    };
    add("IDENT", value::of_text(trimmed(h.IDENT)));
    add("NAME", value::of_text(h.NAME));
    add("THEME", value::of_text(h.THEME));
    add("GROUP", value::of_text(h.GROUP));
    add("DATE", h.DATE ? value::of_date(julian_day(*h.DATE)) : value{});
    add("CODE", value::of_text(h.CODE));
    add("PLAN", value::of_number(h.PLAN));
    add("INCOME", value::of_number(h.INCOME));
    add("STYLE", value::of_text(h.STYLE));
    return r;
}

// Writes the header inside whatever transaction is open on the table's file.
status write_header(database& db, const std::string& table, const document_header& h) {
    auto info = db.table(table);
    if (!info) return info.error();
    // Looks for the trimmed identifier, the same form that header_record stores, so a header is
    // found again at the next save. If several rows share it, the one with the lowest rowid is
    // updated and the others stay as they are.
    auto found = db.first(query(info->name)
                              .column("IDENT")
                              .where_equal("IDENT", value::of_text(trimmed(h.IDENT)))
                              .order_by_rowid()
                              .with_rowid());
    if (!found) return found.error();
    const record r = header_record(*info, h);
    // found carries two answers: the test above asks whether the query worked, this one whether
    // there was a row. A row is updated in place; without one the header is inserted.
    if (*found) return db.update(info->name, (*found)->rowid(), r);
    if (auto id = db.insert(info->name, r); !id) return id.error();
    return {};
}

}  // namespace

void bind_family(e_calculator_items& sheet, const storage_family& family) {
    sheet.set_storage_tables(family.items, family.expressions);
}

// Writes the header alone and leaves the lines untouched. Use save_with_header when the lines have
// changed as well.
bool store_header(es_form_data& form, std::string_view headers_table,
                  const document_header& header) {
    table_in_use headers(form, std::string(headers_table));
    if (!headers.ok()) return false;
    if (auto s = write_header(*headers.db(), headers.name(), header); !s) {
        form.session().report(s.error(), "STORE");
        return false;
    }
    return true;
}

bool save_with_header(e_calculator_items& sheet, std::string_view headers_table,
                      const document_header& header) {
    es_form_data* form = sheet.table_access();
    if (!form) return false;
    table_in_use headers(*form, std::string(headers_table));
    if (!headers.ok()) return false;
    // The transaction starts before the lines are saved and is committed only after the header is
    // written, so a return in between leaves it without a commit. It is declared after headers and
    // therefore ends before that table is closed.
    auto tx = headers.db()->begin_immediate();
    if (!tx) {
        form->session().report(tx.error(), "STORE");
        return false;
    }
    sheet.set_Ident(trimmed(header.IDENT));
    // The lines first, so that a header never names lines that are not there.
    if (!sheet_storage::save(sheet)) return false;
    // The sheet gives a document without an identifier a new one.
    document_header h = header;
    // The identifier is read back from the sheet after saving. Taking it from the argument would
    // store a new document's header under an empty IDENT, apart from its lines.
    h.IDENT = sheet.Ident();
    status s = write_header(*headers.db(), headers.name(), h);
    // Commits only when the header was written; either failure ends up in s and is reported once
    // below.
    if (s) s = tx->commit();
    if (!s) {
        form->session().report(s.error(), "STORE");
        return false;
    }
    return true;
}

// Nothing means that the table could not be opened or read, and an empty list means that it holds
// no headers. Callers have to keep the two apart.
std::optional<std::vector<document_header>> list_headers(es_form_data& form,
                                                         std::string_view headers_table) {
    table_in_use headers(form, std::string(headers_table));
    if (!headers.ok()) return std::nullopt;
    auto rows = headers.db()->fetch(query(headers.name()).order_by_rowid());
    if (!rows) {
        form.session().report(rows.error(), "LIST");
        return std::nullopt;
    }
    std::vector<document_header> out;
    out.reserve(rows->size());
    for (const row& r : *rows) {
        document_header h;
        h.IDENT = r.text("IDENT");
        h.NAME = r.text("NAME");
        h.THEME = r.text("THEME");
        h.GROUP = r.text("GROUP");
        // Anything in DATE that is not a date leaves the header's date unset instead of being
        // converted. A real date is turned back from the day number that header_record wrote.
        if (const value& d = r.get("DATE"); d.is_date()) h.DATE = from_julian_day(d.date);
        h.CODE = r.text("CODE");
        h.PLAN = r.number("PLAN");
        h.INCOME = r.number("INCOME");
        h.STYLE = r.text("STYLE");
        out.push_back(std::move(h));
    }
    return out;
}

// Returns the number of rows removed from all three tables: 12 expressions, 10 lines and 1 header
// give 23. Zero means that nothing matched, and nothing at all means a failure that stopped the
// deletion.
std::optional<std::int64_t> delete_document(es_form_data& form, const storage_family& family,
                                            std::string_view ident) {
    table_in_use headers(form, family.headers);
    if (!headers.ok()) return std::nullopt;
    table_in_use items(form, family.items);
    if (!items.ok()) return std::nullopt;
    table_in_use expressions(form, family.expressions);
    if (!expressions.ok()) return std::nullopt;

    database* db = headers.db();
    auto fail = [&](const store_error& e) -> std::optional<std::int64_t> {
        form.session().report(e, "DELETE");
        return std::nullopt;
    };
    // The transaction below is opened on one database and covers only that one. With the tables in
    // different files, a failure halfway could leave lines without a header or the reverse.
    if (items.db() != db || expressions.db() != db)
        return fail(
            {error_kind::other, 0,
             "The tables of " + to_upper_ascii(family.headers) + " must lie in the same data file.",
             db->file().string()});
    auto tx = db->begin_immediate();
    if (!tx) return fail(tx.error());
    const value key = value::of_text(trimmed(ident));
    if (key.text.empty()) return std::int64_t{0};  // no document has the empty identifier
    std::int64_t removed = 0;
    // The header goes last, after the rows that depend on it. An error in any table returns before
    // the commit.
    for (table_in_use* t : {&expressions, &items, &headers}) {
        auto n = db->remove_where(t->name(), {{"IDENT", compare::equal, key}});
        if (!n) return fail(n.error());
        removed += *n;
    }
    if (auto s = tx->commit(); !s) return fail(s.error());
    return removed;
}

}  // namespace numora

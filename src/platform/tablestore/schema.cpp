// SPDX-License-Identifier: GPL-3.0-or-later
// The connection's schema: tables and their fields and index tags read back
// from SQLite (and kept until the schema changes), the DDL that creates and
// drops tables and indexes with their declared types, widths and collations,
// and the checks of the file's integrity.
#include <sqlite3.h>

#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora::tablestore {

namespace {

// Reads tables, fields and index tags from SQLite into schema_, and issues the DDL that changes
// them. Lookups go through cached_table, which returns a pointer into that cache; forget_schema
// makes such pointers invalid. Methods that change the schema therefore take what they need from
// the entry, build their SQL, and only then empty the cache. The next lookup reads the table
// afresh.
std::string column_sql(const field_def& f) {
    std::string s = quote_identifier(f.name) + " " + declared_type(f);
    switch (f.type) {
        case field_type::character:
        case field_type::memo:
            // RTRIM makes SQLite ignore trailing blanks when it compares the column, matching
            // to_field, which strips them from the operand.
            s += " COLLATE RTRIM DEFAULT ''";
            break;
        case field_type::numeric:
        case field_type::integer:
        case field_type::logical:
            s += " DEFAULT 0";
            break;
        // Without a default the column starts as NULL, which is the empty date.
        case field_type::date:
        case field_type::datetime:
            break;
    }
    return s;
}

// CREATE TABLE or CREATE TEMP TABLE with the fields of the definition.
result<std::string> create_sql(const table_def& def, bool temporary,
                               const std::filesystem::path& file) {
    // Names cannot be bound as parameters in DDL, so each is checked here before it is quoted into
    // the statement.
    if (!is_plain_name(def.name)) return name_error("table", def.name, file);
    if (def.fields.empty()) return name_error("table without fields", def.name, file);
    std::string sql = std::string(temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") +
                      quote_identifier(def.name) + " (";
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        if (!is_plain_name(def.fields[i].name))
            return name_error("field", def.fields[i].name, file);
        if (i) sql += ", ";
        sql += column_sql(def.fields[i]);
    }
    sql += ")";
    return sql;
}

// Splits an index key at its commas and drops the blanks around each part: " date , no" gives
// "date" and "no". An empty key gives one empty part, not an empty list.
std::vector<std::string> split_key(std::string_view key) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : key) {
        if (c == ',') {
            out.push_back(std::string(trim_trailing(cur)));
            // A blank is skipped only while the part is still empty; those after a word are kept,
            // since more may follow, and are trimmed at the comma or the end.
            cur.clear();
        } else if (c != ' ' || !cur.empty()) {
            cur.push_back(c);
        }
    }
    out.push_back(std::string(trim_trailing(cur)));
    return out;
}

}  // namespace

void database::forget_schema() {
    schema_.clear();
}

// Only a missing table is answered with false. A name that is_plain_name refuses, or a failed
// read, comes back as an error.
result<bool> database::has_table(std::string_view name) {
    auto t = cached_table(name);
    if (t) return true;
    if (t.error().kind == error_kind::no_such_table) return false;
    return t.error();
}

// Returns a copy, which stays valid after the cache is emptied.
result<table_info> database::table(std::string_view name) {
    auto t = cached_table(name);
    if (!t) return t.error();
    return **t;
}

// Finds a table in any case and loads it on first use. The pointer is good until forget_schema
// runs, so callers copy what they need beyond that. Tables that do not exist are not remembered,
// so asking for one searches again.
result<const table_info*> database::cached_table(std::string_view name) {
    if (!is_plain_name(name)) return name_error("table", name, file_);
    const std::string key = to_upper_ascii(name);
    if (auto it = schema_.find(key); it != schema_.end()) return &it->second;

    table_info info;
    std::string schema_name;
    // Temp comes first, so a temporary table hides one of the same name in main. SQLite resolves a
    // name without a schema in the same order.
    for (const char* schema : {"temp", "main"}) {
        auto st = cached(std::string("SELECT name FROM ") + schema +
                         ".sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
        if (!st) return st.error();
        in_use u{*st};
        const std::string n(name);
        // SQLITE_TRANSIENT has SQLite take its own copy of the text, which does not depend on how
        // long n lives.
        int rc = sqlite3_bind_text(*st, 1, n.data(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_step(*st);
        if (rc == SQLITE_ROW) {
            // The name is taken in the spelling the table was created with. It is copied at once
            // because SQLite's pointer ends with the next step or reset.
            info.name = reinterpret_cast<const char*>(sqlite3_column_text(*st, 0));
            info.temporary = std::string_view(schema) == "temp";
            schema_name = schema;
            break;
        }
        if (rc != SQLITE_DONE) return error_from(rc);
    }
    // No row in either schema. has_table relies on this error kind to tell a missing table from a
    // failure.
    if (schema_name.empty())
        return own_error(error_kind::no_such_table,
                         "The table " + to_upper_ascii(name) + " does not exist in the data file " +
                             (file_.empty() ? std::string("in memory") : file_.string()) + ".",
                         file_);

    {
        auto st = prepare("SELECT name, type FROM pragma_table_info(?1, ?2)");
        if (!st) return st.error();
        if (auto b = st->bind(1, value::of_text(info.name)); !b) return b.error();
        if (auto b = st->bind(2, value::of_text(schema_name)); !b) return b.error();
        for (;;) {
            auto r = st->step();
            if (!r) return r.error();
            if (!*r) break;
            const std::string fname = st->column(0).text;
            const std::string decl = st->column(1).text;
            auto f = parse_declared_type(fname, decl);
            // A column whose declared type is not recognised is treated as a memo, so the table
            // still loads with all its columns.
            info.fields.push_back(f ? *f : field_def{fname, field_type::memo, 0, 0});
        }
    }
    {
        // Origin 'c' keeps indexes made by CREATE INDEX and leaves out those SQLite makes itself
        // for UNIQUE and PRIMARY KEY.
        auto st = prepare(
            "SELECT name FROM pragma_index_list(?1, ?2) WHERE origin='c' ORDER BY seq DESC");
        if (!st) return st.error();
        if (auto b = st->bind(1, value::of_text(info.name)); !b) return b.error();
        if (auto b = st->bind(2, value::of_text(schema_name)); !b) return b.error();
        const std::string prefix = to_upper_ascii(info.name) + ":";
        std::vector<std::string> names;
        for (;;) {
            auto r = st->step();
            if (!r) return r.error();
            if (!*r) break;
            names.push_back(st->column(0).text);
        }
        for (const auto& iname : names) {
            // Only names of the form TABLE:TAG, as create_index makes them, are tags. For the
            // table orders the prefix is "ORDERS:", so "ORDERS:DATE" yields the tag "DATE".
            if (to_upper_ascii(iname).rfind(prefix, 0) != 0) continue;
            index_def idx{iname.substr(prefix.size()), {}};
            auto cols = prepare("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno");
            if (!cols) return cols.error();
            if (auto b = cols->bind(1, value::of_text(iname)); !b) return b.error();
            if (auto b = cols->bind(2, value::of_text(schema_name)); !b) return b.error();
            for (;;) {
                auto r = cols->step();
                if (!r) return r.error();
                if (!*r) break;
                // Joins the columns in key order, giving a text such as "CUSTOMER,DATE" that
                // split_key takes apart again.
                if (!idx.key.empty()) idx.key += ",";
                idx.key += cols->column(0).text;
            }
            info.indexes.push_back(std::move(idx));
        }
    }
    auto [it, inserted] = schema_.emplace(key, std::move(info));
    return &it->second;
}

result<std::vector<std::string>> database::table_names() {
    // The underscore is a wildcard in LIKE, so it is escaped; otherwise a table named "sqliteX1"
    // would be left out too. Temporary tables are not listed, as only main is read.
    auto st = prepare(
        "SELECT name FROM main.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name");
    if (!st) return st.error();
    std::vector<std::string> out;
    for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        out.push_back(st->column(0).text);
    }
    return out;
}

status database::create_table(const table_def& def) {
    // The SQL is built before the transaction starts, so a bad name is refused without taking the
    // write lock.
    auto sql = create_sql(def, false, file_);
    if (!sql) return sql.error();
    auto tx = begin_immediate();
    if (!tx) return tx.error();
    if (auto s = exec(*sql); !s) return s;
    forget_schema();
    for (const auto& idx : def.indexes)
        if (auto s = create_index(def.name, idx); !s) return s;
    return tx->commit();
}

status database::create_temp_table(const table_def& def) {
    auto sql = create_sql(def, true, file_);
    if (!sql) return sql.error();
    if (auto s = exec(*sql); !s) return s;
    // Needed before the indexes: a main table of the same name may be cached, and create_index
    // would then put the tags on that one.
    forget_schema();
    for (const auto& idx : def.indexes)
        if (auto s = create_index(def.name, idx); !s) return s;
    return {};
}

status database::drop_table(std::string_view name) {
    auto t = cached_table(name);
    if (!t) return t.error();
    // The schema is named so that the table cached_table found is the one dropped, also when both
    // schemas hold the name. The text must be complete before forget_schema, which destroys the
    // entry t points to.
    const std::string sql = std::string("DROP TABLE ") + ((*t)->temporary ? "temp." : "main.") +
                            quote_identifier((*t)->name);
    forget_schema();
    return exec(sql);
}

// Gives a table a new set of fields by building a second table, copying the records, dropping the
// old one and renaming. Fields missing from def lose their data, and new ones start with their
// defaults. It all runs in one transaction, so the steps take effect together at the commit.
status database::rebuild_table(const table_def& def) {
    auto tx = begin_immediate();
    if (!tx) return tx.error();
    auto old = cached_table(def.name);
    if (!old) return old.error();
    // Copying the rowid keeps each record's number, so rowids held elsewhere still point to the
    // same record.
    std::string kept = "rowid";
    for (const field_def& f : def.fields)
        if ((*old)->field(f.name)) kept += ", " + quote_identifier(f.name);
    // A copy, because old points into the cache that is emptied below.
    const std::string old_name = (*old)->name;
    // Built under a name of its own without index tags: a tag is named
    // after its table, so the tags are made once the table has its name.
    table_def fresh = def;
    fresh.name = old_name + "_rebuilt";
    fresh.indexes.clear();
    auto sql = create_sql(fresh, false, file_);
    if (!sql) return sql.error();
    if (auto s = exec(*sql); !s) return s;
    // One column list serves both sides, so values pair up by name even if the fields changed
    // places. The values are copied by SQLite and do not pass through to_field.
    if (auto s = exec("INSERT INTO main." + quote_identifier(fresh.name) + " (" + kept +
                      ") SELECT " + kept + " FROM main." + quote_identifier(old_name));
        !s)
        return s;
    // Dropping the table removes its indexes as well, which frees their names for the create_index
    // calls below.
    if (auto s = exec("DROP TABLE main." + quote_identifier(old_name)); !s) return s;
    if (auto s = exec("ALTER TABLE main." + quote_identifier(fresh.name) + " RENAME TO " +
                      quote_identifier(old_name));
        !s)
        return s;
    // The cached entry still describes the old fields; create_index has to see the new ones.
    forget_schema();
    for (const auto& idx : def.indexes)
        if (auto s = create_index(old_name, idx); !s) {
            // Rolled back: what was read of the new table is not the file's.
            tx->rollback();
            forget_schema();
            return s;
        }
    return tx->commit();
}

status database::create_index(std::string_view table_name, const index_def& index) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    const table_info& info = **t;
    if (!is_plain_name(index.tag)) return name_error("index tag", index.tag, file_);
    std::string cols;
    for (const auto& f : split_key(index.key)) {
        // The lookup refuses unknown fields and supplies the name in the table's own spelling.
        const field_def* fd = info.field(f);
        if (!fd) return name_error("field", f, file_);
        if (!cols.empty()) cols += ", ";
        cols += quote_identifier(fd->name);
    }
    // Index names are shared by a whole schema, so the table's name goes in front: tag "date" of
    // orders becomes "ORDERS:DATE". cached_table recognises tags by this form.
    const std::string iname = to_upper_ascii(info.name) + ":" + to_upper_ascii(index.tag);
    // SQLite takes the schema on the index name, not on the table after ON. The text is finished
    // before forget_schema because info refers into the cache.
    const std::string sql = "CREATE INDEX " + std::string(info.temporary ? "temp." : "main.") +
                            quote_identifier(iname) + " ON " + quote_identifier(info.name) + " (" +
                            cols + ")";
    forget_schema();
    return exec(sql);
}

status database::drop_index(std::string_view table_name, std::string_view tag) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    if (!(*t)->index(tag)) return name_error("index tag", tag, file_);
    const std::string iname = to_upper_ascii((*t)->name) + ":" + to_upper_ascii(tag);
    const std::string sql = std::string("DROP INDEX ") + ((*t)->temporary ? "temp." : "main.") +
                            quote_identifier(iname);
    forget_schema();
    return exec(sql);
}

status database::drop_indexes(std::string_view table_name) {
    auto t = cached_table(table_name);
    if (!t) return t.error();
    std::vector<std::string> tags;
    // The tags are copied first, since each drop_index empties the cache this list lives in.
    for (const auto& i : (*t)->indexes) tags.push_back(i.tag);
    for (const auto& tag : tags)
        if (auto s = drop_index(table_name, tag); !s) return s;
    return {};
}

status database::vacuum() {
    // SQLite refuses VACUUM inside a transaction, so none may be open on the connection here.
    forget_schema();
    return exec("VACUUM");
}

result<std::string> database::check_problems(std::string_view pragma) {
    auto st = prepare("PRAGMA " + std::string(pragma));
    if (!st) return st.error();
    std::string problems;
    for (;;) {
        auto r = st->step();
        if (!r) return r.error();
        if (!*r) break;
        const value v = st->column(0);
        // A sound file answers with the single text "ok", which leaves the result empty. Other
        // texts are joined with "; ".
        if (v.is_text() && v.text != "ok") {
            if (!problems.empty()) problems += "; ";
            problems += v.text;
        }
    }
    return problems;
}

status database::integrity_check() {
    return check_file("integrity_check", "The data file " + file_.string() + " is damaged");
}

}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/es_local_prefs.h"

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"

namespace numora {

namespace ts = tablestore;

namespace {

// Keeps named values of the program in two tables. One has a row per object and group with an
// identifier; the other holds the values as a block of text, cut into pieces under that
// identifier. Saving builds the block and rewrites the pieces in one transaction, and loading
// joins them and puts the values into the session's registry. Both go through open_store, so they
// fail until the two aliases are open, which ES_Local_Prefs_Init sees to.
struct store_tables {
    ts::database* db = nullptr;
    std::string objects;
    std::string data;
};

// The connection and the tables behind the two aliases; nothing when either
// alias is not open in the session.
std::optional<store_tables> open_store(es_data_session& session) {
    ts::database* db = session.database_of(prefs_objects_alias);
    // Both tables must be on the same connection, because write_block changes them within one
    // transaction of it.
    if (!db || !session.is_open(prefs_data_alias) || session.database_of(prefs_data_alias) != db)
        return std::nullopt;
    return store_tables{db, session.table_of(prefs_objects_alias),
                        session.table_of(prefs_data_alias)};
}

// Without a group the query matches the object's rows of every group, and first then takes the one
// with the lowest rowid. An empty group is different: it matches only rows whose GROUP is empty.
ts::query object_query(const store_tables& t, std::string_view object,
                       std::optional<std::string_view> group) {
    ts::query q(t.objects);
    q.where_equal("OBJECT", value::of_text(std::string(object)));
    if (group) q.where_equal("GROUP", value::of_text(std::string(*group)));
    return q.order_by_rowid();
}

// The pieces carry no number, so the rowid order is their order in the block. The rowids are also
// what write_block updates and removes by.
ts::query data_rows(const store_tables& t, const std::string& ident) {
    return ts::query(t.data)
        .where_equal("IDENT", value::of_text(ident))
        .order_by_rowid()
        .with_rowid();
}

// The object's identifier, its row added when there is none yet.
ts::result<std::string> object_ident(const store_tables& t, std::string_view object,
                                     std::optional<std::string_view> group) {
    // Two levels are checked: a failed query is an error, while a query that finds no row leads to
    // the insert.
    auto found = t.db->first(object_query(t, object, group));
    if (!found) return found.error();
    if (*found) return (*found)->text("IDENT");
    std::string ident = new_identifier();
    // A missing group is stored as an empty one, so the new row is found later both without a
    // group and with an empty one.
    auto added =
        t.db->insert(t.objects, {{"OBJECT", value::of_text(std::string(object))},
                                 {"GROUP", value::of_text(std::string(group.value_or("")))},
                                 {"IDENT", value::of_text(ident)}});
    if (!added) return added.error();
    return ident;
}

ts::status write_block(const store_tables& t, std::string_view object,
                       std::optional<std::string_view> group, const std::string& block) {
    // The transaction starts before the lookup, so that the object's row and its pieces are
    // written together. Each early return leaves before the commit.
    auto tx = t.db->begin_immediate();
    if (!tx) return tx.error();
    auto ident = object_ident(t, object, group);
    if (!ident) return ident.error();
    auto rows = t.db->fetch(data_rows(t, *ident));
    if (!rows) return rows.error();

    const std::vector<std::string> pieces = prefs_pieces(block);
    std::size_t i = 0;
    // Existing rows are reused in order and only the difference is added or removed. With 3 rows
    // stored, 5 pieces update three rows and insert two; 2 pieces update two rows and leave the
    // third to the next loop.
    for (; i < pieces.size(); ++i) {
        const value data = value::of_text(pieces[i]);
        if (i < rows->size()) {
            if (auto s = t.db->update(t.data, (*rows)[i].rowid(), {{"DATA", data}}); !s) return s;
        } else if (auto r =
                       t.db->insert(t.data, {{"IDENT", value::of_text(*ident)}, {"DATA", data}});
                   !r) {
            return r.error();
        }
    }
    // i goes on from the number of pieces. Rows left from a longer block would otherwise be joined
    // to the new one on loading.
    for (; i < rows->size(); ++i)
        if (auto s = t.db->remove(t.data, (*rows)[i].rowid()); !s) return s;
    return tx->commit();
}

}  // namespace

// Can be called again at any time: with both aliases open on one connection it returns at once.
bool ES_Local_Prefs_Init(es_data_session& session) {
    if (open_store(session)) return true;
    const std::string working = ES_AppDataDir(session.registry());
    if (working.empty()) return false;
    auto db = session.connection(std::filesystem::path(working) / local_database_file, true);
    if (!db) {
        session.set_error(db.error());
        return false;
    }
    // The tables have to exist before the aliases are opened on them below.
    for (std::string_view table : {tables::local_preferences, tables::local_preferences_data}) {
        if (auto s = ensure_table(**db, table); !s) {
            session.set_error(s.error());
            return false;
        }
    }
    if (!session.is_open(prefs_objects_alias) &&
        !session.open(tables::local_preferences, prefs_objects_alias, working))
        return false;
    if (!session.is_open(prefs_data_alias) &&
        !session.open(tables::local_preferences_data, prefs_data_alias, working))
        return false;
    // An alias that was already open is left as it is, and it may belong to another database; this
    // last check then gives false.
    return open_store(session).has_value();
}

bool ES_Local_Prefs_Save(es_data_session& session, std::string_view object,
                         std::optional<std::string_view> group, const named_values& values) {
    const auto t = open_store(session);
    if (!t) return false;
    if (auto s = write_block(*t, object, group, prefs_block(values)); !s) {
        session.set_error(s.error());
        return false;
    }
    return true;
}

bool ES_Local_Prefs_Save(es_data_session& session, std::string_view object,
                         std::optional<std::string_view> group, std::string_view mask) {
    // The mask is a prefix of names: the registry's values that start with it form the block,
    // which replaces the object's earlier one as a whole.
    return ES_Local_Prefs_Save(session, object, group, session.registry().with_prefix(mask));
}

// Gives nothing for a store that is not open, an object that is not found and a failed query
// alike.
std::optional<named_values> local_prefs_values(es_data_session& session, std::string_view object,
                                               std::optional<std::string_view> group) {
    const auto t = open_store(session);
    if (!t) return std::nullopt;
    auto found = t->db->first(object_query(*t, object, group));
    if (!found || !*found) return std::nullopt;
    auto rows = t->db->fetch(data_rows(*t, (*found)->text("IDENT")));
    if (!rows) return std::nullopt;
    // The store keeps no trailing blanks; each piece gets its width back so
    // that the pieces join exactly as they were cut.
    std::vector<std::string> pieces;
    // With a width of 8, a piece cut as "A = 1   " comes back as "A = 1"; joined like that, the
    // next piece would move three places to the left. The last piece is padded as well, even if it
    // was cut shorter.
    for (const auto& r : *rows)
        pieces.push_back(ts::pad_to_width(r.text("DATA"), static_cast<int>(prefs_piece_width)));
    // Entries that cannot be read are left out; their names keep their
    // defaults.
    return parse_prefs_block(join_prefs_pieces(pieces)).values;
}

bool ES_Local_Prefs_Load(es_data_session& session, std::string_view object,
                         std::optional<std::string_view> group) {
    auto values = local_prefs_values(session, object, group);
    if (!values) return false;
    // Only names in the stored block are set; other names in the registry stay untouched. The
    // values are moved, since the list is local and ends here.
    for (auto& [name, v] : *values) session.registry().set(name, std::move(v));
    return true;
}

bool ES_Prefs_Init(es_data_session& session) {
    return ES_Local_Prefs_Init(session);
}

bool ES_Prefs_Save(es_data_session& session, std::string_view object,
                   std::optional<std::string_view> group, std::string_view mask) {
    return ES_Local_Prefs_Save(session, object, group, mask);
}

bool ES_Prefs_Load(es_data_session& session, std::string_view object,
                   std::optional<std::string_view> group) {
    return ES_Local_Prefs_Load(session, object, group);
}

}  // namespace numora

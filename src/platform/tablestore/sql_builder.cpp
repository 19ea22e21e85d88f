// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/sql_builder.h"

#include <algorithm>

#include "platform/text.h"

namespace numora::tablestore {

namespace {

// Turns queries, conditions and records into SQL text with a parameter list beside it. Field names
// are looked up in the table and quoted, while values become ? markers. The markers have no
// numbers, so each function must append its parameters in the order their markers stand in the
// finished text. Writes convert their values through assignments, and filters all go through
// where_clause and condition_sql. A marker for a rowid is left for the caller to bind after the
// listed parameters.
store_error unknown_field(const table_info& t, std::string_view name) {
    return name_error("field", to_upper_ascii(t.name) + "." + std::string(name));
}

// The fields a write sets, quoted, with their values converted for writing,
// in the record's order.
struct assignment {
    std::string column;
    value v;
};

// Every value is converted before any SQL is put together, so one unknown field or unfit value
// refuses the whole write.
result<std::vector<assignment>> assignments(const table_info& t, const record& fields) {
    std::vector<assignment> out;
    for (const auto& [name, v] : fields) {
        const field_def* f = t.field(name);
        if (!f) return unknown_field(t, name);
        auto cv = to_field(t, *f, v, true);
        if (!cv) return cv.error();
        out.push_back({quote_identifier(f->name), std::move(*cv)});
    }
    return out;
}

// "A"=?,"B"=? for an UPDATE, its values appended to the parameters.
std::string set_list(std::vector<assignment>& sets, std::vector<value>& params) {
    std::string out;
    for (auto& a : sets) {
        if (!out.empty()) out += ",";
        out += a.column + "=?";
        // The value is moved out, so afterwards only the column names in sets are usable.
        params.push_back(std::move(a.v));
    }
    return out;
}

// Indexed by the number of the compare enumerator: less is 2 and gives "<". The order must stay
// that of the first six enumerators.
constexpr const char* comparison_ops[] = {"=", "<>", "<", "<=", ">", ">="};

// True for equal up to greater_equal, the operators that have an entry in comparison_ops. Check
// this before indexing the table with an operator that may be another one.
bool is_ordering(compare op) {
    return static_cast<int>(op) <= static_cast<int>(compare::greater_equal);
}

// One condition as SQL, its operands appended to the parameters.
result<std::string> condition_sql(const condition& c, const table_info& t,
                                  std::vector<value>& params) {
    const field_def* f = t.field(c.field);
    if (!f) return unknown_field(t, c.field);
    const std::string col = quote_identifier(f->name);
    const bool dated = f->type == field_type::date || f->type == field_type::datetime;
    std::string term;
    if (c.part != field_part::whole) {
        if (!dated)
            return own_error(error_kind::bad_value, "The field " + to_upper_ascii(t.name) + "." +
                                                        f->name +
                                                        " is no date: it has no month and no day.");
        if (!is_ordering(c.op) || !c.operand.is_number())
            return own_error(error_kind::bad_value, "The month or the day of the field " +
                                                        to_upper_ascii(t.name) + "." + f->name +
                                                        " is compared with a number.");
        // 'YYYY-MM-DD': the month from the 6th character, the day from the
        // 9th; the empty date (NULL) counts as 0.
        const char* from = c.part == field_part::month ? "6" : "9";
        // For '2024-03-05' the month is substr 6,2 = '03', cast to 3, and the day is substr 9,2 =
        // '05', cast to 5. The cast makes this a comparison of numbers, not of texts.
        term = "COALESCE(CAST(substr(" + col + "," + from + ",2) AS INTEGER),0)" +
               comparison_ops[static_cast<int>(c.op)] + "?";
        params.push_back(c.operand);
    } else if (c.op == compare::is_empty) {
        switch (f->type) {
            case field_type::character:
            case field_type::memo:
                term = "(" + col + " IS NULL OR rtrim(" + col + ",' ')='')";
                break;
            case field_type::date:
            case field_type::datetime:
                term = "(" + col + " IS NULL OR " + col + "='')";
                break;
            // Numbers and logicals: 0, false and NULL all count as empty.
            default:
                term = "COALESCE(" + col + ",0)=0";
                break;
        }
    } else if (c.op == compare::begins_with || c.op == compare::contains) {
        if (!c.operand.is_text())
            return own_error(error_kind::bad_value, "A text is needed to search the field " +
                                                        to_upper_ascii(t.name) + "." + f->name +
                                                        ".");
        if (c.ignore_case) {
            // LIKE ignores the case of ASCII letters; the operand's own % and
            // _ are escaped, so they stand for themselves.
            std::string pattern = c.op == compare::contains ? "%" : "";
            for (char ch : c.operand.text) {
                // The backslash is escaped too, as it is the escape character itself. Searching
                // for "50%" with contains gives the pattern %50\%%, where only the outer signs are
                // wildcards.
                if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
                pattern += ch;
            }
            pattern += '%';
            term = col + " LIKE ? ESCAPE '\\'";
            params.push_back(value::of_text(std::move(pattern)));
        } else if (c.op == compare::begins_with) {
            // The operand is bound twice, once for its length and once for the comparison, so two
            // parameters must follow. Unlike LIKE, this form and instr below distinguish capitals
            // from small letters.
            term = "substr(" + col + ",1,length(?))=?";
            params.push_back(c.operand);
            params.push_back(c.operand);
        } else {
            term = "instr(" + col + ",?)>0";
            params.push_back(c.operand);
        }
    } else if (c.empty_lowest && dated) {
        if (!is_ordering(c.op))
            return own_error(error_kind::bad_value, "The field " + to_upper_ascii(t.name) + "." +
                                                        f->name + " is compared with a date.");
        // The operand is converted as for a comparison, so a date operand and a blank text both
        // take the field's form first.
        auto v = to_field(t, *f, c.operand, false);
        if (!v) return v.error();
        // The empty date is stored as NULL and compares here as the empty
        // text, which sorts before every date.
        term = "COALESCE(" + col + ",'')" + comparison_ops[static_cast<int>(c.op)] + "?";
        // An empty operand is bound as '', to match what COALESCE makes of a NULL field. So "=
        // empty" finds the records without a date, and "< 2024-01-01" includes them.
        params.push_back(v->is_empty() ? value::of_text({}) : std::move(*v));
    } else {
        // Here an empty date operand stays without a value. Comparing with NULL is neither true
        // nor false in SQL, so no record meets such a condition unless it is negated.
        auto v = to_field(t, *f, c.operand, false);
        if (!v) return v.error();
        term = col + comparison_ops[static_cast<int>(c.op)] + "?";
        params.push_back(std::move(*v));
    }
    // A comparison with NULL yields NULL, and NOT NULL would still be NULL. COALESCE turns it into
    // 0 first, so NOT gives 1 and the record is found.
    if (c.negate) term = "NOT COALESCE((" + term + "),0)";
    return term;
}

// The WHERE clause, its operands appended to the parameters.
result<std::string> where_clause(const std::vector<std::vector<condition>>& groups,
                                 const table_info& t, std::vector<value>& params) {
    std::string out;
    for (const auto& group : groups) {
        std::string g;
        for (const auto& c : group) {
            auto term = condition_sql(c, t, params);
            if (!term) return term.error();
            if (!g.empty()) g += " OR ";
            g += *term;
        }
        // A group without conditions adds nothing, not even an AND.
        if (g.empty()) continue;
        out += out.empty() ? " WHERE " : " AND ";
        // AND binds tighter than OR, so a group of several needs parentheses: a AND (b OR c), not
        // a AND b OR c.
        out += group.size() > 1 ? "(" + g + ")" : g;
    }
    return out;
}

}  // namespace

// Puts each condition in a group of its own, which where_clause joins with AND. An empty list
// gives no WHERE at all.
std::vector<std::vector<condition>> all_of(const std::vector<condition>& where) {
    std::vector<std::vector<condition>> groups;
    groups.reserve(where.size());
    for (const auto& c : where) groups.push_back({c});
    return groups;
}

result<sql_text> build_where(const std::vector<std::vector<condition>>& groups,
                             const table_info& t) {
    sql_text out;
    auto w = where_clause(groups, t, out.params);
    if (!w) return w.error();
    out.sql = std::move(*w);
    return out;
}

// Builds the column list first, because GROUP BY and ORDER BY may refer to the names it defines.
// Then the clauses are appended in SQL's order, with their parameters alongside.
result<select_text> build_select(const query& q, const table_info& t) {
    select_text out;
    const bool grouped = !q.grouping().empty();
    std::vector<std::string> result_names;
    std::string cols;
    // Keeps three lists in step: the SQL columns, the names resolve searches, and the field
    // definitions of the result. fd is passed by value, so renaming it leaves the table's own
    // definition alone.
    auto add = [&](const std::string& expr, const std::string& name, field_def fd) {
        if (!cols.empty()) cols += ", ";
        cols += expr + " AS " + quote_identifier(name);
        result_names.push_back(name);
        fd.name = name;
        out.columns.push_back(std::move(fd));
    };
    bool aggregated = false;
    if (q.column_specs().empty()) {
        for (const auto& f : t.fields) add(quote_identifier(f.name), f.name, f);
    } else {
        for (const auto& c : q.column_specs()) {
            if (!c.as.empty() && !is_plain_name(c.as)) return name_error("column name", c.as);
            const field_def* f = nullptr;
            // Only an aggregate may use "*", and only then does f stay null. The other kinds can
            // rely on f being set.
            if (!(c.kind == column_kind::aggregate && c.field == "*")) {
                f = t.field(c.field);
                if (!f) return unknown_field(t, c.field);
            }
            const std::string col = f ? quote_identifier(f->name) : std::string("*");
            switch (c.kind) {
                case column_kind::field:
                    add(col, c.as.empty() ? f->name : c.as, *f);
                    break;
                case column_kind::aggregate: {
                    aggregated = true;
                    // Indexed by the aggregate enumerator; the empty first entry stands for none,
                    // which is refused on the next line.
                    static constexpr const char* fns[] = {"", "COUNT", "SUM", "MIN", "MAX", "AVG"};
                    if (c.fn == aggregate::none) return name_error("aggregate of", c.field);
                    if (c.as.empty()) return name_error("column name for an aggregate of", c.field);
                    // MIN and MAX keep this definition, as their result is of the field's own
                    // type.
                    field_def fd = f ? *f : numeric_field(c.as, 10);
                    // A count is whole whatever it counts. A sum over a numeric field with 2
                    // decimals keeps 2, while its average gets max(2, 7) = 7. For fields of other
                    // types both get 7.
                    if (c.fn == aggregate::count)
                        fd = integer_field(c.as);
                    else if (c.fn == aggregate::sum || c.fn == aggregate::avg)
                        fd = numeric_field(
                            c.as, 20,
                            f && f->type == field_type::numeric
                                ? std::max(f->decimals, c.fn == aggregate::avg ? 7 : 0)
                                : 7);
                    add(std::string(fns[static_cast<int>(c.fn)]) + "(" + col + ")", c.as, fd);
                    break;
                }
                case column_kind::year_of:
                case column_kind::month_of:
                case column_kind::year_month_of: {
                    if (c.as.empty()) return name_error("column name for a date part of", c.field);
                    // The parts are cut from the stored text: '2024-03-05' gives 2024 and 3, and
                    // together 2024 * 100 + 3 = 202403. Without a COALESCE, a NULL date gives NULL
                    // here, whereas condition_sql counts its month as 0.
                    const std::string y = "CAST(substr(" + col + ",1,4) AS INTEGER)";
                    const std::string m = "CAST(substr(" + col + ",6,2) AS INTEGER)";
                    if (c.kind == column_kind::year_of)
                        add(y, c.as, numeric_field(c.as, 4));
                    else if (c.kind == column_kind::month_of)
                        add(m, c.as, numeric_field(c.as, 2));
                    else
                        add(y + "*100+" + m, c.as, numeric_field(c.as, 6));
                    break;
                }
            }
        }
    }
    // A rowid belongs to a single record, while these rows may stand for several. The aggregated
    // flag also catches a count or sum without GROUP BY.
    if (q.has_rowid() && (grouped || aggregated || q.is_distinct()))
        return own_error(error_kind::bad_name, "A grouped query has no record numbers.");

    // A name in GROUP BY and ORDER BY is a result column or a field.
    auto resolve = [&](const std::string& name) -> result<std::string> {
        // Result columns are searched before the table's fields, so an alias wins over a field of
        // the same name.
        for (const auto& n : result_names)
            if (same_name(n, name)) return quote_identifier(n);
        if (const field_def* f = t.field(name)) return quote_identifier(f->name);
        return unknown_field(t, name);
    };

    std::string sql = "SELECT ";
    if (q.is_distinct()) sql += "DISTINCT ";
    // The rowid comes first and is not in out.columns, so with it the result column i + 1 belongs
    // to out.columns[i].
    if (q.has_rowid()) sql += "rowid, ";
    sql += cols + " FROM " + (t.temporary ? std::string("temp.") : std::string("main.")) +
           quote_identifier(t.name);
    // The column list has no markers, so the operands of WHERE are the first parameters.
    auto w = where_clause(q.condition_groups(), t, out.params);
    if (!w) return w.error();
    sql += *w;
    if (grouped) {
        sql += " GROUP BY ";
        for (std::size_t i = 0; i < q.grouping().size(); ++i) {
            auto r = resolve(q.grouping()[i]);
            if (!r) return r.error();
            if (i) sql += ", ";
            sql += *r;
        }
    }
    if (!q.ordering().empty()) {
        sql += " ORDER BY ";
        for (std::size_t i = 0; i < q.ordering().size(); ++i) {
            const auto& [name, desc] = q.ordering()[i];
            if (i) sql += ", ";
            // An empty name stands for the rowid, which must not reach resolve.
            if (name.empty()) {
                if (grouped || aggregated || q.is_distinct())
                    return own_error(error_kind::bad_name, "A grouped query has no record order.");
                sql += "rowid";
            } else {
                auto r = resolve(name);
                if (!r) return r.error();
                sql += *r;
            }
            if (desc) sql += " DESC";
        }
    }
    if (q.row_limit()) {
        sql += " LIMIT ?";
        // Added last because its marker closes the statement. In SQLite a limit of 0 gives no rows
        // and a negative one sets no limit.
        out.params.push_back(value::of_number(static_cast<double>(*q.row_limit())));
    }
    out.sql = std::move(sql);
    return out;
}

result<select_text> build_record_at(const table_info& t) {
    auto s = build_select(query(t.name).with_rowid(), t);
    if (!s) return s.error();
    // Can simply be appended because this query has no conditions, order or limit. The rowid is
    // the only parameter, number 1.
    s->sql += " WHERE rowid=?";
    return s;
}

result<select_text> build_select_into_temp(const query& q, const table_info& t,
                                           std::string_view temp_name) {
    // A rowid would add a value to each row that the target has no column for.
    if (q.has_rowid()) return own_error(error_kind::bad_name, "A copy has no record numbers.");
    auto s = build_select(q, t);
    if (!s) return s.error();
    // No columns are listed after the table, so SQLite fills them by position: the temp table
    // needs the same columns in the same order as the SELECT.
    s->sql = "INSERT INTO temp." + quote_identifier(temp_name) + " " + s->sql;
    return s;
}

result<sql_text> build_count(const table_info& t, const std::vector<condition>& where) {
    sql_text out;
    auto w = where_clause(all_of(where), t, out.params);
    if (!w) return w.error();
    // The name has no schema here; SQLite tries temp before main, as cached_table does, so both
    // mean the same table.
    out.sql = "SELECT COUNT(*) FROM " + quote_identifier(t.name) + *w;
    return out;
}

result<sql_text> build_insert(const table_info& t, const record& fields) {
    auto sets = assignments(t, fields);
    if (!sets) return sets.error();
    sql_text out;
    std::string cols, marks;
    for (auto& a : *sets) {
        if (!cols.empty()) {
            cols += ",";
            marks += ",";
        }
        cols += a.column;
        marks += "?";
        out.params.push_back(std::move(a.v));
    }
    // SQLite does not accept an empty column list, so a record without fields is written with
    // DEFAULT VALUES and takes the defaults of its columns.
    out.sql = cols.empty() ? "INSERT INTO " + quote_identifier(t.name) + " DEFAULT VALUES"
                           : "INSERT INTO " + quote_identifier(t.name) + " (" + cols +
                                 ") VALUES (" + marks + ")";
    return out;
}

result<sql_text> build_update(const table_info& t, const record& fields) {
    auto sets = assignments(t, fields);
    if (!sets) return sets.error();
    // UPDATE needs at least one assignment after SET.
    if (sets->empty()) return name_error("field list", "(none)");
    sql_text out;
    const std::string list = set_list(*sets, out.params);
    // The rowid is not in out.params: with two fields set, the caller binds it as parameter 3.
    out.sql = "UPDATE " + quote_identifier(t.name) + " SET " + list + " WHERE rowid=?";
    return out;
}

result<sql_text> build_update_where(const table_info& t, const record& fields,
                                    const std::vector<condition>& where) {
    auto sets = assignments(t, fields);
    if (!sets) return sets.error();
    if (sets->empty()) return name_error("field list", "(none)");
    sql_text out;
    const std::string list = set_list(*sets, out.params);
    // Must run after set_list, because the markers of SET stand before those of WHERE. With an
    // empty where the update applies to every record.
    auto w = where_clause(all_of(where), t, out.params);
    if (!w) return w.error();
    out.sql = "UPDATE " + quote_identifier(t.name) + " SET " + list + *w;
    return out;
}

std::string build_remove(const table_info& t) {
    return "DELETE FROM " + quote_identifier(t.name) + " WHERE rowid=?";
}

result<sql_text> build_remove_where(const table_info& t, const std::vector<condition>& where) {
    sql_text out;
    // An empty where leaves out the clause, and every record is deleted.
    auto w = where_clause(all_of(where), t, out.params);
    if (!w) return w.error();
    out.sql = "DELETE FROM " + quote_identifier(t.name) + *w;
    return out;
}

// Prepares the texts for a record_writer without any values. The order of fields fixes the order
// of the markers in both statements, and out.fields keeps the same order, which bind_fields
// depends on.
result<writer_text> build_writer(const table_info& t, const std::vector<std::string>& fields) {
    writer_text out;
    std::string cols, marks, sets;
    for (const auto& name : fields) {
        const field_def* f = t.field(name);
        if (!f) return unknown_field(t, name);
        out.fields.push_back(*f);
        if (!cols.empty()) {
            cols += ",";
            marks += ",";
            sets += ",";
        }
        cols += quote_identifier(f->name);
        marks += "?";
        sets += quote_identifier(f->name) + "=?";
    }
    if (fields.empty()) return name_error("field list", "(none)");
    const std::string table = quote_identifier(t.name);
    out.insert = "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")";
    // The rowid's marker comes after all the fields, where record_writer::update binds it.
    out.update = "UPDATE " + table + " SET " + sets + " WHERE rowid=?";
    return out;
}

}  // namespace numora::tablestore

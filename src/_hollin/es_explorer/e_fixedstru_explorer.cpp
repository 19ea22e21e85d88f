// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/e_fixedstru_explorer.h"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_explorer/e_tree_structure.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/evaluator/civil_date.h"
#include "platform/evaluator/compiled_expression.h"
#include "platform/evaluator/evaluator.h"
#include "platform/evaluator/function_table.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// Builds a folder tree from the distinct values of a table's columns and opens the list of records
// behind a chosen folder. Init_Explorer collects the levels, lets the remembered settings reorder
// them, then Tree_Select fetches the sorted value combinations into treecursor and Tree_Refresh
// turns them into nodes. A node keeps the one-based number of its treecursor row as its tag and
// its level at the end of its key; NodeLeftClick hands both to Select_Folder, which makes query
// conditions from them. Nodes and treecursor therefore have to be rebuilt together, and a change
// of structure_ needs both steps again.
std::string without_blanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out.push_back(c);
    return out;
}

// Equal values of the tree query's rows: the same kind and the same value;
// texts without their trailing blanks.
bool same_value(const value& a, const value& b) {
    // A field without a value reads as the empty text of its kind.
    if (a.is_text() && b.is_text()) return trim_trailing(a.text) == trim_trailing(b.text);
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case value_kind::empty:
            return true;
        case value_kind::number:
            return a.number == b.number;
        case value_kind::logical:
            return a.logical == b.logical;
        case value_kind::date:
            return a.date == b.date;
        case value_kind::text:
            return trim_trailing(a.text) == trim_trailing(b.text);
    }
    return false;
}

// Has to agree with rank_of, which puts a blank text and no value into one folder:
// folder_conditions uses this test to find the records of that folder.
bool empty_value(const value& v) {
    return v.is_empty() || (v.is_text() && trim_trailing(v.text).empty());
}

// --- node texts ---------------------------------------------------------------------

// The functions of the levels' texts besides the language's own.
bool fn_monthname(eval_context&, std::span<const value> a, value& out, eval_error& err) {
    if (a.empty() || !a[0].is_number()) {
        err = errors::invalid_argument("MONTHNAME", "it needs a month number");
        return false;
    }
    out = value::of_text(MonthName(static_cast<int>(a[0].number)));
    return true;
}

bool fn_dtoc(eval_context&, std::span<const value> a, value& out, eval_error& err) {
    if (a.empty() || !(a[0].is_date() || a[0].is_empty())) {
        err = errors::invalid_argument("DTOC", "it needs a date");
        return false;
    }
    // A field without a date gives an empty text rather than an error, so its folder is not
    // labelled as unknown.
    if (a[0].is_empty() || a[0].date == 0) {
        out = value::of_text("");
        return true;
    }
    out = value::of_text(date_box_text(from_julian_day(a[0].date)));
    return true;
}

// The table is filled once, at the first call, and shared by the expressions of all levels.
const function_table& text_functions() {
    static const function_table table = [] {
        function_table t;
        add_standard_library(t);
        t.add("MONTHNAME", 1, fn_monthname);
        t.add("DTOC", 1, fn_dtoc);
        return t;
    }();
    return table;
}

// The fields of one row as the variables of an expression.
class row_scope final : public variable_scope {
public:
    // Only a pointer to the row is kept, so the row has to outlive the scope. The field names are
    // indexed in capitals, and of two equal names the first one counts.
    explicit row_scope(const row& r) : row_(&r) {
        for (std::size_t i = 0; i < r.names().size(); ++i)
            index_.emplace(to_upper_ascii(r.names()[i]), i);
    }
    bool lookup(const name_ref& n, value& out) const override {
        // The name is looked up as it comes, without changing its case, so an expression has to
        // deliver its names in capitals to match the index.
        const auto it = index_.find(std::string(n.name));
        if (it == index_.end() || it->second >= row_->size()) return false;
        out = (*row_)[it->second];
        return true;
    }
    // Refusing every assignment keeps a level's text expression from changing the row it reads.
    bool assign(const name_ref&, const value&) override { return false; }

private:
    const row* row_;
    std::unordered_map<std::string, std::size_t> index_;
};

// The names an expression reads.
std::unordered_set<std::string> names_read(const compiled_expression& e) {
    // Goes through the flat list of nodes instead of descending from the root, so names in nested
    // calls are found too; the set drops repeats.
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < e.node_count(); ++i) {
        const expr_node& n = e.node(static_cast<int32_t>(i));
        if (n.kind == node_kind::name) names.insert(std::string(e.name(n)));
    }
    return names;
}

// How the nodes of one level get their texts. Texts that depend on one
// value only (the looked-up key, or the level's own column) are made once
// per value.
class level_texts {
public:
    // Keeps a reference to the level, so structure_ must not be changed while the object is in
    // use.
    level_texts(const explorer_level& level, const level_column& column, es_data_session& session)
        : level_(level), session_(session) {
        std::string text;
        for (char c : level.TEXT_EXPR)
            if (c != '^') text.push_back(c);
        // ".." stands for the row: the names are the row's fields.
        for (std::size_t p; (p = text.find("..")) != std::string::npos;) text.erase(p, 2);
        if (!trimmed(text).empty()) {
            expr_ = std::make_unique<compiled_expression>(
                text, compiled_expression::mode::expression, text_functions());
        }
        // Chooses the column by which texts are remembered. A looked-up text depends on KEY_FIELD.
        // Another text qualifies only when its expression reads no field or just the level's own
        // column; if it reads a further field, key_column_ stays empty and the text is worked out
        // again for each row, since equal keys could then have different texts.
        if (level.FIND_PROPS) {
            key_column_ = to_upper_ascii(trimmed(level.KEY_FIELD));
        } else if (expr_) {
            const auto names = names_read(*expr_);
            if (names.empty() ||
                (names.size() == 1 && *names.begin() == to_upper_ascii(column.name)))
                key_column_ = to_upper_ascii(column.name);
        }
    }

    // The text of the node that a row makes at this level; `column` is the
    // index of the memo key's column in the row (see memo_column).
    const std::string& text_of(const row& r, std::optional<std::size_t> column) {
        // Without the key column in the row the lookup is done with an empty value, and its result
        // is not remembered. The reference returned here is to scratch_, which the next call may
        // overwrite, so the caller has to use it at once.
        if (level_.FIND_PROPS && (!column || *column >= r.size())) {
            scratch_ = looked_up(value{});
            return scratch_;
        }
        if (key_column_.empty() || !column || *column >= r.size()) {
            scratch_ = evaluate_on(r);
            return scratch_;
        }
        const value& key = r[*column];
        std::string* known = find(key);
        if (known) return *known;
        // A remembered text saves a table query per row for looked-up levels: a thousand rows with
        // the same customer number read the customer table once.
        std::string text = level_.FIND_PROPS ? looked_up(key) : evaluate_on(r);
        return remember(key, std::move(text));
    }

    // The column whose value alone decides the text, when there is one.
    const std::string& memo_column() const { return key_column_; }

private:
    // A missing expression, one that did not compile and one that fails on this row all end in the
    // same placeholder text, so a bad level text costs the label but not the tree.
    std::string evaluate_on(const row& r) {
        if (!expr_ || !expr_->ok()) return std::string(unknown_folder_text);
        row_scope scope(r);
        eval_context ctx;
        ctx.scope = &scope;
        value out;
        eval_error err;
        if (!evaluate(*expr_, ctx, out, err)) return std::string(unknown_folder_text);
        return trimmed(out.is_text() ? out.text : display_text(out));
    }

    // Finds the first row of PROP_TABLE whose PROP_KEY equals the key and evaluates the level's
    // expression on that row, so the names in TEXT_EXPR are fields of the looked-up table here. No
    // database, a failed query and no match give the placeholder.
    std::string looked_up(const value& key) {
        const std::string table = trimmed(level_.PROP_TABLE);
        database* db = session_.database_of(table);
        if (!db) return std::string(unknown_folder_text);
        auto found =
            db->first(query(session_.table_of(table)).where_equal(trimmed(level_.PROP_KEY), key));
        if (!found || !found.value()) return std::string(unknown_folder_text);
        return evaluate_on(*found.value());
    }

    std::string* find(const value& key) {
        switch (key.kind) {
            case value_kind::number: {
                auto it = by_number_.find(key.number);
                return it == by_number_.end() ? nullptr : &it->second;
            }
            case value_kind::date: {
                auto it = by_date_.find(key.date);
                return it == by_date_.end() ? nullptr : &it->second;
            }
            case value_kind::text: {
                // Trailing blanks are cut here and in remember alike; the two must use the same
                // form of the key, or a stored text would not be found again.
                auto it = by_text_.find(std::string(trim_trailing(key.text)));
                return it == by_text_.end() ? nullptr : &it->second;
            }
            default:
                return other_ ? &*other_ : nullptr;
        }
    }
    const std::string& remember(const value& key, std::string text) {
        switch (key.kind) {
            case value_kind::number:
                return by_number_[key.number] = std::move(text);
            case value_kind::date:
                return by_date_[key.date] = std::move(text);
            case value_kind::text:
                return by_text_[std::string(trim_trailing(key.text))] = std::move(text);
            default:
                return *(other_ = std::move(text));
        }
    }

    const explorer_level& level_;
    es_data_session& session_;
    std::unique_ptr<compiled_expression> expr_;
    std::string key_column_;
    std::unordered_map<double, std::string> by_number_;
    std::unordered_map<int32_t, std::string> by_date_;
    std::unordered_map<std::string, std::string> by_text_;
    std::optional<std::string> other_;  // empty and logical keys
    std::string scratch_;
};

// The order of the tree query's values: no value first, then numbers (and
// dates), then texts compared without their trailing blanks, as the table
// store orders them.
int rank_of(const value& v) {
    switch (v.kind) {
        case value_kind::empty:
            return 0;
        case value_kind::number:
        case value_kind::logical:
        case value_kind::date:
            return 1;
        case value_kind::text:
            // A blank text shares rank 0 with a missing value, which makes both one folder, sorted
            // first.
            return trim_trailing(v.text).empty() ? 0 : 2;
    }
    return 0;
}

// Compares by group first and inside the group by value. Numbers, dates and logicals are compared
// as doubles, a date by its day number; two values of rank 0 are equal whatever their kind, and AB
// equals AB with trailing blanks.
int compare_values(const value& a, const value& b) {
    const int ra = rank_of(a), rb = rank_of(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 2) {
        const std::string_view x = trim_trailing(a.text), y = trim_trailing(b.text);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    auto number = [](const value& v) {
        return v.is_date()      ? static_cast<double>(v.date)
               : v.is_logical() ? (v.logical ? 1.0 : 0.0)
                                : v.number;
    };
    const double x = number(a), y = number(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// The rank of each of the first n values of every row among the values of
// its column (equal values, equal ranks), row after row: sorting and
// comparing rows then compares small numbers only.
std::vector<std::uint32_t> value_ranks(const std::vector<row>& rows, std::size_t n) {
    // The rank of column c in row r stands at r * n + c. Each row needs at least n values. The
    // maps and pointers below refer into the rows, so the rows must stay unchanged until the ranks
    // are done.
    std::vector<std::uint32_t> ranks(rows.size() * n);
    for (std::size_t c = 0; c < n; ++c) {
        // A code for each distinct value, in the order first seen.
        std::unordered_map<double, std::uint32_t> numbers;
        std::unordered_map<std::string_view, std::uint32_t> texts;
        std::vector<const value*> distinct;
        std::optional<std::uint32_t> none;
        auto code_of = [&](const value& v) -> std::uint32_t {
            // The code a new value would get, taken before anything is added; for a value seen
            // before it is simply not used.
            const std::uint32_t next = static_cast<std::uint32_t>(distinct.size());
            auto add = [&] {
                distinct.push_back(&v);
                return next;
            };
            switch (rank_of(v)) {
                case 0:
                    if (!none) none = add();
                    return *none;
                case 1: {
                    const double key = v.is_date()      ? static_cast<double>(v.date)
                                       : v.is_logical() ? (v.logical ? 1.0 : 0.0)
                                                        : v.number;
                    auto [it, added] = numbers.try_emplace(key, next);
                    if (added) distinct.push_back(&v);
                    return it->second;
                }
                default: {
                    auto [it, added] = texts.try_emplace(trim_trailing(v.text), next);
                    if (added) distinct.push_back(&v);
                    return it->second;
                }
            }
        };
        for (std::size_t r = 0; r < rows.size(); ++r) ranks[r * n + c] = code_of(rows[r][c]);
        // Codes become ranks in the order of the values.
        std::vector<std::uint32_t> by_value(distinct.size());
        for (std::size_t i = 0; i < by_value.size(); ++i)
            by_value[i] = static_cast<std::uint32_t>(i);
        // Only the distinct values are sorted, not the rows, which keeps the costly text
        // comparisons few. For a column 2021, 2019, 2021 the codes are 0, 1, 0; sorting the two
        // distinct values gives the order 1, 0.
        std::sort(by_value.begin(), by_value.end(), [&](std::uint32_t a, std::uint32_t b) {
            return compare_values(*distinct[a], *distinct[b]) < 0;
        });
        // Turns that order round into a rank for each code: code 1 (2019) gets rank 0 and code 0
        // (2021) rank 1, so the column 2021, 2019, 2021 ends as 1, 0, 1.
        std::vector<std::uint32_t> rank(distinct.size());
        for (std::size_t i = 0; i < by_value.size(); ++i)
            rank[by_value[i]] = static_cast<std::uint32_t>(i);
        for (std::size_t r = 0; r < rows.size(); ++r) ranks[r * n + c] = rank[ranks[r * n + c]];
    }
    return ranks;
}

// A name for an expression's result column that no field has.
std::string new_alias() {
    std::string id = new_identifier();
    // A digit in front is replaced by a letter, 0 by A and 3 by D, so that the alias does not
    // begin with a digit.
    if (!id.empty() && id[0] >= '0' && id[0] <= '9') id[0] = static_cast<char>('A' + (id[0] - '0'));
    return id;
}

}  // namespace

// Accepts three forms, each with an optional AS name: YEAR(F), MONTH(F) and YEAR(F)*100+MONTH(F)
// with the same field in both places. Case and blanks do not matter, but AS needs a blank on
// either side. For "Year(D) * 100 + Month(D) as YM" the result is the part year_month, the field D
// and the name YM. Anything else gives no value, which Add_Level uses to refuse a level.
std::optional<level_column> parse_level_expression(std::string_view as_expres) {
    const std::string text = to_upper_ascii(as_expres);
    std::string expression = text;
    std::string alias;
    if (const std::size_t as = text.find(" AS "); as != std::string::npos) {
        expression = text.substr(0, as);
        alias = trimmed(text.substr(as + 4));
        if (!alias.empty() && !is_plain_name(alias)) return std::nullopt;
    }
    const std::string e = without_blanks(expression);
    auto inner = [](std::string_view s, std::string_view fn) -> std::optional<std::string> {
        // At least one character has to stand between the parentheses: YEAR() has six characters,
        // just the four of the name plus two, and is refused.
        if (s.size() <= fn.size() + 2 || s.substr(0, fn.size()) != fn || s[fn.size()] != '(' ||
            s.back() != ')')
            return std::nullopt;
        std::string name(s.substr(fn.size() + 1, s.size() - fn.size() - 2));
        // This test also keeps the combined form from passing as a plain year:
        // YEAR(D)*100+MONTH(D) starts and ends like a YEAR call, but what lies between is
        // D)*100+MONTH(D, which is no plain name.
        if (!is_plain_name(name)) return std::nullopt;
        return name;
    };
    level_column c;
    c.name = alias;
    if (auto f = inner(e, "YEAR")) {
        c.part = level_part::year;
        c.field = *f;
        return c;
    }
    if (auto f = inner(e, "MONTH")) {
        c.part = level_part::month;
        c.field = *f;
        return c;
    }
    if (const std::size_t plus = e.find("*100+"); plus != std::string::npos) {
        // The year stands before the five characters of *100+ and the month behind them; both must
        // name one field, because folder_conditions later makes a single range of dates from the
        // value.
        auto y = inner(e.substr(0, plus), "YEAR");
        auto m = inner(e.substr(plus + 5), "MONTH");
        if (y && m && *y == *m) {
            c.part = level_part::year_month;
            c.field = *y;
            return c;
        }
    }
    return std::nullopt;
}

// --- the explorer ------------------------------------------------------------------------

e_fixedstru_explorer::e_fixedstru_explorer(es_form_data& form) : form_(form) {}

e_fixedstru_explorer::~e_fixedstru_explorer() = default;

es_data_session& e_fixedstru_explorer::session() {
    return form_.session();
}

void e_fixedstru_explorer::notify_tree_rebuilt() {
    observers_.notify([](explorer_observer& o) { o.tree_rebuilt(); });
}

void e_fixedstru_explorer::notify_state_changed() {
    observers_.notify([](explorer_observer& o) { o.state_changed(); });
}

void e_fixedstru_explorer::notify_document_opened() {
    observers_.notify([](explorer_observer& o) { o.document_opened(); });
}

// Checks everything before storing, so a refused level leaves structure_ as it was. The order of
// the calls is the order of the levels in the tree as long as no deleted entry is there to be
// filled.
bool e_fixedstru_explorer::Add_Level(std::string PROP_NAME, std::string FIELD_NAME,
                                     std::string FIELD_TYPE, std::string TEXT_EXPR,
                                     std::string AS_EXPRES, bool FIND_PROPS, std::string KEY_FIELD,
                                     std::string PROP_TABLE, std::string PROP_KEY,
                                     std::string PICTURE, bool active) {
    const std::string type = to_upper_ascii(trimmed(FIELD_TYPE));
    // A date-time level would group on the date of its field, which the
    // table store has no column for; the headers have no date-time field.
    if (type != "C" && type != "N" && type != "D") return false;
    if (!trimmed(AS_EXPRES).empty() && !parse_level_expression(AS_EXPRES)) return false;
    if (FIND_PROPS) {
        const std::string table = trimmed(PROP_TABLE);
        if (table.empty()) return false;
        // The lookup table is opened now, since looked_up only asks the session for the table's
        // database and does not open anything itself.
        if (!session().is_open(table) && !form_.Use(table)) return false;
    }
    explorer_level level;
    level.PROP_NAME = std::move(PROP_NAME);
    level.FIELD_NAME = std::move(FIELD_NAME);
    level.FIELD_TYPE = type;
    level.TEXT_EXPR = std::move(TEXT_EXPR);
    level.AS_EXPRES = std::move(AS_EXPRES);
    level.FIND_PROPS = FIND_PROPS;
    level.KEY_FIELD = std::move(KEY_FIELD);
    level.PROP_TABLE = std::move(PROP_TABLE);
    level.PROP_KEY = std::move(PROP_KEY);
    level.PICTURE =
        trimmed(PICTURE).empty() ? std::string("FOLDER16") : to_upper_ascii(trimmed(PICTURE));
    level.IMAGE = Load_Picture(level.PICTURE);
    level.ACTIVE = active;
    // A deleted record of the level table is used again.
    for (explorer_level& l : structure_)
        if (l.deleted) {
            l = std::move(level);
            return true;
        }
    structure_.push_back(std::move(level));
    return true;
}

// The pointers lead into structure_ and become invalid when levels are added or replaced. The
// place in this list plus one is the level number used in node keys.
std::vector<const explorer_level*> e_fixedstru_explorer::active_levels() const {
    std::vector<const explorer_level*> out;
    for (const explorer_level& l : structure_)
        if (!l.deleted && l.ACTIVE) out.push_back(&l);
    return out;
}

// For a plain field the result column has the field's own name; for an expression it has the
// alias, which Tree_Select adds when the level was given without one.
std::optional<level_column> e_fixedstru_explorer::column_of(const explorer_level& level) const {
    if (trimmed(level.AS_EXPRES).empty()) {
        const std::string field = to_upper_ascii(trimmed(level.FIELD_NAME));
        return level_column{level_part::field, field, field};
    }
    return parse_level_expression(level.AS_EXPRES);
}

bool e_fixedstru_explorer::make_blank_list() {
    // Gives the folder list a temporary table with the same fields as Table under blank_alias.
    // Table has to be open already, or there is no database to ask.
    database* db = session().database_of(Table);
    if (!db) return false;
    auto info = db->table(session().table_of(Table));
    if (!info) {
        session().report(info.error(), "Init_Explorer");
        return false;
    }
    if (auto s = session().open_temp(blank_alias, info->fields); !s) {
        session().report(s.error(), "Init_Explorer");
        return false;
    }
    return true;
}

// Runs the whole build and stops at the first step that fails. The order matters: the levels must
// exist before a remembered order can be matched with them, and that order must be in place before
// the query is made from it.
bool e_fixedstru_explorer::Init_Explorer() {
    if (!Start()) return false;
    if (trimmed(Table).empty() || (!session().is_open(Table) && !form_.Use(Table))) return false;
    // Emptied first, because Init_Groups would otherwise add its levels a second time when the
    // explorer is built again.
    structure_.clear();
    if (!Init_Groups()) return false;
    if (preferences_) preferences_->load_preferences();
    if (!make_blank_list()) return false;
    if (!Tree_Select() || !Tree_Refresh()) return false;
    if (preferences_) preferences_->apply_preferences();
    if (const auto r = roots(); !r.empty()) {
        // The first folder's list; a failure here leaves the tree as it is.
        try {
            NodeLeftClick(r.front());
        } catch (...) {
        }
    }
    return true;
}

bool e_fixedstru_explorer::Tree_Select() {
    // The rows and their ranks belong together and are dropped together; after a failure below the
    // tree has no rows instead of old ones.
    treecursor.clear();
    tree_ranks_.clear();
    rank_columns_ = 0;
    database* db = session().database_of(Table);
    if (!db) return false;
    query q(session().table_of(Table));
    std::size_t key_columns = 0;
    for (explorer_level& level : structure_) {
        if (level.deleted || !level.ACTIVE) continue;
        // The alias is written into the level itself, not just into the query, because
        // Tree_Refresh and folder_conditions find the column again by the name that column_of
        // reads from AS_EXPRES. A level that already has one keeps it on the next refresh.
        if (!trimmed(level.AS_EXPRES).empty() &&
            to_upper_ascii(level.AS_EXPRES).find(" AS ") == std::string::npos)
            level.AS_EXPRES += " AS " + new_alias();
        const auto c = column_of(level);
        if (!c) return false;
        switch (c->part) {
            case level_part::field:
                q.column(c->field);
                break;
            case level_part::year:
                q.year_of(c->field, c->name);
                break;
            case level_part::month:
                q.month_of(c->field, c->name);
                break;
            case level_part::year_month:
                q.year_month_of(c->field, c->name);
                break;
        }
        // The columns of the active levels come first and in level order, so column i of a row
        // belongs to active level i. The additional columns follow behind them and are left out of
        // the count, and so out of sorting and comparing.
        ++key_columns;
    }
    for (const std::string& extra : Add_Select_Clauses()) q.column(extra);
    for (const condition& c : Filter) q.where_any({c});
    for (const condition& c : Dynamic_Where()) q.where_any({c});
    // Without active levels and additional columns there is nothing to ask for; the empty
    // treecursor is a valid result, and Tree_Refresh then shows an empty tree.
    if (q.column_specs().empty()) return true;
    // The distinct combinations, ordered by the first column, then the
    // second, and so on. The store reads every record once; the sorting is
    // done here, where a field without a value and an empty text are one
    // folder, as they are one value to the program.
    auto rows = db->fetch(q);
    if (!rows) {
        session().report(rows.error(), "Tree_Select");
        return false;
    }
    std::vector<row>& all = *rows;
    // With no rows there is no first row to measure, so n becomes 0.
    const std::size_t n = std::min(key_columns, all.empty() ? 0 : all.front().size());
    const std::vector<std::uint32_t> ranks = value_ranks(all, n);
    auto compare = [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t* x = &ranks[a * n];
        const std::uint32_t* y = &ranks[b * n];
        for (std::size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
        return 0;
    };
    std::vector<std::uint32_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // When the ranks of a row fit into one 64-bit number, column 1 in the
    // highest bits, rows sort by that number.
    std::vector<int> bits(n, 0);
    int total_bits = 0;
    // Finds how many bits the highest rank of each column needs. A highest rank of 5 needs 3 bits,
    // as 4 is still within 5 and 8 is not; a column with a single value has only rank 0 and needs
    // none.
    for (std::size_t c = 0; c < n; ++c) {
        std::uint32_t most = 0;
        for (std::size_t r = 0; r < all.size(); ++r) most = std::max(most, ranks[r * n + c]);
        while (bits[c] < 32 && (std::uint64_t{1} << bits[c]) <= most) ++bits[c];
        total_bits += bits[c];
    }
    if (total_bits <= 64) {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(all.size());
        for (std::size_t r = 0; r < all.size(); ++r) {
            // Packs the ranks of a row into one number. With 3 bits for the first column and 2 for
            // the second, the ranks 5 and 1 become 5 * 4 + 1 = 21. A column takes at most 32 bits,
            // so no shift reaches the full width of the number.
            std::uint64_t key = 0;
            for (std::size_t c = 0; c < n; ++c)
                key = bits[c] ? (key << bits[c]) | ranks[r * n + c] : key;
            keyed[r] = {key, static_cast<std::uint32_t>(r)};
        }
        // The row number is the second part of each pair, so rows with equal keys stay in the
        // order in which the store delivered them.
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t r = 0; r < keyed.size(); ++r) order[r] = keyed[r].second;
    } else {
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
    }
    treecursor.reserve(all.size());
    tree_ranks_.clear();
    tree_ranks_.reserve(all.size() * n);
    rank_columns_ = n;
    std::optional<std::uint32_t> previous;
    for (std::uint32_t i : order) {
        // Equal rows are neighbours after the sorting, so comparing with the last kept row is
        // enough to drop repeats. Rows that differ only in the additional columns count as equal
        // too, and the first one met stands for the folder. The comparison reads the ranks alone,
        // which is why the kept rows may already have been moved away.
        if (previous && compare(*previous, i) == 0) continue;
        previous = i;
        treecursor.push_back(std::move(all[i]));
        // Copies the n ranks of the kept row, so that row r of treecursor has its ranks from r * n
        // on, as Tree_Refresh expects.
        tree_ranks_.insert(tree_ranks_.end(), ranks.begin() + i * n, ranks.begin() + (i + 1) * n);
    }
    return true;
}

std::string e_fixedstru_explorer::next_node_key(int level) {
    // Ten characters in base 36 that no other node of this explorer has.
    static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The counter goes up for each key and is not set back here, so keys from an earlier tree are
    // not used again. For counter 37 the digits are 11; with N in front and the level 2 behind,
    // the key is N0000000112.
    std::uint64_t n = ++node_counter_;
    std::string key(identifier_length, '0');
    for (std::size_t i = identifier_length; i-- > 0 && n;) {
        key[i] = digits[n % 36];
        n /= 36;
    }
    key[0] = 'N';
    return key + std::to_string(level);
}

// Makes the nodes in one pass over the sorted rows. For each row it finds the first level whose
// value differs from the row before and adds nodes from that level down. The rows (2020, 1),
// (2020, 2), (2021, 1) give 2020 with 1 and 2 below it, then 2021 with a new 1. This relies on the
// sorting in Tree_Select: unsorted rows would give the same folder several times.
bool e_fixedstru_explorer::Tree_Refresh() {
    clear_nodes();
    const std::vector<const explorer_level*> levels = active_levels();
    const std::size_t L = levels.size();
    if (L == 0) {
        notify_tree_rebuilt();
        return true;
    }
    std::vector<std::string> columns;
    std::vector<level_texts> texts;
    texts.reserve(L);
    for (const explorer_level* level : levels) {
        const auto c = column_of(*level);
        if (!c) return false;
        columns.push_back(c->name);
        texts.emplace_back(*level, *c, session());
    }

    // Each level's last value, none at first: the marker that equals no
    // stored value.
    std::vector<std::optional<value>> last(L);
    std::vector<std::size_t> last_node(L, 0);
    std::vector<std::size_t> column_index(L, 0);
    if (!treecursor.empty()) {
        // Columns are found by name, not by place. The memo column may be missing from the rows;
        // its index then stays without a value, and text_of handles that.
        const auto& names = treecursor.front().names();
        for (std::size_t j = 0; j < L; ++j)
            for (std::size_t i = 0; i < names.size(); ++i)
                if (same_name(names[i], columns[j])) column_index[j] = i;
    }
    std::vector<std::optional<std::size_t>> memo_index(L);
    if (!treecursor.empty()) {
        const auto& names = treecursor.front().names();
        for (std::size_t j = 0; j < L; ++j)
            for (std::size_t i = 0; i < names.size(); ++i)
                if (!texts[j].memo_column().empty() && same_name(names[i], texts[j].memo_column()))
                    memo_index[j] = i;
    }
    // The ranks of the values, when the tree query gave them for these
    // columns: equal values have equal ranks, and comparing them touches
    // nothing of the rows.
    const bool ranked =
        rank_columns_ >= L && tree_ranks_.size() == treecursor.size() * rank_columns_;
    std::vector<std::optional<std::uint32_t>> last_rank(L);
    auto same = [&](std::size_t r, std::size_t j) {
        if (ranked) return last_rank[j] && *last_rank[j] == tree_ranks_[r * rank_columns_ + j];
        return last[j] && same_value(*last[j], treecursor[r][column_index[j]]);
    };
    for (std::size_t r = 0; r < treecursor.size(); ++r) {
        const row& current = treecursor[r];
        // The search stops at the last level at the latest, so a row adds at least one node. From
        // the level found, all deeper levels get new nodes, even when their value is the same as
        // in the row before, because they belong to another parent.
        std::size_t j = 0;
        while (j < L - 1 && same(r, j)) ++j;
        for (;; ++j) {
            if (ranked)
                last_rank[j] = tree_ranks_[r * rank_columns_ + j];
            else
                last[j] = current[column_index[j]];
            std::optional<std::size_t> parent;
            // The parent was added either just now for this row or by an earlier row with the same
            // value at that level.
            if (j > 0) parent = last_node[j - 1];
            // The tag counts rows from 1. A folder above the last level carries the first row it
            // was made from, which is enough, since folder_conditions reads only the columns down
            // to the folder's own level.
            last_node[j] = add_node(parent, next_node_key(static_cast<int>(j + 1)),
                                    texts[j].text_of(current, memo_index[j]),
                                    static_cast<std::int64_t>(r + 1), levels[j]->IMAGE);
            for (std::size_t k = j + 1; k < L; ++k) {
                last[k].reset();
                last_rank[k].reset();
            }
            if (j == L - 1) break;
        }
    }
    notify_tree_rebuilt();
    return true;
}

// Reads the table again and rebuilds the tree with the present levels and filter. No folder is
// chosen afterwards: Selected_Key is empty until the next click.
bool e_fixedstru_explorer::Refresh_Tree() {
    treecursor.clear();
    clear_nodes();
    Selected_Key.clear();
    const bool ok = Tree_Select() && Tree_Refresh();
    // Tree_Refresh tells the observers itself when it succeeds; after a failure they are told
    // here, so that the window does not go on showing nodes that are gone.
    if (!ok) notify_tree_rebuilt();
    notify_state_changed();
    return ok;
}

// Turns the values of a tree row into conditions for the records of a folder, one level after the
// other down to the given level. A folder at level 2 thus takes the conditions of its parent as
// well as its own.
std::vector<condition> e_fixedstru_explorer::folder_conditions(const row& r, int level) const {
    std::vector<condition> out;
    const auto levels = active_levels();
    for (int i = 0; i < level && i < static_cast<int>(levels.size()); ++i) {
        const auto c = column_of(*levels[static_cast<std::size_t>(i)]);
        if (!c) continue;
        const value& v = r.get(c->name);
        // The folder without a value takes the records whose field is empty, for there is no value
        // to compare with.
        if (empty_value(v)) {
            out.push_back({c->field, compare::is_empty, {}});
            continue;
        }
        switch (c->part) {
            case level_part::field:
                out.push_back({c->field, compare::equal, v});
                break;
            case level_part::month: {
                // Compares only the month part of the date, so without a year level above it the
                // folder holds that month of every year.
                condition m{c->field, compare::equal, v};
                m.part = field_part::month;
                out.push_back(std::move(m));
                break;
            }
            case level_part::year:
            case level_part::year_month: {
                // A year or a month of a year is a range of dates.
                const int n = static_cast<int>(v.number);
                // A year 2024 gives the range from 1 January to 31 December 2024. A month of a
                // year comes as 202402, which is split into 2024 and 2 and gives 1 to 29 February
                // 2024.
                const int year = c->part == level_part::year ? n : n / 100;
                const int first_month = c->part == level_part::year ? 1 : n % 100;
                const int last_month = c->part == level_part::year ? 12 : n % 100;
                // Stored dates lie within the years 1 to 9999.
                if (!is_valid_date(year, first_month, 1) || !is_valid_date(year, last_month, 1)) {
                    // A value that makes no valid date, such as 0, cannot be a range and is taken
                    // as the folder of records without a date.
                    out.push_back({c->field, compare::is_empty, {}});
                    break;
                }
                out.push_back({c->field, compare::greater_equal,
                               value::of_date(julian_day({year, first_month, 1}))});
                out.push_back({c->field, compare::less_equal,
                               value::of_date(julian_day(
                                   {year, last_month, days_in_month(year, last_month)}))});
                break;
            }
        }
    }
    return out;
}

// Opens the records of a folder under folder_alias. A level of 0 or less means no folder and
// succeeds without opening anything. The row number must come from a node of the tree built from
// the present treecursor.
bool e_fixedstru_explorer::Select_Folder(std::int64_t row_number, int level,
                                         std::optional<std::size_t>, bool) {
    if (level <= 0) return true;
    if (row_number < 1 || static_cast<std::size_t>(row_number) > treecursor.size()) return false;
    database* db = session().database_of(Table);
    if (!db) return false;
    query q(session().table_of(Table));
    for (const condition& c :
         folder_conditions(treecursor[static_cast<std::size_t>(row_number - 1)], level))
        q.where_any({c});
    // The tree's filter is repeated here, or the list would contain records that the tree leaves
    // out.
    for (const condition& c : Filter) q.where_any({c});
    for (const condition& c : Folder_Dynamic_Where()) q.where_any({c});
    if (auto s = session().open_query(folder_alias, q); !s) {
        session().report(s.error(), "Select_Folder");
        return false;
    }
    return true;
}

// Reads the number that next_node_key put behind the fixed part of the key: N0000000112 gives 2. A
// key without such a part, or with something other than digits there, gives 0, which Select_Folder
// takes as no folder.
int e_fixedstru_explorer::level_of_key(std::string_view key) {
    if (key.size() <= identifier_length) return 0;
    int n = 0;
    for (char c : key.substr(identifier_length)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Makes a node the current folder. Selection, path, key and level name are set and the list is
// opened before the observers hear of it, so they find the new state complete. A node number
// outside the tree is ignored.
void e_fixedstru_explorer::NodeLeftClick(std::size_t n, bool ignore) {
    if (ignore || n >= nodes().size()) return;
    select(n);
    FullPath = full_path(n);
    Selected_Key = node(n).key;
    const std::int64_t row_number = node(n).tag;
    const int m = level_of_key(node(n).key);
    const auto levels = active_levels();
    if (m >= 1 && m <= static_cast<int>(levels.size()))
        Brush_Name =
            "Level : " + trimmed(levels[static_cast<std::size_t>(m - 1)]->FIELD_NAME) + "(s)";
    Select_Folder(row_number, m, n, false);
    Show_After_Select(m);
    notify_state_changed();
}

// The node number is not checked here; it has to be a valid one, as NodeRightClick makes sure.
std::vector<std::string> e_fixedstru_explorer::shortcut_menu(std::size_t n) const {
    std::vector<std::string> lines;
    const int m = level_of_key(node(n).key);
    const auto levels = active_levels();
    if (m >= 1 && m <= static_cast<int>(levels.size()))
        lines.push_back("Folder level name is: " +
                        trimmed(levels[static_cast<std::size_t>(m - 1)]->FIELD_NAME));
    for (std::string& extra : Node_shortcut_bars(n)) lines.push_back(std::move(extra));
    return lines;
}

void e_fixedstru_explorer::NodeRightClick(std::size_t n, bool ignore) {
    if (ignore || n >= nodes().size()) return;
    // A right click on another node only selects it; the menu appears on a right click on the node
    // that is already selected, so it belongs to the folder on show.
    if (!selected() || *selected() != n) {
        NodeLeftClick(n);
        return;
    }
    if (window_) window_->show_shortcut_menu(shortcut_menu(n));
}

// Replaces all levels. With active_first the active ones move to the front, each group keeping its
// own order; apply_level_order passes false, because a stored order may have inactive levels
// between active ones.
void e_fixedstru_explorer::set_levels(std::vector<explorer_level> levels, bool active_first) {
    for (explorer_level& l : structure_) l.deleted = true;
    if (active_first)
        std::stable_partition(levels.begin(), levels.end(),
                              [](const explorer_level& l) { return l.ACTIVE; });
    for (explorer_level& l : levels) {
        l.deleted = false;
        l.IMAGE = Load_Picture(l.PICTURE);
        // All old entries are marked as deleted by now, so the new levels fill them from the front
        // and keep their order.
        auto slot = std::find_if(structure_.begin(), structure_.end(),
                                 [](const explorer_level& s) { return s.deleted; });
        if (slot != structure_.end())
            *slot = std::move(l);
        else
            structure_.push_back(std::move(l));
    }
    // Removes the entries left over when there are fewer levels than before.
    structure_.erase(std::remove_if(structure_.begin(), structure_.end(),
                                    [](const explorer_level& l) { return l.deleted; }),
                     structure_.end());
}

// The dialog works on copies, so structure_ changes only after it is accepted. Without a window,
// or when the dialog is cancelled, the result is false and the tree stays as it is.
bool e_fixedstru_explorer::Change_Tree_Structure() {
    std::vector<explorer_level> active, inactive;
    for (const explorer_level& l : structure_) {
        if (l.deleted) continue;
        (l.ACTIVE ? active : inactive).push_back(l);
    }
    Additional_Levels(active, inactive);
    e_tree_structure dialog(std::move(active), std::move(inactive));
    if (!window_ || !window_->run_tree_structure(dialog)) return false;
    set_levels(dialog.result());
    return Refresh_Tree();
}

// Writes the levels in their order, each with + for active or - for inactive, as in
// Year+|Customer-. The form stores this text, and apply_level_order reads it back.
std::string e_fixedstru_explorer::level_order() const {
    std::string out;
    for (const explorer_level& l : structure_) {
        if (l.deleted) continue;
        if (!out.empty()) out += '|';
        out += trimmed(l.PROP_NAME);
        out += l.ACTIVE ? '+' : '-';
    }
    return out;
}

// Takes over a stored order completely or not at all, since it works on copies and calls
// set_levels only at the end. With the levels Year and Customer, Customer+|Year- puts Customer
// first and switches Year off.
bool e_fixedstru_explorer::apply_level_order(std::string_view order) {
    std::vector<explorer_level> current;
    for (const explorer_level& l : structure_)
        if (!l.deleted) current.push_back(l);
    std::vector<explorer_level> ordered;
    std::vector<bool> taken(current.size(), false);
    std::size_t start = 0;
    while (start < order.size()) {
        std::size_t bar = order.find('|', start);
        if (bar == std::string_view::npos) bar = order.size();
        const std::string_view item = order.substr(start, bar - start);
        start = bar + 1;
        if (item.size() < 2 || (item.back() != '+' && item.back() != '-')) return false;
        const std::string name(item.substr(0, item.size() - 1));
        std::size_t i = 0;
        while (i < current.size() && (taken[i] || trimmed(current[i].PROP_NAME) != name)) ++i;
        if (i == current.size()) return false;
        // A level can be taken only once, so two levels with the same name are matched one after
        // the other, and a name that occurs too often is refused.
        taken[i] = true;
        current[i].ACTIVE = item.back() == '+';
        ordered.push_back(current[i]);
    }
    // An order that leaves out a level is refused, for instance one stored before the program got
    // a further level; otherwise that level would vanish from structure_.
    if (ordered.size() != current.size()) return false;
    // At least one level stays active.
    if (std::none_of(ordered.begin(), ordered.end(),
                     [](const explorer_level& l) { return l.ACTIVE; }))
        return false;
    set_levels(std::move(ordered), false);
    return true;
}

// Closes the two tables the explorer opened under its own names. With treecursor empty,
// Select_Folder refuses any folder until the tree is built again.
void e_fixedstru_explorer::Destroy() {
    session().close(blank_alias);
    session().close(folder_alias);
    treecursor.clear();
}

}  // namespace numora

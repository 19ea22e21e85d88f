// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/e_calculator_items.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/evaluator.h"
#include "sheet/numeric_field.h"
#include "sheet/sheet_aggregates.h"
#include "sheet/sheet_functions.h"
#include "sheet/sheet_scope.h"

namespace numora {

namespace {

constexpr std::string_view dish_total_expression = "VSumSect(4)*VALUE3/100";
constexpr std::size_t dish_total_names = 99999;

// Names that a new line must not get: a line named IF, ELSE or ENDIF would be
// a control line, and the words of the language cannot be used as names.
bool reserved_name(std::string_view upper) {
    static constexpr std::string_view words[] = {"IF", "ELSE", "ENDIF", "AND",
                                                 "OR", "NOT",  "YES",   "NO"};
    return std::find(std::begin(words), std::end(words), upper) != std::end(words);
}

std::string indented(std::string_view word, std::size_t blanks) {
    // Indentation never costs the word characters: when both do not fit
    // into the field, the indentation shrinks.
    const std::size_t room =
        line_record::variable_width > word.size() ? line_record::variable_width - word.size() : 0;
    return std::string(std::min(blanks, room), ' ') + std::string(word);
}

void set_if_changed(std::string& field, std::string wanted) {
    if (field != wanted) field = std::move(wanted);
}

// Whether a part of a chain is an assignment VALUEn = ...: with every blank
// removed and in capitals it begins with VALUE and has "=" as its seventh or
// eighth character.
bool is_assignment_part(std::string_view part) {
    char head[8];
    std::size_t n = 0;
    for (char c : part) {
        if (c == ' ') continue;
        head[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n == 8) break;
    }
    if (n < 7) return false;
    if (std::string_view(head, 5) != "VALUE") return false;
    return head[6] == '=' || (n == 8 && head[7] == '=');
}

}  // namespace

// --- the working copy -----------------------------------------------------------

e_calculator_items::e_calculator_items(prompter& p, program_registry& registry, const clock& clk)
    : alias(new_identifier()),
      prompter_(p),
      registry_(registry),
      clock_(clk),
      cache_(expression_functions()),
      scope_(std::make_unique<sheet_scope>(&registry, lines_)),
      aggregates_(std::make_unique<sheet_aggregates>(lines_)) {}

e_calculator_items::~e_calculator_items() = default;

void e_calculator_items::add_observer(sheet_observer* o) {
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void e_calculator_items::remove_observer(sheet_observer* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void e_calculator_items::notify_about_to_reset() {
    for (auto* o : observers_) o->sheet_about_to_reset();
}

void e_calculator_items::notify_reset() {
    for (auto* o : observers_) o->sheet_reset();
}

void e_calculator_items::set_line(std::size_t i, line_record l) {
    lines_.at(i) = std::move(l);
    for (auto* o : observers_) o->lines_changed(i, i);
}

void e_calculator_items::insert_line(std::size_t at, line_record l) {
    at = std::min(at, lines_.size());
    for (auto* o : observers_) o->lines_about_to_be_inserted(at, 1);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
    if (at <= memo_.size())
        memo_.insert(memo_.begin() + static_cast<std::ptrdiff_t>(at), line_memo{});
    for (auto* o : observers_) o->lines_inserted(at, 1);
}

void e_calculator_items::append_line(line_record l) {
    insert_line(lines_.size(), std::move(l));
}

void e_calculator_items::remove_line(std::size_t at) {
    if (at >= lines_.size()) return;
    for (auto* o : observers_) o->lines_about_to_be_removed(at, 1);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < memo_.size()) memo_.erase(memo_.begin() + static_cast<std::ptrdiff_t>(at));
    if (current_ >= lines_.size() && current_ > 0) current_ = lines_.size() ? lines_.size() - 1 : 0;
    for (auto* o : observers_) o->lines_removed(at, 1);
}

void e_calculator_items::assign_lines(std::vector<line_record> lines) {
    notify_about_to_reset();
    lines_ = std::move(lines);
    memo_.clear();
    current_ = 0;
    notify_reset();
}

void e_calculator_items::zap() {
    notify_about_to_reset();
    lines_.clear();
    memo_.clear();
    current_ = 0;
    notify_reset();
}

// --- automatic names ---------------------------------------------------------------

std::string e_calculator_items::get_var_name(long n) {
    if (n < 1) return "   ";
    // Letters as a bijective count in base 26: A..Z, AA..ZZ, AAA..
    std::string letters;
    for (long k = n; k > 0; k = (k - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (k - 1) % 26));
    if (letters.size() < 3) letters.insert(0, 3 - letters.size(), ' ');
    return letters;
}

std::string e_calculator_items::automatic_name() const {
    std::unordered_set<std::string_view> used;
    used.reserve(lines_.size() * 2);
    long count = 0;
    for (const line_record& l : lines_) {
        used.insert(trim_trailing(l.VARIABLE));
        if (kind_of(l) == line_kind::variable) ++count;
    }
    for (long n = count + 1;; ++n) {
        std::string candidate =
            std::string(Function ? "F" : "") + std::string(trim_blanks(get_var_name(n)));
        if (!used.contains(candidate) && !reserved_name(candidate)) return candidate;
    }
}

void e_calculator_items::new_line() {
    line_record l;
    l.VARIABLE = automatic_name();
    append_line(std::move(l));
    current_ = lines_.size() - 1;
    for (auto* o : observers_) {
        o->focus_cell(current_, sheet_column::expression);
        o->refresh_buttons();
    }
}

// --- dish totals --------------------------------------------------------------------

bool e_calculator_items::has_dish_lines() const {
    return std::any_of(lines_.begin(), lines_.end(), [](const line_record& l) {
        return l.VARIABLE.find("DISH_") != std::string::npos;
    });
}

void e_calculator_items::add_dish_totals() {
    std::unordered_set<std::string> used;
    for (const line_record& l : lines_) {
        const std::string_view v = trim_trailing(l.VARIABLE);
        if (v.starts_with("DISHTOTAL")) used.emplace(v);
    }
    std::size_t next_k = 1;
    bool warned = false;
    // A DISHTOTALS line is moved to the end at most once, so that two of them
    // cannot chase each other for ever.
    std::vector<char> moved(lines_.size(), 0);

    auto insert_total_at = [&](std::size_t at) {
        while (next_k <= dish_total_names && used.contains("DISHTOTAL" + std::to_string(next_k)))
            ++next_k;
        if (next_k > dish_total_names) {
            if (!warned) {
                prompter_.warning(
                    "All dish total names from DISHTOTAL1 to DISHTOTAL99999 are in use ! "
                    "No dish total line was added.",
                    "!");
                warned = true;
            }
            return false;
        }
        line_record t;
        t.VARIABLE = "DISHTOTAL" + std::to_string(next_k);
        t.EXPRESSION = std::string(dish_total_expression);
        t.COMMENTS = "Dish total";
        t.VALUE[2] = 100;
        used.insert(t.VARIABLE);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(t));
        moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(at), 0);
        return true;
    };
    auto is_totals = [](const line_record& l) {
        return without_blanks(l.VARIABLE) == "DISHTOTALS";
    };

    bool met_totals = false;
    for (std::size_t i = 0; i < lines_.size();) {
        const bool text = trim_blanks(lines_[i].VARIABLE).empty();
        const bool totals = !text && is_totals(lines_[i]);
        if (!text && !totals) {
            ++i;
            continue;
        }
        met_totals = met_totals || totals;
        if (i > 0 && !is_dish_total(lines_[i - 1]) && insert_total_at(i)) ++i;
        if (totals && i + 1 < lines_.size() && !moved[i]) {
            line_record copy = std::move(lines_[i]);
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(i));
            lines_.push_back(std::move(copy));
            moved.push_back(1);
            continue;  // the line that followed is now at i
        }
        ++i;
    }
    if (!met_totals) {
        line_record t;
        t.VARIABLE = "DISHTOTALS";
        t.EXPRESSION = "Sum()";
        t.COMMENTS = "Total calories sum";
        lines_.push_back(std::move(t));
        moved.push_back(0);
        const std::size_t last = lines_.size() - 1;
        if (last > 0 && !is_dish_total(lines_[last - 1])) insert_total_at(last);
    }
}

// --- recalculation ------------------------------------------------------------------

// One pass over the sheet from the top. Holds the variables, the aggregate
// state and the fields of the line being computed; everything is dropped when
// the pass ends.
class recalculation final : public line_fields {
public:
    explicit recalculation(e_calculator_items& sheet)
        : sheet_(sheet),
          lines_(sheet.lines_),
          scope_(*sheet.scope_),
          aggregates_(*sheet.aggregates_) {
        sheet.memo_.resize(lines_.size());
        scope_.clear();
        aggregates_.clear();
        scope_.reserve(lines_.size() + 16);
        scope_.define("YES", value::of_logical(true));
        scope_.define("NO", value::of_logical(false));
        if (sheet.Function) {
            for (int k = 1; k <= max_call_arguments; ++k)
                scope_.define("ARGUMENT" + std::to_string(k), value::of_number(1));
        }
        ctx_.scope = &scope_;
        ctx_.line = this;
        ctx_.sheet = &aggregates_;
        ctx_.library = sheet.library_;
        ctx_.clk = &sheet.clock_;
    }

    void run() {
        std::size_t depth = 0;
        std::vector<bool> conditions;
        const std::size_t n = lines_.size();
        for (std::size_t i = 0; i < n;) {
            line_record& l = lines_[i];
            l.ERROR = false;
            l.IF_OUT = false;
            const std::size_t number = i + 1;
            switch (kind_of(l)) {
                case line_kind::text:
                    break;
                case line_kind::if_line: {
                    if (trim_blanks(l.EXPRESSION).empty()) l.EXPRESSION = "YES";
                    const bool condition = evaluate_condition(i, l);
                    ++depth;
                    conditions.push_back(condition);
                    set_if_changed(l.VARIABLE, indented("IF", 3 * (depth - 1)));
                    if (!condition) {
                        i = skip_from(i);
                        continue;
                    }
                    break;
                }
                case line_kind::else_line:
                    if (conditions.empty()) {
                        unpaired(l, "ELSE", number);
                        break;
                    }
                    set_if_changed(l.VARIABLE, indented("ELSE", 3 * (depth - 1)));
                    if (conditions.back()) {
                        i = skip_from(i);
                        continue;
                    }
                    break;
                case line_kind::endif_line:
                    if (conditions.empty()) {
                        unpaired(l, "ENDIF", number);
                        break;
                    }
                    set_if_changed(l.VARIABLE, indented("ENDIF", 3 * (depth - 1)));
                    conditions.pop_back();
                    --depth;
                    break;
                case line_kind::variable:
                    compute_variable_line(i, l, depth);
                    break;
            }
            ++i;
        }
    }

    value field(line_field f) const override {
        const line_record& l = *current_;
        switch (f) {
            case line_field::value1:
            case line_field::value2:
            case line_field::value3:
            case line_field::value4:
            case line_field::value5:
                return value::of_number(l.VALUE[static_cast<std::size_t>(f)]);
            case line_field::result:
                return value::of_number(l.RESULT);
            case line_field::variable:
                return value::of_text(l.VARIABLE);
            case line_field::expression:
                return value::of_text(l.EXPRESSION);
            case line_field::comments:
                return value::of_text(l.COMMENTS);
            case line_field::none:
                break;
        }
        return {};
    }

private:
    // Marks the lines after a control line as skipped, up to the ELSE or
    // ENDIF of the same block, which is where computing resumes.
    std::size_t skip_from(std::size_t control) {
        int nesting = 0;
        std::size_t j = control + 1;
        for (; j < lines_.size(); ++j) {
            line_record& l = lines_[j];
            const line_kind k = kind_of(l);
            if ((k == line_kind::else_line || k == line_kind::endif_line) && nesting == 0) break;
            l.RESULT = 0;
            l.IF_OUT = true;
            l.ERROR = false;
            if (k == line_kind::if_line) ++nesting;
            if (k == line_kind::endif_line) --nesting;
        }
        return j;
    }

    void unpaired(line_record& l, std::string_view word, std::size_t number) {
        // An ELSE or ENDIF without an IF above it is marked and otherwise
        // ignored: the lines after it are computed.
        l.ERROR = true;
        set_if_changed(l.VARIABLE, std::string(word));
        sheet_.prompter_.warning(
            "Line " + std::to_string(number) + " - " + std::string(word) + " without IF !", "!");
    }

    using memo = e_calculator_items::line_memo;

    // The parsed parts of line i, from the memo when its text is unchanged.
    const memo& parts_of(std::size_t i, std::string_view text, bool condition) {
        memo& m = sheet_.memo_[i];
        if (m.condition == condition && m.text == text && (!m.parts.empty() || text.empty()))
            return m;
        m.text.assign(text);
        m.condition = condition;
        m.parts.clear();
        auto add = [&](std::size_t offset, std::size_t length, bool assignment) {
            const std::string_view part = text.substr(offset, length);
            memo::part p;
            p.form = sheet_.cache_.get(part, assignment ? compiled_expression::mode::assignment
                                                        : compiled_expression::mode::expression);
            p.offset = static_cast<uint32_t>(offset);
            p.length = static_cast<uint32_t>(length);
            p.assignment = assignment;
            m.parts.push_back(std::move(p));
        };
        if (condition) {
            add(0, text.size(), false);
            return m;
        }
        // A chain: cut at every ";" (several in a row count as one) and stop
        // at the first part that is empty or all blanks.
        std::size_t at = 0;
        while (true) {
            while (at < text.size() && text[at] == ';') ++at;
            const std::size_t cut = text.find(';', at);
            const std::size_t length = (cut == std::string_view::npos ? text.size() : cut) - at;
            const std::string_view part = text.substr(at, length);
            if (trim_blanks(part).empty()) break;
            add(at, length, is_assignment_part(part));
            if (cut == std::string_view::npos) break;
            at = cut;
        }
        return m;
    }

    bool evaluate(std::size_t i, line_record& l, const compiled_expression& e, value& out,
                  eval_error& err) {
        current_ = &l;
        aggregates_.set_current(i);
        return numora::evaluate(e, ctx_, out, err);
    }

    void show_error(std::string_view before, const eval_error& err) {
        sheet_.prompter_.warning(
            std::string(before) + " " + err.message + " (" + std::to_string(err.number()) + ")",
            "!");
    }

    bool evaluate_condition(std::size_t i, line_record& l) {
        const std::string_view condition = trim_blanks(l.EXPRESSION);
        const memo& m = parts_of(i, condition, true);
        value v;
        eval_error err;
        if (!evaluate(i, l, *m.parts.front().form, v, err)) {
            l.ERROR = true;
            show_error("Line " + std::to_string(i + 1) + " - syntax error (" +
                           std::string(condition) + ") !",
                       err);
            return false;
        }
        if (!v.is_logical()) {
            l.ERROR = true;
            sheet_.prompter_.warning("Expression return not a logical result ! Line " +
                                         std::to_string(i + 1) + " (" + std::string(condition) +
                                         ") !",
                                     "!");
            return false;
        }
        return v.logical;
    }

    // Stores a number into a numeric(20,7) field; a value that does not fit
    // goes to the error handler and the field keeps what it held.
    void store(double& field, double v, std::size_t line_no) {
        if (const auto fitted = numeric_20_7(v)) {
            field = *fitted;
            return;
        }
        ES_OnError(sheet_.prompter_, numeric_overflow_error, errors::numeric_overflow().message,
                   "calc_line", static_cast<int>(line_no));
    }

    void compute_chain(std::size_t i, line_record& l) {
        const memo& m = parts_of(i, trim_blanks(l.EXPRESSION), false);
        for (const memo::part& p : m.parts) {
            value v;
            eval_error err;
            if (!evaluate(i, l, *p.form, v, err)) {
                l.ERROR = true;
                const std::string_view shown =
                    trim_blanks(std::string_view(m.text).substr(p.offset, p.length));
                show_error("Line " + std::to_string(i + 1) + " - syntax error (" +
                               std::string(shown) + ") !",
                           err);
                continue;
            }
            if (!v.is_number()) {
                l.ERROR = true;
                const std::string_view shown =
                    trim_blanks(std::string_view(m.text).substr(p.offset, p.length));
                sheet_.prompter_.warning("Expression return not a numeric result ! Line " +
                                             std::to_string(i + 1) + " (" + std::string(shown) +
                                             ") !",
                                         "!");
                continue;
            }
            store(p.assignment ? l.value_n(p.form->assigned_column()) : l.RESULT, v.number, i + 1);
        }
    }

    void compute_variable_line(std::size_t i, line_record& l, std::size_t depth) {
        l.RESULT = 0;
        if (!trim_blanks(l.EXPRESSION).empty()) compute_chain(i, l);
        // The name without blanks, indented to the depth; most lines have it
        // so already.
        const std::string_view stored = l.VARIABLE;
        const std::size_t lead = stored.find_first_not_of(' ');
        std::string_view name = stored.substr(lead);
        std::string joined;
        if (name.find(' ') != std::string_view::npos) {
            joined = without_blanks(name);
            name = joined;
        }
        const std::size_t room = line_record::variable_width > name.size()
                                     ? line_record::variable_width - name.size()
                                     : 0;
        const std::size_t indent = std::min(3 * depth, room);
        if (lead != indent || !joined.empty())
            l.VARIABLE = std::string(indent, ' ') + std::string(name);
        const std::string_view final_name = std::string_view(l.VARIABLE).substr(indent);
        bool upper = true;
        for (char c : final_name)
            if (c >= 'a' && c <= 'z') upper = false;
        if (upper) {
            scope_.define_line(final_name, i);
        } else {
            key_.assign(final_name);
            for (char& c : key_)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            scope_.define_line(key_, i);
        }
    }

    e_calculator_items& sheet_;
    std::vector<line_record>& lines_;
    sheet_scope& scope_;
    sheet_aggregates& aggregates_;
    eval_context ctx_;
    const line_record* current_ = nullptr;
    std::string key_;
};

bool e_calculator_items::calc_line() {
    const std::size_t remembered = current_;
    // Dish totals may add and move lines: views hear of a reset.
    const bool dish_pass = has_dish_lines();
    if (dish_pass) {
        notify_about_to_reset();
        add_dish_totals();
    }
    current_ = remembered;
    {
        recalculation pass(*this);
        pass.run();
    }
    cache_.end_pass();
    if (remembered < lines_.size()) current_ = remembered;
    if (dish_pass) {
        notify_reset();
    } else if (!lines_.empty()) {
        for (auto* o : observers_) o->lines_changed(0, lines_.size() - 1);
    }
    return true;
}

bool e_calculator_items::check_var_name() {
    calc_line();
    for (auto* o : observers_) o->sheet_modified();
    return true;
}

// --- display --------------------------------------------------------------------------

cell_style e_calculator_items::display_rule(std::size_t row, sheet_column column) const {
    const line_record& l = lines_.at(row);
    const line_kind kind = kind_of(l);
    const bool dish_total = is_dish_total(l);
    const bool text = kind == line_kind::text;
    bool control = is_control(kind) || dish_total;
    if (column == sheet_column::variable && name_key(l.VARIABLE) == "RETURN") control = true;

    cell_style s;
    s.underline = l.ERROR;
    s.italic = dish_total;
    const bool values = column >= sheet_column::value1;
    if (l.ERROR && column != sheet_column::comments) {
        s.color = colors::red;
        return s;
    }
    if (text) {
        switch (column) {
            case sheet_column::variable:
            case sheet_column::expression:
                s.color = colors::green;
                break;
            case sheet_column::result:
                s.color = colors::pale_yellow;
                break;
            case sheet_column::comments:
                s.color = colors::red;
                break;
            default:
                s.color = colors::black;
                break;
        }
        return s;
    }
    if (control) {
        if (values)
            s.color = colors::black;
        else if (column == sheet_column::comments)
            s.color = dish_total ? colors::blue : colors::green;
        else
            s.color = colors::blue;
        return s;
    }
    switch (column) {
        case sheet_column::variable:
            s.color = colors::dark_blue;
            break;
        case sheet_column::expression:
            s.color = colors::dark_red;
            break;
        case sheet_column::result:
            s.color = colors::red;
            break;
        case sheet_column::comments:
            s.color = colors::green;
            break;
        default:
            s.color = colors::black;
            break;
    }
    return s;
}

}  // namespace numora

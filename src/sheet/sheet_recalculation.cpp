// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_recalculation.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "_hollin/HollinProc/hollin_proc.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/evaluator.h"
#include "sheet/numeric_field.h"
#include "sheet/sheet_aggregates.h"
#include "sheet/sheet_functions.h"
#include "sheet/sheet_scope.h"

namespace numora {

namespace {

std::string indented(std::string_view word, std::size_t blanks) {
    // Indentation never costs the word characters: when both do not fit
    // into the field, the indentation shrinks.
    const std::size_t room =
        line_record::variable_width > word.size() ? line_record::variable_width - word.size() : 0;
    return std::string(std::min(blanks, room), ' ') + std::string(word);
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

// One pass over the sheet from the top. Holds the variables, the aggregate
// state and the fields of the line being computed; everything is dropped when
// the pass ends.
class recalculation final : public line_fields {
public:
    recalculation(sheet_recalculation& owner, bool function_sheet)
        : owner_(owner),
          lines_(owner.lines_),
          scope_(*owner.scope_),
          aggregates_(*owner.aggregates_) {
        owner.memo_.resize(lines_.size());
        scope_.clear();
        aggregates_.clear();
        scope_.reserve(lines_.size() + 16);
        scope_.define("YES", value::of_logical(true));
        scope_.define("NO", value::of_logical(false));
        if (function_sheet) {
            for (int k = 1; k <= max_call_arguments; ++k)
                scope_.define("ARGUMENT" + std::to_string(k), value::of_number(1));
        }
        ctx_.scope = &scope_;
        ctx_.line = this;
        ctx_.sheet = &aggregates_;
        ctx_.library = owner.library_;
        ctx_.clk = &owner.clock_;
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
                    if (trim_blanks(l.EXPRESSION).empty()) {
                        keep_before_rewrite(i, l);
                        l.EXPRESSION = "YES";
                    }
                    const bool condition = evaluate_condition(i, l);
                    ++depth;
                    conditions.push_back(condition);
                    rename(i, l, indented("IF", 3 * (depth - 1)));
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
                    rename(i, l, indented("ELSE", 3 * (depth - 1)));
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
                    rename(i, l, indented("ENDIF", 3 * (depth - 1)));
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
    // The pass rewrites names (indentation) and empty conditions: what the
    // line held before goes to the owner, so that an undo can bring it back.
    void keep_before_rewrite(std::size_t i, const line_record& l) {
        auto& kept = owner_.rewritten_;
        if (kept.empty() || kept.back().first != i) kept.emplace_back(i, l);
    }
    void rename(std::size_t i, line_record& l, std::string wanted) {
        if (l.VARIABLE == wanted) return;
        keep_before_rewrite(i, l);
        l.VARIABLE = std::move(wanted);
    }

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
        rename(number - 1, l, std::string(word));
        owner_.prompter_.warning(
            "Line " + std::to_string(number) + " - " + std::string(word) + " without IF !", "!");
    }

    using memo = sheet_recalculation::line_memo;

    // The parsed parts of line i, from the memo when its text is unchanged.
    const memo& parts_of(std::size_t i, std::string_view text, bool condition) {
        memo& m = owner_.memo_[i];
        if (m.condition == condition && m.text == text && (!m.parts.empty() || text.empty()))
            return m;
        m.text.assign(text);
        m.condition = condition;
        m.parts.clear();
        auto add = [&](std::size_t offset, std::size_t length, bool assignment) {
            const std::string_view part = text.substr(offset, length);
            memo::part p;
            p.form = owner_.cache_.get(part, assignment ? compiled_expression::mode::assignment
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
        owner_.prompter_.warning(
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
            owner_.prompter_.warning("Expression return not a logical result ! Line " +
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
        ES_OnError(owner_.prompter_, numeric_overflow_error, errors::numeric_overflow().message,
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
                owner_.prompter_.warning("Expression return not a numeric result ! Line " +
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
        if (lead != indent || !joined.empty()) {
            std::string wanted = std::string(indent, ' ') + std::string(name);
            rename(i, l, std::move(wanted));
        }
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

    sheet_recalculation& owner_;
    std::vector<line_record>& lines_;
    sheet_scope& scope_;
    sheet_aggregates& aggregates_;
    eval_context ctx_;
    const line_record* current_ = nullptr;
    std::string key_;
};

sheet_recalculation::sheet_recalculation(std::vector<line_record>& lines,
                                         program_registry& registry, prompter& messages,
                                         const clock& clk)
    : lines_(lines),
      prompter_(messages),
      clock_(clk),
      cache_(expression_functions()),
      scope_(std::make_unique<sheet_scope>(&registry, lines)),
      aggregates_(std::make_unique<sheet_aggregates>(lines)) {}

sheet_recalculation::~sheet_recalculation() = default;

void sheet_recalculation::run(bool function_sheet) {
    rewritten_.clear();
    {
        recalculation pass(*this, function_sheet);
        pass.run();
    }
    cache_.end_pass();
}

void sheet_recalculation::lines_inserted(std::size_t at, std::size_t count) {
    if (at <= memo_.size())
        memo_.insert(memo_.begin() + static_cast<std::ptrdiff_t>(at), count, line_memo{});
}

void sheet_recalculation::lines_removed(std::size_t at, std::size_t count) {
    if (at >= memo_.size()) return;
    count = std::min(count, memo_.size() - at);
    const auto first = memo_.begin() + static_cast<std::ptrdiff_t>(at);
    memo_.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

void sheet_recalculation::lines_swapped(std::size_t a, std::size_t b) {
    if (std::max(a, b) < memo_.size()) std::swap(memo_[a], memo_[b]);
}

void sheet_recalculation::lines_replaced() {
    memo_.clear();
}

}  // namespace numora

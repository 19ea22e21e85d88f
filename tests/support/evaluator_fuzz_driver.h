// SPDX-License-Identifier: GPL-3.0-or-later
// The code path of the evaluator's fuzz target, shared with the test that
// replays the kept inputs: one input is parsed and computed as an expression
// in both modes, then recalculated in small sheets. run_fuzz_input() returns
// an empty text when every rule held, else what went wrong; a crash, a hang
// or a sanitizer report is a fault of its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/compiled_expression.h"
#include "platform/evaluator/eval_error.h"
#include "platform/evaluator/evaluator.h"
#include "sheet/e_calculator_items.h"
#include "sheet/numeric_field.h"
#include "sheet/sheet_functions.h"
#include "sheet/sheet_text.h"

namespace numora::fuzzing {

// A prompter that shows nothing, answers every question with No and keeps
// the first message that is not well formed.
class silent_prompter final : public prompter {
public:
    void warning(std::string_view text, std::string_view title) override { check(text, title); }
    void information(std::string_view text, std::string_view title) override { check(text, title); }
    bool ask_yes_no(std::string_view text, std::string_view title) override {
        check(text, title);
        return false;
    }
    answer ask_yes_no_cancel(std::string_view text, std::string_view title) override {
        check(text, title);
        return answer::no;
    }
    void show_passing(std::string_view) override {}
    void hide_passing() override {}
    void progress_open(std::string_view, long) override {}
    bool progress_step(long, std::string_view) override { return true; }
    void progress_close() override {}

    std::size_t count = 0;
    std::string problem;
    std::vector<std::string> log;  // "title<TAB>text" of every message

private:
    void check(std::string_view text, std::string_view title) {
        ++count;
        if (log.size() < 10000) log.push_back(std::string(title) + "\t" + std::string(text));
        if (!problem.empty()) return;
        if (text.empty() || title.empty()) {
            problem = "a message without a text or a title";
            return;
        }
        // A failed expression is reported with the evaluator's message and,
        // in parentheses, its error number: "... ! Variable 'X' is not found. (12)".
        std::size_t digits = 5;
        while (text.starts_with("Line ") && digits < text.size() && text[digits] >= '0' &&
               text[digits] <= '9')
            ++digits;
        if (digits > 5 && text.substr(digits).starts_with(" - syntax error (")) {
            const std::size_t open = text.rfind(" (");
            const bool numbered =
                open != std::string_view::npos && text.back() == ')' && open + 3 < text.size() &&
                std::all_of(text.begin() + static_cast<std::ptrdiff_t>(open + 2), text.end() - 1,
                            [](char c) { return c >= '0' && c <= '9'; });
            if (!numbered || text.substr(open + 2, text.size() - open - 3) == "0")
                problem = "a failure reported without its error number: " + std::string(text);
        }
    }
};

// The fields of a line as an expression outside a sheet sees them.
class fuzz_line final : public line_fields {
public:
    explicit fuzz_line(std::string_view expression) : expression_(expression) {}
    value field(line_field f) const override {
        switch (f) {
            case line_field::value1:
                return value::of_number(1);
            case line_field::value2:
                return value::of_number(2.5);
            case line_field::value3:
                return value::of_number(100);
            case line_field::value4:
                return value::of_number(-4);
            case line_field::value5:
                return value::of_number(0);
            case line_field::result:
                return value::of_number(7);
            case line_field::variable:
                return value::of_text("TOTAL");
            case line_field::expression:
                return value::of_text(expression_);
            case line_field::comments:
                return value::of_text("Note");
            case line_field::none:
                break;
        }
        return {};
    }

private:
    std::string expression_;
};

// A few variables of every kind.
class fuzz_scope final : public variable_scope {
public:
    fuzz_scope() {
        names_ = {"A", "B", "ZERO", "BIG", "T", "D", "L", "UDV_RATE"};
        values_ = {value::of_number(2),     value::of_number(-3.5),  value::of_number(0),
                   value::of_number(1e300), value::of_text("Text "),
                   value::of_date(2460370),  // 29 February 2024
                   value::of_logical(true), value::of_number(5)};
    }
    bool lookup(const name_ref& n, value& out) const override {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == n.name) {
                out = values_[i];
                return true;
            }
        }
        return false;
    }
    bool assign(const name_ref& n, const value& v) override {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == n.name) {
                values_[i] = v;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::string> names_;
    std::vector<value> values_;
};

// A stand-in for the library of user-defined functions: UDF_SELF computes
// the fuzzed expression again (a function that calls itself), UDF_FAIL fails,
// every other UDF_ name gives its first argument.
class fuzz_library final : public function_library {
public:
    const compiled_expression* self = nullptr;

    bool has(std::string_view upper_name) const override { return upper_name.starts_with("UDF_"); }
    bool call(std::string_view upper_name, std::span<const value> args, eval_context& ctx,
              value& out, eval_error& err) override {
        if (upper_name == "UDF_SELF" && self) {
            eval_error inner;
            if (evaluate(*self, ctx, out, inner)) return true;
            err = inner.code == eval_errc::call_depth ? inner
                                                      : errors::function_failed(upper_name, inner);
            return false;
        }
        if (upper_name == "UDF_FAIL") {
            err = errors::function_failed(upper_name, errors::undefined_name("ARGUMENT1"));
            return false;
        }
        out = args.empty() || args[0].is_empty() ? value::of_number(0) : args[0];
        return true;
    }
};

inline bool known_error_number(eval_errc c) {
    switch (c) {
        case eval_errc::type_mismatch:
        case eval_errc::syntax:
        case eval_errc::invalid_argument:
        case eval_errc::undefined_name:
        case eval_errc::unknown_function:
        case eval_errc::invalid_date:
        case eval_errc::too_many_arguments:
        case eval_errc::too_deep:
        case eval_errc::bad_assignment:
        case eval_errc::call_depth:
        case eval_errc::function_failed:
        case eval_errc::too_much_work:
        case eval_errc::numeric_overflow:
            return true;
        case eval_errc::none:
            break;
    }
    return false;
}

inline std::string describe_failure(const eval_error& err, std::string_view where) {
    if (!known_error_number(err.code))
        return std::string(where) + ": a failure without a known error number (" +
               std::to_string(err.number()) + ")";
    if (err.message.empty()) return std::string(where) + ": a failure without a message";
    return {};
}

// The deepest nesting of parentheses outside text and date constants.
inline int parenthesis_depth(std::string_view s) {
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '{') {
            const std::size_t close = s.find(c == '{' ? '}' : c, i + 1);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (c == '(') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ')') {
            --depth;
        }
    }
    return deepest;
}

// Parses and computes the text as an expression outside a sheet.
inline std::string run_expression(std::string_view text, compiled_expression::mode m) {
    static const fixed_clock today(civil_date{2026, 12, 22});
    const compiled_expression e(text, m, expression_functions());
    if (!e.ok()) return describe_failure(e.error(), "parsing");
    if (parenthesis_depth(text) > max_expression_depth)
        return "an expression nested deeper than the limit was accepted";
    fuzz_scope scope;
    fuzz_line line(text);
    fuzz_library library;
    library.self = &e;
    eval_context ctx;
    ctx.scope = &scope;
    ctx.line = &line;
    ctx.library = &library;
    ctx.clk = &today;
    value out;
    eval_error err;
    if (!evaluate(e, ctx, out, err)) return describe_failure(err, "evaluating");
    if (ctx.call_depth != 0) return "the call depth was not restored";
    return {};
}

inline line_record make_line(std::string_view name, std::string_view expression) {
    line_record l;
    l.VARIABLE = std::string(name);
    l.EXPRESSION = std::string(expression);
    return l;
}

// What a recalculation must leave behind: every stored number held to 7
// decimals in a numeric(20,7) field, skipped lines at 0, and no line marked
// as failed without a message about it.
inline std::string check_sheet(const e_calculator_items& sheet, const silent_prompter& p) {
    if (!p.problem.empty()) return p.problem;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        const line_record& l = sheet.line(i);
        auto held = [](double v) {
            const auto fitted = numeric_20_7(v);
            return fitted && *fitted == v;
        };
        if (!held(l.RESULT) || !std::all_of(l.VALUE.begin(), l.VALUE.end(), held))
            return "line " + std::to_string(i + 1) + " holds a number that its field cannot";
        if (l.IF_OUT && l.RESULT != 0) return "skipped line " + std::to_string(i + 1) + " is not 0";
        if (l.ERROR && sheet.line_messages(i).empty())
            return "line " + std::to_string(i + 1) + " failed without a message";
    }
    return {};
}

// Whether every message of `shown` is in `all`, in the same order.
inline bool shown_among(const std::vector<std::string>& shown,
                        const std::vector<std::string>& all) {
    auto at = all.begin();
    for (const std::string& m : shown) {
        at = std::find(at, all.end(), m);
        if (at == all.end()) return false;
        ++at;
    }
    return true;
}

inline bool same_lines(const std::vector<line_record>& a, const std::vector<line_record>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const line_record& x = a[i];
        const line_record& y = b[i];
        if (x.VARIABLE != y.VARIABLE || x.EXPRESSION != y.EXPRESSION || x.COMMENTS != y.COMMENTS ||
            x.RESULT != y.RESULT || x.VALUE != y.VALUE || x.IF_OUT != y.IF_OUT ||
            x.ERROR != y.ERROR)
            return false;
    }
    return true;
}

// Recalculates the lines, edits the sheet as a person would (a line moved
// to the end, two expressions swapped) and recalculates again. A
// recalculation starts from the lines alone, so the second one must give what
// a new sheet with the same lines gives: the same lines, each saying the same;
// of its messages only those of lines that fail anew are shown again.
inline std::string run_sheet(std::vector<line_record> lines, bool function_sheet,
                             const compiled_expression* self) {
    static const fixed_clock today(civil_date{2026, 12, 22});
    silent_prompter p;
    program_registry registry;
    registry.set_number("UDV_RATE", 5);
    fuzz_library library;
    library.self = self;
    e_calculator_items sheet(p, registry, today);
    sheet.set_Function(function_sheet);
    sheet.set_function_library(&library);
    sheet.assign_lines(std::move(lines));
    sheet.set_current(sheet.size() / 2);
    sheet.calc_line();
    std::string problem = check_sheet(sheet, p);
    if (!problem.empty()) return problem;

    if (sheet.size() > 1) {
        line_record first = sheet.line(0);
        sheet.remove_line(0);
        sheet.append_line(std::move(first));
        const std::size_t a = sheet.size() / 3, b = sheet.size() - 1;
        line_record la = sheet.line(a), lb = sheet.line(b);
        std::swap(la.EXPRESSION, lb.EXPRESSION);
        sheet.set_line(a, std::move(la));
        sheet.set_line(b, std::move(lb));
    }
    const std::vector<line_record> before = sheet.lines();
    const program_registry registry_before = registry;
    const std::size_t current = sheet.current();

    p.log.clear();
    sheet.calc_line();
    problem = check_sheet(sheet, p);
    if (!problem.empty()) return problem;

    silent_prompter fresh_p;
    program_registry fresh_registry = registry_before;
    fuzz_library fresh_library;
    fresh_library.self = self;
    e_calculator_items fresh(fresh_p, fresh_registry, today);
    fresh.set_Function(function_sheet);
    fresh.set_function_library(&fresh_library);
    fresh.assign_lines(before);
    fresh.set_current(current);
    fresh.calc_line();
    if (!same_lines(sheet.lines(), fresh.lines()))
        return "a recalculation after edits differs from one of a new sheet with the same lines";
    for (std::size_t i = 0; i < sheet.size(); ++i)
        if (sheet.line_messages(i) != fresh.line_messages(i))
            return "line " + std::to_string(i + 1) +
                   " says after edits what it does not say in a new sheet with the same lines";
    if (!shown_among(p.log, fresh_p.log))
        return "a recalculation after edits shows a message that a new sheet does not";

    // A sheet computed once, keeping no parsed forms, as numora-calc does.
    silent_prompter once_p;
    program_registry once_registry = registry_before;
    fuzz_library once_library;
    once_library.self = self;
    e_calculator_items once(once_p, once_registry, today);
    once.set_Function(function_sheet);
    once.set_function_library(&once_library);
    once.set_keep_parsed_forms(false);
    once.assign_lines(before);
    once.set_current(current);
    once.calc_line();
    if (!same_lines(once.lines(), fresh.lines()))
        return "a sheet computed once differs from one that keeps its parsed forms";
    if (once_p.log != fresh_p.log)
        return "a sheet computed once shows other messages than one that keeps its parsed forms";
    return {};
}

// The whole path of one fuzz input.
inline std::string run_fuzz_input(std::string_view data) {
    for (const auto m :
         {compiled_expression::mode::expression, compiled_expression::mode::assignment}) {
        std::string problem = run_expression(data, m);
        if (!problem.empty()) return problem;
    }

    // One line, an IF condition and chains, in one sheet.
    const compiled_expression self(data, compiled_expression::mode::expression,
                                   expression_functions());
    const std::string text(data);
    std::vector<line_record> lines;
    lines.push_back(make_line("X", text));
    lines.push_back(make_line("IF", text));
    lines.push_back(make_line("Y", "1"));
    lines.push_back(make_line("ELSE", ""));
    lines.push_back(make_line("Y", "2"));
    lines.push_back(make_line("ENDIF", ""));
    lines.push_back(make_line("Z", text + ";" + text));
    lines.push_back(make_line("W", "VALUE1=" + text + ";VALUE2=VALUE1*2;" + text));
    lines.push_back(make_line("V", "X+Y+Z+W+W1+W2+SUM()+VSUMSECT(1)"));
    std::string problem = run_sheet(std::move(lines), false, &self);
    if (!problem.empty()) return problem;

    // The input as a sheet of its own lines: NAME = EXPRESSION, IF, ELSE,
    // ENDIF, text lines and tab-separated records.
    if (data.find('\n') != std::string_view::npos) {
        parsed_sheet_text parsed = parse_sheet_text(data);
        problem = run_sheet(parsed.lines, false, &self);
        if (!problem.empty()) return problem;
        problem = run_sheet(std::move(parsed.lines), true, &self);
        if (!problem.empty()) return problem;
    }
    return {};
}

}  // namespace numora::fuzzing

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_recalculation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <utility>

#include "_hollin/HollinProc/hollin_proc.h"
#include "platform/desktop/collecting_prompter.h"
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

// A digest of what a failing line is keyed on: 64-bit FNV-1a over the
// pieces mixed into it.
class digest {
public:
    void add(std::string_view bytes) {
        for (char c : bytes) byte(static_cast<unsigned char>(c));
        byte(0);  // "AB"+"C" and "A"+"BC" differ
    }
    void add(uint64_t bits) {
        for (int k = 0; k < 8; ++k) byte(static_cast<unsigned char>(bits >> (8 * k)));
    }
    void add(const value& v) {
        byte(static_cast<unsigned char>(v.kind));
        switch (v.kind) {
            case value_kind::number:
                add(std::bit_cast<uint64_t>(v.number));
                break;
            case value_kind::logical:
                byte(v.logical ? 1 : 0);
                break;
            case value_kind::date:
                add(static_cast<uint64_t>(static_cast<uint32_t>(v.date)));
                break;
            case value_kind::text:
                add(v.text);
                break;
            case value_kind::empty:
                break;
        }
    }
    // Never 0, which stands for "nothing shown".
    uint64_t value_of() const { return h_ ? h_ : 1; }
    void reset() { h_ = basis; }

private:
    static constexpr uint64_t basis = 14695981039346656037ull;
    void byte(unsigned char c) {
        h_ ^= c;
        h_ *= 1099511628211ull;
    }
    uint64_t h_ = basis;
};

// The variables of a pass, with every value an expression reads from them
// added to the digest of the line being computed.
class reading_scope final : public variable_scope {
public:
    reading_scope(variable_scope& scope, digest& reads) : scope_(scope), reads_(reads) {}
    bool lookup(const name_ref& n, value& out) const override {
        if (!scope_.lookup(n, out)) return false;
        reads_.add(n.name);
        reads_.add(out);
        return true;
    }
    bool assign(const name_ref& n, const value& v) override { return scope_.assign(n, v); }

private:
    variable_scope& scope_;
    digest& reads_;
};

// The aggregates of a pass, with every result they give added to the digest.
class reading_aggregates final : public aggregate_host {
public:
    reading_aggregates(aggregate_host& host, digest& reads) : host_(host), reads_(reads) {}
    double range_aggregate(const range_query& q) override { return read(host_.range_aggregate(q)); }
    double section_sum(int field, std::string_view pattern) override {
        return read(host_.section_sum(field, pattern));
    }

private:
    double read(double v) {
        reads_.add(std::bit_cast<uint64_t>(v));
        return v;
    }
    aggregate_host& host_;
    digest& reads_;
};

// What a line shows of itself in the grid: results, values and marks.
struct shown_state {
    double result = 0;
    std::array<double, 5> values{};
    bool if_out = false;
    bool error = false;

    explicit shown_state(const line_record& l)
        : result(l.RESULT), values(l.VALUE), if_out(l.IF_OUT), error(l.ERROR) {}
    bool same_as(const line_record& l) const {
        return result == l.RESULT && values == l.VALUE && if_out == l.IF_OUT && error == l.ERROR;
    }
};

}  // namespace

// One pass over the sheet from the top. Holds the variables, the aggregate
// state and the fields of the line being computed; everything is dropped when
// the pass ends.
class recalculation final : public line_fields {
public:
    recalculation(sheet_recalculation& owner, bool function_sheet,
                  sheet_recalculation::pass_kind kind)
        : owner_(owner),
          lines_(owner.lines_),
          scope_(*owner.scope_),
          aggregates_(*owner.aggregates_),
          reading_scope_(scope_, reads_),
          reading_aggregates_(aggregates_, reads_),
          preview_(kind == sheet_recalculation::pass_kind::preview) {
        if (owner.keep_forms_) {
            owner.memo_.resize(lines_.size());
            owner.cache_.reserve(lines_.size());
        } else {
            owner.memo_.clear();
        }
        scope_.clear();
        aggregates_.clear();
        scope_.reserve(lines_.size() + 16);
        scope_.define("YES", value::of_logical(true));
        scope_.define("NO", value::of_logical(false));
        if (function_sheet) {
            for (int k = 1; k <= max_call_arguments; ++k)
                scope_.define("ARGUMENT" + std::to_string(k), value::of_number(1));
        }
        ctx_.scope = &reading_scope_;
        ctx_.line = this;
        ctx_.sheet = &reading_aggregates_;
        ctx_.library = owner.library_;
        ctx_.clk = &owner.clock_;
    }

    sheet_recalculation::changed_lines run() {
        std::size_t depth = 0;
        std::vector<bool> conditions;
        const std::size_t n = lines_.size();
        for (std::size_t i = 0; i < n;) {
            line_record& l = lines_[i];
            const shown_state before(l);
            start_line();
            l.ERROR = false;
            l.IF_OUT = false;
            const std::size_t number = i + 1;
            bool skip = false;
            switch (kind_of(l)) {
                case line_kind::text:
                    break;
                case line_kind::if_line: {
                    if (trim_blanks(l.EXPRESSION).empty()) write(i, l, l.EXPRESSION, "YES");
                    const bool condition = evaluate_condition(i, l);
                    ++depth;
                    conditions.push_back(condition);
                    rewrite_name(i, l, indented("IF", 3 * (depth - 1)));
                    skip = !condition;
                    break;
                }
                case line_kind::else_line:
                    if (conditions.empty()) {
                        unpaired(i, l, "ELSE", number);
                        break;
                    }
                    rewrite_name(i, l, indented("ELSE", 3 * (depth - 1)));
                    skip = conditions.back();
                    break;
                case line_kind::endif_line:
                    if (conditions.empty()) {
                        unpaired(i, l, "ENDIF", number);
                        break;
                    }
                    rewrite_name(i, l, indented("ENDIF", 3 * (depth - 1)));
                    conditions.pop_back();
                    --depth;
                    break;
                case line_kind::variable:
                    compute_variable_line(i, l, depth);
                    break;
            }
            finish_line(i, l, before);
            if (skip) {
                i = skip_from(i);
                continue;
            }
            ++i;
        }
        return changed_;
    }

    value field(line_field f) const override {
        value v = field_value(f);
        reads_.add(v);
        return v;
    }

private:
    value field_value(line_field f) const {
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

    // The pass rewrites names (indentation) and empty conditions: what the
    // line held before goes to the owner, so that an undo can bring it back.
    void keep_before_rewrite(std::size_t i, const line_record& l) {
        auto& kept = owner_.rewritten_;
        if (kept.empty() || kept.back().first != i) kept.emplace_back(i, l);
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
            const shown_state before(l);
            start_line();
            l.RESULT = 0;
            l.IF_OUT = true;
            l.ERROR = false;
            finish_line(j, l, before);
            if (k == line_kind::if_line) ++nesting;
            if (k == line_kind::endif_line) --nesting;
        }
        return j;
    }

    void unpaired(std::size_t i, line_record& l, std::string_view word, std::size_t number) {
        // An ELSE or ENDIF without an IF above it is marked and otherwise
        // ignored: the lines after it are computed.
        l.ERROR = true;
        rewrite_name(i, l, std::string(word));
        report("unpaired",
               "Line " + std::to_string(number) + " - " + std::string(word) + " without IF !");
    }

    // --- what a line shows and says ----------------------------------------------

    // What the pass keeps beside line i; a pass that keeps nothing has one
    // for the line being computed.
    sheet_recalculation::line_memo& memo_of(std::size_t i) {
        return owner_.keep_forms_ ? owner_.memo_[i] : once_memo_;
    }

    void start_line() {
        if (!owner_.keep_forms_) once_memo_ = {};
        collected_.texts.clear();
        reasons_.reset();
        reads_.reset();
    }

    // A message of the line being computed. The reason is what the message
    // says without the line's position, so that a line that only moved is
    // not taken for one that fails anew.
    void report(std::string_view reason, std::string_view text) {
        reasons_.add(reason);
        collected_.warning(text, "!");
    }

    void finish_line(std::size_t i, const line_record& l, const shown_state& before) {
        memo& m = memo_of(i);
        if (!before.same_as(l) || owner_.messages_of(i) != collected_.texts) changed_.add(i);
        if (!preview_) {
            if (collected_.texts.empty()) {
                m.shown = 0;
            } else {
                digest key = reasons_;
                key.add(l.EXPRESSION);
                key.add(reads_.value_of());
                if (key.value_of() != m.shown) {
                    m.shown = key.value_of();
                    const auto& carried = owner_.carried_shown_;
                    if (std::find(carried.begin(), carried.end(), m.shown) == carried.end())
                        for (const std::string& text : collected_.texts)
                            owner_.prompter_.warning(text, "!");
                }
            }
        }
        if (!collected_.texts.empty() || m.more) {
            m.more_of().messages.swap(collected_.texts);
            if (m.more->empty()) m.more.reset();
        }
    }

    // The pass writes names and conditions only when it is not a preview.
    void write(std::size_t i, line_record& l, std::string& field, std::string wanted) {
        if (preview_ || field == wanted) return;
        keep_before_rewrite(i, l);
        field = std::move(wanted);
        changed_.add(i);
    }
    void rewrite_name(std::size_t i, line_record& l, std::string wanted) {
        write(i, l, l.VARIABLE, std::move(wanted));
    }

    using memo = sheet_recalculation::line_memo;

    // A part of the chain being computed, and its parsed form.
    struct chain_part {
        const compiled_expression* form = nullptr;
        uint32_t offset = 0;  // where the part stands in the text
        uint32_t length = 0;
        bool assignment = false;
    };

    // The parts of line i, from the memo when its text is unchanged.
    const std::vector<chain_part>& parts_of(std::size_t i, std::string_view text, bool condition) {
        memo& m = memo_of(i);
        parts_.clear();
        if (m.condition == condition) {
            if (m.form && m.form->source() == text) {
                parts_.push_back(
                    {m.form.get(), 0, static_cast<uint32_t>(text.size()), m.assignment});
                return parts_;
            }
            if (m.more && m.more->cut && m.more->text == text) {
                for (const memo::part& p : m.more->parts)
                    parts_.push_back({p.form.get(), p.offset, p.length, p.assignment});
                return parts_;
            }
        }
        m.condition = condition;
        m.form.reset();
        if (m.more) {
            m.more->cut = false;
            m.more->text.clear();
            m.more->parts.clear();
        }
        cut_chain(text, condition);
        if (!owner_.keep_forms_) {
            // Parsed for this pass alone: the forms live until the next line.
            once_.clear();
            for (const chain_part& p : parts_)
                once_.emplace_back(text.substr(p.offset, p.length), mode_of(p),
                                   expression_functions());
            for (std::size_t k = 0; k < parts_.size(); ++k) parts_[k].form = &once_[k];
            return parts_;
        }
        auto parsed = [&](const chain_part& p) {
            return owner_.cache_.get(text.substr(p.offset, p.length), mode_of(p));
        };
        if (parts_.size() == 1 && parts_.front().length == text.size()) {
            m.form = parsed(parts_.front());
            m.assignment = parts_.front().assignment;
            parts_.front().form = m.form.get();
        } else if (!parts_.empty()) {
            memo::rare& more = m.more_of();
            more.cut = true;
            more.text.assign(text);
            for (chain_part& p : parts_) {
                more.parts.push_back({parsed(p), p.offset, p.length, p.assignment});
                p.form = more.parts.back().form.get();
            }
        }
        return parts_;
    }

    static compiled_expression::mode mode_of(const chain_part& p) {
        return p.assignment ? compiled_expression::mode::assignment
                            : compiled_expression::mode::expression;
    }

    // Cuts a text into the parts of a chain, without their forms: at every
    // ";" (several in a row count as one), up to the first part that is
    // empty or all blanks. A condition is one part.
    void cut_chain(std::string_view text, bool condition) {
        if (condition) {
            parts_.push_back({nullptr, 0, static_cast<uint32_t>(text.size()), false});
            return;
        }
        std::size_t at = 0;
        while (true) {
            while (at < text.size() && text[at] == ';') ++at;
            const std::size_t cut = text.find(';', at);
            const std::size_t length = (cut == std::string_view::npos ? text.size() : cut) - at;
            const std::string_view part = text.substr(at, length);
            if (trim_blanks(part).empty()) break;
            parts_.push_back({nullptr, static_cast<uint32_t>(at), static_cast<uint32_t>(length),
                              is_assignment_part(part)});
            if (cut == std::string_view::npos) break;
            at = cut;
        }
    }

    bool evaluate(std::size_t i, line_record& l, const compiled_expression& e, value& out,
                  eval_error& err) {
        current_ = &l;
        aggregates_.set_current(i);
        return numora::evaluate(e, ctx_, out, err);
    }

    // The syntax-error message of a part: the text given, the evaluator's
    // message and its number.
    void show_error(std::string_view before, const eval_error& err) {
        reasons_.add(err.message);
        reasons_.add(static_cast<uint64_t>(err.number()));
        report("syntax",
               std::string(before) + " " + err.message + " (" + std::to_string(err.number()) + ")");
    }

    bool evaluate_condition(std::size_t i, line_record& l) {
        std::string_view condition = trim_blanks(l.EXPRESSION);
        if (condition.empty()) condition = "YES";
        const chain_part& part = parts_of(i, condition, true).front();
        value v;
        eval_error err;
        if (!evaluate(i, l, *part.form, v, err)) {
            l.ERROR = true;
            show_error("Line " + std::to_string(i + 1) + " - syntax error (" +
                           std::string(condition) + ") !",
                       err);
            return false;
        }
        if (!v.is_logical()) {
            l.ERROR = true;
            report("not logical", "Expression return not a logical result ! Line " +
                                      std::to_string(i + 1) + " (" + std::string(condition) +
                                      ") !");
            return false;
        }
        return v.logical;
    }

    // Stores a number into a numeric(20,7) field; a value that does not fit
    // goes to the error handler and the field keeps what it held. Its
    // message names the line, which nothing else in it would.
    void store(double& field, double v, std::size_t i, const line_record& l) {
        if (const auto fitted = numeric_20_7(v)) {
            field = *fitted;
            return;
        }
        reasons_.add("overflow");
        ES_OnError(collected_, numeric_overflow_error,
                   "Line " + std::to_string(i + 1) + " (" + without_blanks(l.VARIABLE) + ") - " +
                       errors::numeric_overflow().message,
                   "calc_line", static_cast<int>(i + 1));
    }

    void compute_chain(std::size_t i, line_record& l) {
        const std::string_view text = trim_blanks(l.EXPRESSION);
        for (const chain_part& p : parts_of(i, text, false)) {
            value v;
            eval_error err;
            if (!evaluate(i, l, *p.form, v, err)) {
                l.ERROR = true;
                const std::string_view shown = trim_blanks(text.substr(p.offset, p.length));
                show_error("Line " + std::to_string(i + 1) + " - syntax error (" +
                               std::string(shown) + ") !",
                           err);
                continue;
            }
            if (!v.is_number()) {
                l.ERROR = true;
                const std::string_view shown = trim_blanks(text.substr(p.offset, p.length));
                report("not numeric", "Expression return not a numeric result ! Line " +
                                          std::to_string(i + 1) + " (" + std::string(shown) +
                                          ") !");
                continue;
            }
            store(p.assignment ? l.value_n(p.form->assigned_column()) : l.RESULT, v.number, i, l);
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
        std::string_view final_name = name;
        if ((lead != indent || !joined.empty()) && !preview_) {
            rewrite_name(i, l, std::string(indent, ' ') + std::string(name));
            final_name = std::string_view(l.VARIABLE).substr(indent);
        }
        bool upper = true;
        for (char c : final_name)
            if (c >= 'a' && c <= 'z') upper = false;
        int32_t& slot = memo_of(i).name_slot;
        if (upper) {
            slot = scope_.define_line(final_name, i, slot);
        } else {
            key_.assign(final_name);
            for (char& c : key_)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            slot = scope_.define_line(key_, i, slot);
        }
    }

    sheet_recalculation& owner_;
    std::vector<line_record>& lines_;
    sheet_scope& scope_;
    sheet_aggregates& aggregates_;
    eval_context ctx_;
    const line_record* current_ = nullptr;
    std::string key_;
    std::vector<chain_part> parts_;          // of the line being computed
    std::vector<compiled_expression> once_;  // its forms, when none are kept
    sheet_recalculation::line_memo once_memo_;
    mutable digest reads_;  // what the line being computed read
    digest reasons_;
    reading_scope reading_scope_;
    reading_aggregates reading_aggregates_;
    // The messages of the line being computed; the pass decides afterwards
    // whether they are shown.
    collecting_prompter collected_;
    const bool preview_;
    sheet_recalculation::changed_lines changed_;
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

sheet_recalculation::changed_lines sheet_recalculation::run(bool function_sheet, pass_kind kind) {
    rewritten_.clear();
    changed_lines changed;
    {
        recalculation pass(*this, function_sheet, kind);
        changed = pass.run();
    }
    if (kind == pass_kind::committed) carried_shown_.clear();
    cache_.end_pass();
    return changed;
}

const std::vector<std::string>& sheet_recalculation::messages_of(std::size_t line) const {
    static const std::vector<std::string> none;
    return line < memo_.size() && memo_[line].more ? memo_[line].more->messages : none;
}

void sheet_recalculation::lines_inserted(std::size_t at, std::size_t count) {
    if (at > memo_.size()) return;
    std::vector<line_memo> fresh(count);
    memo_.insert(memo_.begin() + static_cast<std::ptrdiff_t>(at),
                 std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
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
    carried_shown_.clear();
}

void sheet_recalculation::lines_rearranged() {
    for (const line_memo& m : memo_)
        if (m.shown != 0) carried_shown_.push_back(m.shown);
    memo_.clear();
}

}  // namespace numora

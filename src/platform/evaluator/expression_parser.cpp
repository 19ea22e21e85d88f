// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/evaluator/civil_date.h"
#include "platform/evaluator/compiled_expression.h"
#include "platform/evaluator/evaluator.h"
#include "platform/evaluator/function_table.h"
#include "platform/text.h"

namespace numora {

// Turns the text of an expression into a compiled_expression in one pass. The parser pulls tokens
// from the lexer one at a time and builds nodes by operator precedence, with operands referring to
// each other by index. Nodes, names and links grow in work arrays kept per thread, and only a
// parse without failure copies them into the single block that the expression owns. Lexer and
// parser share one error object: the first failure stays in it, and callers must test failed()
// after each step, because a failed step returns -1 or leaves the token as it was.
name_ref name_ref::of(std::string_view upper_name) {
    name_ref r;
    r.name = upper_name;
    r.hash = name_hash(upper_name);
    // The size test keeps the shorter name from being empty. A name without such a digit, B or B6
    // for instance, leaves base_hash at 0.
    if (upper_name.size() > 1 && upper_name.back() >= '1' && upper_name.back() <= '5')
        r.base_hash = name_hash(upper_name.substr(0, upper_name.size() - 1));
    return r;
}

namespace {

enum class tok : uint8_t {
    end,
    number,
    text,
    date,
    logical,
    name,
    lparen,
    rparen,
    comma,
    op,
    equals_sign,
    error,
};

// A constant's value is in the token itself: a text constant is its
// spelling without the quotes.
struct token {
    // A fresh token is an end token, which is what next() relies on when no characters are left.
    tok kind = tok::end;
    expr_op op = expr_op::add;
    bool logical = false;
    int32_t date = 0;
    std::size_t pos = 0;
    double number = 0;
    std::string_view spelling;
};

// The cast matters: std::isalpha and its relatives are undefined for negative values, which a
// plain char may have for bytes above 127.
bool is_name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether a number constant (digits, a point, an exponent) lies below 1 in
// size: the power of ten of its first digit that is not 0 is negative.
bool below_one(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t k = e + 1;
        const bool negative = k < number.size() && number[k] == '-';
        if (k < number.size() && (number[k] == '+' || number[k] == '-')) ++k;
        for (; k < number.size(); ++k)
            if (exponent < 1000000000) exponent = exponent * 10 + (number[k] - '0');
        if (negative) exponent = -exponent;
    }
    const std::string_view mantissa = number.substr(0, e);
    // Without a point, find gives npos and the minimum makes the whole mantissa the integer part.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t lead = whole.find_first_not_of('0');
    long long power = 0;
    if (lead != std::string_view::npos) {
        // Leading zeros do not count: 0012 has size 4 and lead 2, so its first digit stands for 10
        // to the power 1.
        power = static_cast<long long>(whole.size() - lead) - 1;
    } else {
        const std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
        const std::size_t first = fraction.find_first_not_of('0');
        if (first == std::string_view::npos) return true;  // 0
        // In 0.05 the fraction is 05 and the 5 is at index 1, which gives -2, as 0.05 is 5 times
        // 10 to the power -2.
        power = -static_cast<long long>(first) - 1;
    }
    return power + exponent < 0;
}

// Splits the text into tokens on demand. A failure is written to err, which
// holds nothing before it.
class lexer {
public:
    // The lexer copies neither argument. Token spellings are views into the text, so the text must
    // outlive the tokens, and err must outlive the lexer.
    lexer(std::string_view text, eval_error& err) : s_(text), err_(err) {}

    token next() {
        eval_error& err = err_;
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
            ++i_;
        token t;
        t.pos = i_;
        // At the end the position does not move, so further calls keep returning end tokens.
        if (i_ >= s_.size()) return t;
        const char c = s_[i_];

        // This test comes before the one for a lone point, so that .5 is a number while .T. goes
        // on to dotted().
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i_ + 1 < s_.size() &&
             std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))))
            return number(t);
        if (is_name_start(c)) {
            std::size_t j = i_ + 1;
            while (j < s_.size() && is_name_char(s_[j])) ++j;
            t.spelling = s_.substr(i_, j - i_);
            i_ = j;
            // The three words are operators in either case of letters, so none of them can serve
            // as the name of a variable or function.
            if (equal_ignoring_case(t.spelling, "AND")) return as_op(t, expr_op::logical_and);
            if (equal_ignoring_case(t.spelling, "OR")) return as_op(t, expr_op::logical_or);
            if (equal_ignoring_case(t.spelling, "NOT")) return as_op(t, expr_op::logical_not);
            t.kind = tok::name;
            return t;
        }
        if (c == '.') return dotted(t);
        if (c == '\'' || c == '"') {
            // The next quote of the same kind closes the text, and there is no escape. A text that
            // contains one kind of quote has to be written in the other kind, as in "it's".
            const std::size_t close = s_.find(c, i_ + 1);
            if (close == std::string_view::npos) {
                err = errors::syntax("a text constant is not closed", i_);
                return fail(t);
            }
            t.kind = tok::text;
            t.spelling = s_.substr(i_, close + 1 - i_);
            i_ = close + 1;
            return t;
        }
        if (c == '{') return date(t);

        // Looks one character ahead without reading past the end of the text, so an operator at
        // the very end is taken as its one-character form.
        auto two = [&](char second) { return i_ + 1 < s_.size() && s_[i_ + 1] == second; };
        switch (c) {
            case '(':
                ++i_;
                t.kind = tok::lparen;
                t.spelling = "(";
                return t;
            case ')':
                ++i_;
                t.kind = tok::rparen;
                t.spelling = ")";
                return t;
            case ',':
                ++i_;
                t.kind = tok::comma;
                t.spelling = ",";
                return t;
            case '+':
                return sym(t, 1, expr_op::add);
            case '-':
                return sym(t, 1, expr_op::sub);
            case '*':
                if (two('*')) return sym(t, 2, expr_op::pow);
                return sym(t, 1, expr_op::mul);
            case '/':
                return sym(t, 1, expr_op::div);
            case '%':
                return sym(t, 1, expr_op::mod);
            case '^':
                return sym(t, 1, expr_op::pow);
            case '$':
                return sym(t, 1, expr_op::contained_in);
            case '#':
                return sym(t, 1, expr_op::ne);
            case '=':
                if (two('=')) return sym(t, 2, expr_op::eq);
                // The token keeps eq as its operator, so expression() reads a single = as a
                // comparison, while parse() tells it by its kind as the sign of an assignment. The
                // form == is a plain operator and is not accepted there.
                t = sym(t, 1, expr_op::eq);
                t.kind = tok::equals_sign;  // also the sign of an assignment
                return t;
            case '!':
                if (two('=')) return sym(t, 2, expr_op::ne);
                return sym(t, 1, expr_op::logical_not);
            case '<':
                if (two('>')) return sym(t, 2, expr_op::ne);
                if (two('=')) return sym(t, 2, expr_op::le);
                return sym(t, 1, expr_op::lt);
            case '>':
                if (two('=')) return sym(t, 2, expr_op::ge);
                return sym(t, 1, expr_op::gt);
            default:
                break;
        }
        std::string what = "the character ";
        // Characters outside printable ASCII are named by their byte value, so that the message
        // stays readable: byte 0xE9 gives "code 233". Of a character of several bytes only the
        // first is reported.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            what += "code " + std::to_string(static_cast<unsigned char>(c));
        else
            what += std::string("'") + c + "'";
        what += " is not allowed";
        err = errors::syntax(what, i_);
        return fail(t);
    }

private:
    // Only marks the token; the caller has already written the reason to err.
    token fail(token t) {
        t.kind = tok::error;
        return t;
    }

    token as_op(token t, expr_op op) {
        t.kind = tok::op;
        t.op = op;
        return t;
    }

    token sym(token t, std::size_t len, expr_op op) {
        t.spelling = s_.substr(i_, len);
        i_ += len;
        return as_op(t, op);
    }

    token number(token t) {
        eval_error& err = err_;
        std::size_t j = i_;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        if (j < s_.size() && s_[j] == '.') {
            ++j;
            while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        }
        if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
            std::size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
            // The e belongs to the number only when a digit follows it, with or without a sign. In
            // 2e+ the index j therefore stays on the e, and the next check reports a number that
            // runs into a name.
            if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
                while (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) ++k;
                j = k;
            }
        }
        if (j < s_.size() && is_name_char(s_[j])) {
            err = errors::syntax("a number runs into a name", i_);
            return fail(t);
        }
        std::string_view digits = s_.substr(i_, j - i_);
        if (digits.back() == '.') digits.remove_suffix(1);  // "1." is 1
        double v = 0;
        // from_chars does not depend on the locale, so the decimal sign is a point everywhere.
        // When the value is out of range it leaves v unchanged, which is why the next branch has
        // to choose one.
        const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (ec == std::errc::result_out_of_range) {
            // A constant beyond the range of doubles: too large counts as
            // infinite, so that storing it reports the overflow; too small
            // to be told from 0 is 0.
            v = below_one(digits) ? 0.0 : HUGE_VAL;
        } else if (ec != std::errc{} || p != digits.data() + digits.size()) {
            err = errors::syntax("the number is not valid", i_);
            return fail(t);
        }
        t.kind = tok::number;
        t.number = v;
        // The spelling is the full source text, including a final point that was cut from digits,
        // and i_ moves past all of it.
        t.spelling = s_.substr(i_, j - i_);
        i_ = j;
        return t;
    }

    // .T. .F. .Y. .N. .AND. .OR. .NOT.
    token dotted(token t) {
        eval_error& err = err_;
        // The word runs to the next point, wherever that is, and must match exactly: blanks
        // inside, as in . T ., are not skipped. The position moves only in take(), so an unknown
        // word is reported at its first point.
        const std::size_t close = s_.find('.', i_ + 1);
        if (close != std::string_view::npos) {
            const std::string_view word = s_.substr(i_ + 1, close - i_ - 1);
            t.spelling = s_.substr(i_, close + 1 - i_);
            auto take = [&]() { i_ = close + 1; };
            if (equal_ignoring_case(word, "T") || equal_ignoring_case(word, "Y")) {
                take();
                t.kind = tok::logical;
                t.logical = true;
                return t;
            }
            if (equal_ignoring_case(word, "F") || equal_ignoring_case(word, "N")) {
                take();
                t.kind = tok::logical;
                t.logical = false;
                return t;
            }
            if (equal_ignoring_case(word, "AND")) {
                take();
                return as_op(t, expr_op::logical_and);
            }
            if (equal_ignoring_case(word, "OR")) {
                take();
                return as_op(t, expr_op::logical_or);
            }
            if (equal_ignoring_case(word, "NOT")) {
                take();
                return as_op(t, expr_op::logical_not);
            }
        }
        err = errors::syntax("the character '.' is not allowed", i_);
        return fail(t);
    }

    // Only the year-first form {^yyyy/mm/dd} is a date; "-" and "." may
    // separate the parts as well, and {} is the empty date.
    token date(token t) {
        eval_error& err = err_;
        const std::size_t close = s_.find('}', i_ + 1);
        if (close == std::string_view::npos) {
            err = errors::syntax("a date constant is not closed with }", i_);
            return fail(t);
        }
        const std::string_view whole = s_.substr(i_, close + 1 - i_);
        std::string_view in = trim_blanks(s_.substr(i_ + 1, close - i_ - 1));
        t.spelling = whole;
        i_ = close + 1;
        t.kind = tok::date;
        // Empty or blank braces give a date token whose day number stays 0.
        if (in.empty()) return t;
        auto bad = [&]() {
            err = errors::invalid_date_text(whole);
            return fail(t);
        };
        if (in.front() != '^') return bad();
        in = trim_blanks(in.substr(1));
        // Value and number of digits are counted apart for year, month and day, because the checks
        // below depend on how many digits were written, which the value alone does not show.
        int parts[3] = {0, 0, 0};
        std::size_t digits[3] = {0, 0, 0};
        std::size_t k = 0;
        for (int p = 0; p < 3; ++p) {
            while (k < in.size() && std::isdigit(static_cast<unsigned char>(in[k]))) {
                // Digits after the sixth are counted but not added, so a long run cannot overflow
                // the int; the check of the length refuses it afterwards.
                if (digits[p] < 6) parts[p] = parts[p] * 10 + (in[k] - '0');
                ++digits[p];
                ++k;
            }
            if (p < 2) {
                // Each separator is checked on its own, so the two may differ: {^2024/3-15} is
                // accepted. Blanks between the parts are not.
                if (k >= in.size() || (in[k] != '/' && in[k] != '-' && in[k] != '.')) return bad();
                ++k;
            }
        }
        if (k != in.size() || digits[0] != 4 || digits[1] < 1 || digits[1] > 2 || digits[2] < 1 ||
            digits[2] > 2)
            return bad();
        // The text has the right form here, so a failure now concerns the date itself and gets an
        // error that names its parts, unlike bad(), which quotes the text.
        if (!is_valid_date(parts[0], parts[1], parts[2])) {
            err = errors::invalid_date(parts[0], parts[1], parts[2]);
            return fail(t);
        }
        t.date = julian_day(civil_date{parts[0], parts[1], parts[2]});
        return t;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    eval_error& err_;
};

// Binding strength of the operators, loosest first.
enum prec : int {
    prec_or = 1,
    prec_and = 2,
    // Not an infix level: it is the least strength that the operand of NOT accepts. NOT a = b is
    // therefore NOT (a = b), while an AND after it ends the operand.
    prec_not = 3,
    prec_compare = 4,
    prec_add = 5,
    prec_mul = 6,
    // Also used only for operands, here those of a sign. As it is looser than prec_power, -2^2 is
    // -(2^2), which is -4, and as it is tighter than prec_mul, -a*b is (-a)*b.
    prec_unary = 7,
    prec_power = 8,
};

// Returns 0 for an operator that cannot stand between two operands, such as logical_not.
// expression() stops there, and in "a NOT b" parse() then reports the NOT as unexpected.
int infix_prec(expr_op op) {
    switch (op) {
        case expr_op::logical_or:
            return prec_or;
        case expr_op::logical_and:
            return prec_and;
        case expr_op::eq:
        case expr_op::ne:
        case expr_op::lt:
        case expr_op::gt:
        case expr_op::le:
        case expr_op::ge:
        case expr_op::contained_in:
            return prec_compare;
        case expr_op::add:
        case expr_op::sub:
            return prec_add;
        case expr_op::mul:
        case expr_op::div:
        case expr_op::mod:
            return prec_mul;
        case expr_op::pow:
            return prec_power;
        default:
            return 0;
    }
}

// Expects the name in capitals. The cast needs line_field to start with value1 to value5 at 0 to 4
// in that order: for VALUE3, '3' - '1' is 2.
line_field field_of(std::string_view upper) {
    if (upper.size() == 6 && upper.substr(0, 5) == "VALUE" && upper[5] >= '1' && upper[5] <= '5')
        return static_cast<line_field>(upper[5] - '1');
    if (upper == "RESULT") return line_field::result;
    if (upper == "VARIABLE") return line_field::variable;
    if (upper == "EXPRESSION") return line_field::expression;
    if (upper == "COMMENTS") return line_field::comments;
    return line_field::none;
}

}  // namespace

// Precedence climbing over a token stream, writing the nodes of a
// compiled_expression straight into it. Operators of one level that follow
// each other (1+2-3+...) become one chain node, so that long sums never make
// a deep tree; only real nesting (parentheses, calls, prefix operators,
// powers) deepens it, and that is limited. The operands of a node being
// built wait on a stack shared by all levels: an inner node is complete
// before the outer one takes its next operand.
class expression_parser {
public:
    // Starts by clearing the work arrays of the thread, so a second parser made on the same thread
    // while one is still building would destroy the first one's nodes.
    expression_parser(std::string_view text, compiled_expression& out,
                      const function_table& functions)
        : text_(text), lex_(text, error_), out_(out), functions_(functions), w_(scratch()) {
        w_.clear();
    }

    void parse(compiled_expression::mode m) {
        advance();
        if (failed()) return;
        if (m == compiled_expression::mode::assignment) {
            if (cur_.kind != tok::name) {
                fail(errors::syntax("an assignment must begin with VALUE1 to VALUE5", cur_.pos));
                return;
            }
            // Copied before advance(), which replaces the current token. The name is judged only
            // after the = has been found, so X+1 is told that = was expected and X=1 that X cannot
            // be assigned.
            const std::string target = to_upper_ascii(cur_.spelling);
            advance();
            if (failed()) return;
            if (cur_.kind != tok::equals_sign) {
                fail(errors::syntax("= was expected", cur_.pos));
                return;
            }
            const line_field f = field_of(target);
            if (f < line_field::value1 || f > line_field::value5) {
                fail(errors::bad_assignment(target));
                return;
            }
            // Columns count from 1: VALUE3 is field 2 and gives 3.
            out_.assigned_column_ = static_cast<uint8_t>(static_cast<int>(f) + 1);
            advance();
            if (failed()) return;
        }
        // Reached for a blank text as well as for an assignment with nothing after its =.
        if (cur_.kind == tok::end) {
            fail(errors::syntax_message("the expression is empty"));
            return;
        }
        const int32_t root = expression(0, 0);
        if (failed()) return;
        // expression() stops at the first token it cannot use. In "1 2" that is the 2, which must
        // be an error here or the rest of the text would be dropped silently.
        if (cur_.kind != tok::end) {
            fail(errors::syntax(describe(cur_) + " was not expected", cur_.pos));
            return;
        }
        finish(root);
    }

    // What went wrong, when something did.
    eval_error& error() { return error_; }

private:
    bool failed() const { return static_cast<bool>(error_); }

    // Keeps the first error, as later ones are mostly consequences of it. The lexer writes to the
    // same object directly, but advance() does not call it again after a failure.
    void fail(eval_error e) {
        if (!failed()) error_ = std::move(e);
    }

    void advance() {
        if (failed()) return;
        cur_ = lex_.next();
    }

    std::string describe(const token& t) const {
        switch (t.kind) {
            case tok::end:
                return "the end of the expression";
            case tok::number:
                return "the number " + std::string(t.spelling);
            case tok::name:
                return "the name " + std::string(t.spelling);
            default:
                return std::string(t.spelling);
        }
    }

    // A node whose operands are the waiting ones from base on, with the
    // operators of a chain beside them.
    int32_t add(expr_node n, std::size_t base = SIZE_MAX, std::size_t ops_base = SIZE_MAX) {
        if (base != SIZE_MAX) {
            // The operands of a node must be contiguous in kids. They are, because inner nodes
            // have already moved theirs there and only this node's operands are left above base.
            n.first = static_cast<int32_t>(w_.kids.size());
            n.count = static_cast<int32_t>(w_.waiting.size() - base);
            w_.kids.insert(w_.kids.end(), w_.waiting.begin() + static_cast<std::ptrdiff_t>(base),
                           w_.waiting.end());
            // Stores one operator for each operand, so that kids and ops share the same index. A
            // chain has one operator fewer than operands, and the last place is filled with add:
            // 1-2-3 stores sub, sub, add. Nodes that are no chain get add throughout.
            for (std::size_t k = 0; k < w_.waiting.size() - base; ++k) {
                const std::size_t o = ops_base + k;
                w_.ops.push_back(ops_base != SIZE_MAX && o < w_.waiting_ops.size()
                                     ? static_cast<int32_t>(w_.waiting_ops[o])
                                     : static_cast<int32_t>(expr_op::add));
            }
            // Taking the operands off the stack leaves it as the enclosing level had it.
            w_.waiting.resize(base);
            if (ops_base != SIZE_MAX) w_.waiting_ops.resize(ops_base);
        }
        w_.nodes.push_back(n);
        return static_cast<int32_t>(w_.nodes.size() - 1);
    }

    int32_t operands(node_kind kind, expr_op op, std::initializer_list<int32_t> kids) {
        const std::size_t base = w_.waiting.size();
        w_.waiting.insert(w_.waiting.end(), kids);
        expr_node n;
        n.kind = kind;
        n.op = op;
        return add(n, base);
    }

    // Reads an operand and then the operators that bind at least as strongly as min_prec, and
    // returns the index of the resulting node. In 1*2+3 the first chain holds 1 and 2; the looser
    // + closes it, and its node becomes the first operand of a new chain with 3.
    int32_t expression(int min_prec, int depth) {
        if (depth > max_expression_depth) {
            fail(errors::too_deep());
            return -1;
        }
        int32_t left = prefix(depth);
        if (failed()) return -1;
        // The chain being built: its operands wait from base on.
        const std::size_t base = w_.waiting.size();
        const std::size_t ops_base = w_.waiting_ops.size();
        int chain_prec = -1;
        // Turns the waiting operands into one node, which becomes the new left operand. Does
        // nothing when no chain is open.
        auto close_chain = [&]() {
            if (chain_prec < 0) return;
            expr_node n;
            n.kind = node_kind::chain;
            left = add(n, base, ops_base);
            chain_prec = -1;
        };
        for (;;) {
            if (cur_.kind != tok::op && cur_.kind != tok::equals_sign) break;
            const expr_op op = cur_.op;
            const int p = infix_prec(op);
            if (p == 0 || p < min_prec) break;
            advance();
            if (failed()) return -1;
            if (op == expr_op::pow) {
                // Right-associative: 2^3^2 is 2^(3^2).
                const int32_t right = expression(prec_power, depth + 1);
                if (failed()) return -1;
                close_chain();
                left = operands(node_kind::power, op, {left, right});
                continue;
            }
            // Asking for p + 1 makes the right operand stop at the next operator of the same
            // level, which this loop then adds to the chain. That is what makes 10-4-3 group from
            // the left, giving 3.
            const int32_t right = expression(p + 1, depth + 1);
            if (failed()) return -1;
            // The left operand is pushed only when a chain begins; for later operators of the
            // level it is already among the waiting ones.
            if (chain_prec != p) {
                close_chain();
                w_.waiting.push_back(left);
                chain_prec = p;
            }
            w_.waiting.push_back(right);
            w_.waiting_ops.push_back(op);
        }
        close_chain();
        return left;
    }

    // The same signs are infix operators in expression(); here, where an operand is due, they are
    // prefix ones and get their own expr_op. Each prefix operator adds a level of depth, so a long
    // row of them meets the limit.
    int32_t prefix(int depth) {
        if (cur_.kind == tok::op && (cur_.op == expr_op::sub || cur_.op == expr_op::add ||
                                     cur_.op == expr_op::logical_not)) {
            const expr_op op = cur_.op == expr_op::sub   ? expr_op::negate
                               : cur_.op == expr_op::add ? expr_op::plus
                                                         : expr_op::logical_not;
            advance();
            if (failed()) return -1;
            const int32_t operand =
                expression(op == expr_op::logical_not ? prec_not : prec_unary, depth + 1);
            if (failed()) return -1;
            return operands(node_kind::unary, op, {operand});
        }
        return primary(depth);
    }

    // Must be called on a number, text, date or logical token. A failure to read the token after
    // it is left in error_ for the caller to find.
    int32_t constant() {
        expr_node n;
        n.kind = node_kind::constant;
        switch (cur_.kind) {
            case tok::number:
                n.constant_kind = value_kind::number;
                n.number = cur_.number;
                break;
            case tok::logical:
                n.constant_kind = value_kind::logical;
                n.logical = cur_.logical;
                break;
            case tok::date:
                n.constant_kind = value_kind::date;
                n.date = cur_.date;
                break;
            default:
                n.constant_kind = value_kind::text;
                n.name_offset = static_cast<uint32_t>(w_.names.size());
                // The lexer only returns closed texts, so both quotes are there and the length
                // cannot go below 0. The letters keep their case, unlike those of names.
                n.text_length = static_cast<int32_t>(cur_.spelling.size() - 2);
                w_.names.append(cur_.spelling.substr(1, cur_.spelling.size() - 2));
                break;
        }
        advance();
        return add(n);
    }

    // The name of the current token in capitals, kept with the expression.
    void take_name(expr_node& n) {
        // The length is kept in 16 bits, so a longer name is cut to the 65535 characters that fit.
        const std::string_view spelling = cur_.spelling.substr(0, 65535);
        n.name_offset = static_cast<uint32_t>(w_.names.size());
        n.name_length = static_cast<uint16_t>(spelling.size());
        for (char c : spelling)
            w_.names += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }

    // The view points into a string that still grows, so it is valid only until the next name or
    // text is appended.
    std::string_view name_of(const expr_node& n) const {
        return std::string_view(w_.names).substr(n.name_offset, n.name_length);
    }

    int32_t primary(int depth) {
        switch (cur_.kind) {
            case tok::number:
            case tok::text:
            case tok::date:
            case tok::logical:
                return constant();
            case tok::lparen: {
                const std::size_t open = cur_.pos;
                advance();
                if (failed()) return -1;
                const int32_t inner = expression(0, depth + 1);
                if (failed()) return -1;
                if (cur_.kind != tok::rparen) {
                    fail(cur_.kind == tok::end
                             ? errors::syntax("the parenthesis opened here is not closed", open)
                             : errors::syntax(describe(cur_) + " was not expected", cur_.pos));
                    return -1;
                }
                advance();
                // Parentheses leave no node of their own. The grouping survives because the inner
                // index is used as a single operand: in 1-(2-3) the inner chain stays separate.
                return inner;
            }
            case tok::name: {
                expr_node n;
                take_name(n);
                const std::size_t at = cur_.pos;
                advance();
                if (failed()) return -1;
                if (cur_.kind == tok::lparen) return call(n, at, depth);
                const std::string_view upper = name_of(n);
                n.kind = node_kind::name;
                n.field = field_of(upper);
                const name_ref ref = name_ref::of(upper);
                // Each use of a name gets its own site, so A+A has two. The hashes are computed
                // once here and the binding starts out empty.
                n.site = static_cast<int32_t>(w_.sites.size());
                w_.sites.push_back(name_site{ref.hash, ref.base_hash, {}});
                return add(n);
            }
            case tok::end:
                fail(errors::syntax("the expression ends too early", cur_.pos));
                return -1;
            default:
                fail(errors::syntax(describe(cur_) + " was not expected", cur_.pos));
                return -1;
        }
    }

    // A name followed by "(" is always a call, even when a variable of that
    // name exists.
    int32_t call(expr_node n, std::size_t at, int depth) {
        // expression() checks the depth of arguments, but a call such as F() has none, so the call
        // has to check for itself.
        if (depth + 1 > max_expression_depth) {
            fail(errors::too_deep());
            return -1;
        }
        // A copy is needed, because reading the arguments appends to names and may move the
        // characters that name_of() points to.
        const std::string upper(name_of(n));
        advance();  // (
        if (failed()) return -1;
        const std::size_t base = w_.waiting.size();
        if (cur_.kind == tok::rparen) {
            advance();
        } else {
            for (;;) {
                // A comma or closing parenthesis where an argument is due means that it was left
                // out, stored as -1 to keep the position of the others. F(1,) has two arguments,
                // the second left out, while F() has none.
                if (cur_.kind == tok::comma || cur_.kind == tok::rparen) {
                    w_.waiting.push_back(-1);  // left out
                } else {
                    const int32_t a = expression(0, depth + 1);
                    if (failed()) return -1;
                    w_.waiting.push_back(a);
                }
                if (cur_.kind == tok::comma) {
                    advance();
                    if (failed()) return -1;
                    continue;
                }
                if (cur_.kind == tok::rparen) {
                    advance();
                    break;
                }
                fail(cur_.kind == tok::end
                         ? errors::syntax("the call of " + upper + " is not closed with )", at)
                         : errors::syntax(describe(cur_) + " was not expected", cur_.pos));
                return -1;
            }
        }
        if (failed()) return -1;
        const int given = static_cast<int>(w_.waiting.size() - base);
        if (given > max_call_arguments) {
            fail(errors::too_many_arguments(upper, max_call_arguments, given));
            return -1;
        }
        // A name that is not in the table leaves fn null and is no error here. For a known
        // function only the upper limit is checked, and arguments left out count towards it.
        n.fn = functions_.find(upper);
        if (n.fn && given > n.fn->max_args) {
            fail(errors::too_many_arguments(upper, n.fn->max_args, given));
            return -1;
        }
        n.kind = upper == "IIF" ? node_kind::iif : node_kind::call;
        if (n.kind == node_kind::iif && given != 3) {
            fail(errors::invalid_argument("IIF", "it needs a condition and two values"));
            return -1;
        }
        return add(n, base);
    }

    // Levels from node i down, and whether it computes on numbers alone.
    int measure(int32_t i, bool& numeric) const {
        const expr_node& n = w_.nodes[static_cast<std::size_t>(i)];
        switch (n.kind) {
            case node_kind::constant:
                if (n.constant_kind != value_kind::number) numeric = false;
                break;
            case node_kind::name:
                if (n.field > line_field::result) numeric = false;
                break;
            case node_kind::unary:
                if (n.op == expr_op::logical_not) numeric = false;
                break;
            case node_kind::chain:
                for (int32_t k = 0; k + 1 < n.count; ++k) {
                    const auto op =
                        static_cast<expr_op>(w_.ops[static_cast<std::size_t>(n.first + k)]);
                    // Goes by the order of expr_op: an operator declared after pow makes the
                    // expression not purely numeric, so comparisons and logical operators must
                    // stay after it.
                    if (op > expr_op::pow) numeric = false;
                }
                break;
            case node_kind::power:
                break;
            case node_kind::call:
            case node_kind::iif:
                numeric = false;
                break;
        }
        int deepest = 0;
        for (int32_t k = 0; k < n.count; ++k) {
            const int32_t kid = w_.kids[static_cast<std::size_t>(n.first + k)];
            // Arguments left out are -1 and have no node to visit.
            if (kid >= 0) deepest = std::max(deepest, measure(kid, numeric));
        }
        return deepest + 1;
    }

    void finish(int32_t root) {
        out_.root_ = root;
        bool numeric = true;
        out_.depth_ = static_cast<int16_t>(std::min(measure(root, numeric), 32767));
        out_.numeric_ = numeric;
        const std::size_t nodes = w_.nodes.size() * sizeof(expr_node);
        const std::size_t sites = w_.sites.size() * sizeof(name_site);
        const std::size_t links = (w_.kids.size() + w_.ops.size()) * sizeof(int32_t);
        // One block holds nodes, sites, links and characters in that order. The characters come
        // last because they may start at any byte, while the arrays before them need alignment.
        // The block is freed as plain bytes, so no destructor of a node or site runs.
        out_.block_ = std::make_unique_for_overwrite<std::byte[]>(nodes + sites + links +
                                                                  w_.names.size() + text_.size());
        std::byte* at = out_.block_.get();
        // uninitialized_copy creates the objects in the raw bytes and returns the end of the copy;
        // going back by the number of elements gives the start.
        out_.nodes_ = std::uninitialized_copy(w_.nodes.begin(), w_.nodes.end(),
                                              reinterpret_cast<expr_node*>(at)) -
                      static_cast<std::ptrdiff_t>(w_.nodes.size());
        at += nodes;
        out_.sites_ = std::uninitialized_copy(w_.sites.begin(), w_.sites.end(),
                                              reinterpret_cast<name_site*>(at)) -
                      static_cast<std::ptrdiff_t>(w_.sites.size());
        at += sites;
        auto* link = reinterpret_cast<int32_t*>(at);
        out_.links_ = link;
        link = std::uninitialized_copy(w_.kids.begin(), w_.kids.end(), link);
        std::uninitialized_copy(w_.ops.begin(), w_.ops.end(), link);
        at += links;
        auto* chars = reinterpret_cast<char*>(at);
        out_.names_ = chars;
        // The inner copy returns the end of the names, where the source text follows. For a+1 the
        // characters are Aa+1, with source_at_ 1 and source_length_ 3.
        std::copy(text_.begin(), text_.end(), std::copy(w_.names.begin(), w_.names.end(), chars));
        out_.source_at_ = static_cast<uint32_t>(w_.names.size());
        out_.source_length_ = static_cast<uint32_t>(text_.size());
        out_.node_count_ = static_cast<uint32_t>(w_.nodes.size());
        // The operators follow the operands in the links, so the operator beside an operand lies
        // this many places after it.
        out_.ops_base_ = static_cast<int32_t>(w_.kids.size());
    }

    // What the parser builds before it is copied into the expression's one
    // block, kept from one parse to the next so that a parse allocates
    // nothing but that block once the arrays have grown.
    struct work {
        std::vector<expr_node> nodes;
        std::vector<name_site> sites;
        std::string names;
        std::vector<int32_t> kids;
        std::vector<int32_t> ops;
        std::vector<int32_t> waiting;
        std::vector<expr_op> waiting_ops;
        void clear() {
            nodes.clear();
            sites.clear();
            names.clear();
            kids.clear();
            ops.clear();
            waiting.clear();
            waiting_ops.clear();
        }
    };
    // One set of arrays for each thread, so parsing on several threads needs no lock. It keeps its
    // capacity until the thread ends.
    static work& scratch() {
        thread_local work w;
        return w;
    }

    std::string_view text_;
    eval_error error_;
    lexer lex_;
    token cur_;
    compiled_expression& out_;
    const function_table& functions_;
    work& w_;
};

compiled_expression::compiled_expression(std::string_view text, mode m,
                                         const function_table& functions) {
    // The parser fills this object directly, but its block, nodes and root are set only in
    // finish(), after the last check. A failed parse therefore leaves no pointers into the work
    // arrays.
    expression_parser parser(text, *this, functions);
    parser.parse(m);
    if (parser.error()) {
        // The error lives in its own allocation, so an expression that parsed well carries only a
        // null pointer for it.
        error_ = std::make_unique<const eval_error>(std::move(parser.error()));
        // Only the source is kept, for those who compare texts with it.
        root_ = -1;
        node_count_ = 0;
        block_ = std::make_unique_for_overwrite<std::byte[]>(text.size());
        names_ = reinterpret_cast<const char*>(block_.get());
        std::copy(text.begin(), text.end(), reinterpret_cast<char*>(block_.get()));
        source_at_ = 0;
        source_length_ = static_cast<uint32_t>(text.size());
    }
}

}  // namespace numora

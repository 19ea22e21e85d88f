// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/evaluator/eval_error.h"
#include "platform/evaluator/value.h"
#include "platform/text.h"

namespace numora {

struct builtin_function;
class function_table;

enum class expr_op : uint8_t {
    add,
    sub,
    mul,
    div,
    mod,
    pow,
    eq,
    ne,
    lt,
    gt,
    le,
    ge,
    contained_in,
    logical_and,
    logical_or,
    negate,
    plus,
    logical_not,
};

// The fields of the line being computed, which expressions reach by name.
enum class line_field : int8_t {
    none = -1,
    value1 = 0,
    value2,
    value3,
    value4,
    value5,
    result,
    variable,
    expression,
    comments,
};

enum class node_kind : uint8_t {
    constant,  // number, text, logical or date literal
    name,      // a variable or a field of the line
    call,      // NAME(arguments)
    iif,       // IIF(condition, then, else): only one branch is computed
    unary,
    chain,  // operands joined by left-associative operators of one level
    power,  // a ^ b, right-associative
};

// One node of a parsed expression. Nodes are small and kept in one array;
// their operands, names and constants live in arrays of the expression.
struct expr_node {
    node_kind kind = node_kind::constant;
    expr_op op = expr_op::add;            // unary and power
    line_field field = line_field::none;  // name
    uint16_t name_length = 0;             // name and call
    uint32_t name_offset = 0;
    int32_t first = 0;  // operands or arguments: kids[first, first + count)
    int32_t count = 0;
    value_kind constant_kind = value_kind::empty;  // constant: its value, a text by index
    bool logical = false;
    int32_t date = 0;
    int32_t text = -1;
    double number = 0;
    const builtin_function* fn = nullptr;  // call of a built-in function
    uint64_t hash = 0;                     // name and call: hash of the name
    uint64_t base_hash = 0;                // name ending in 1 to 5: hash without that digit
};

// An expression parsed once, evaluated as often as needed.
class compiled_expression {
public:
    enum class mode { expression, assignment };

    // Parses text. A failure is kept and reported by every evaluation.
    compiled_expression(std::string_view text, mode m, const function_table& functions);

    bool ok() const { return !error_; }
    const eval_error& error() const { return error_; }

    // Assignment mode: the value column that the statement assigns, 1 to 5.
    int assigned_column() const { return assigned_column_; }

    int32_t root() const { return root_; }
    const expr_node& node(int32_t i) const { return nodes_[static_cast<std::size_t>(i)]; }
    std::size_t node_count() const { return nodes_.size(); }

    // Operand k of a node; -1 for an argument left out of a call.
    int32_t kid(const expr_node& n, int32_t k) const {
        return links_[static_cast<std::size_t>(n.first + k)];
    }
    // The operator of a chain between its operands k and k + 1.
    expr_op chain_op(const expr_node& n, int32_t k) const {
        return static_cast<expr_op>(links_[ops_base_ + static_cast<std::size_t>(n.first + k)]);
    }
    std::string_view name(const expr_node& n) const {
        return std::string_view(names_).substr(n.name_offset, n.name_length);
    }
    // The value of a constant node.
    void constant(const expr_node& n, value& out) const {
        out.kind = n.constant_kind;
        out.number = n.number;
        out.logical = n.logical;
        out.date = n.date;
        if (n.text >= 0) {
            out.text = texts_[static_cast<std::size_t>(n.text)];
        } else if (!out.text.empty()) {
            out.text.clear();
        }
    }

private:
    friend class expression_parser;
    std::vector<expr_node> nodes_;
    // The operands of every node, then the operators of the chains.
    std::vector<int32_t> links_;
    std::size_t ops_base_ = 0;
    std::vector<std::string> texts_;
    std::string names_;
    int32_t root_ = -1;
    int assigned_column_ = 0;
    eval_error error_;
};

// FNV-1a over the bytes of an upper-case name.
constexpr uint64_t name_hash(std::string_view upper_name) {
    uint64_t h = 14695981039346656037ull;
    for (char c : upper_name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace numora

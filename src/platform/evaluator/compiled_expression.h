// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

// One node of a parsed expression, 32 bytes. Nodes are kept in one array;
// their operands, names and constants live in arrays of the expression.
struct expr_node {
    node_kind kind = node_kind::constant;
    expr_op op = expr_op::add;                     // unary and power
    line_field field = line_field::none;           // name
    value_kind constant_kind = value_kind::empty;  // constant
    uint16_t name_length = 0;                      // name and call
    bool logical = false;                          // constant
    uint32_t name_offset = 0;  // a text constant's characters lie among the names too
    int32_t first = 0;         // operands or arguments: kids[first, first + count)
    int32_t count = 0;
    union {
        int32_t date = 0;     // constant of kind date
        int32_t text_length;  // constant of kind text
        int32_t site;         // name: its index among the names of the expression
    };
    union {
        double number = 0;           // constant of kind number
        const builtin_function* fn;  // call of a built-in function, or null
    };
};

// What the scope that last looked up a name of an expression found for it,
// so that the next lookup of the same name in the same scope needs no hash
// table. Only the scope that wrote it reads it.
struct name_binding {
    const void* scope = nullptr;
    uint32_t generation = 0;
    int32_t direct = -1;
    int32_t base = -1;
};

// A name as the expression uses it, with its hashes (see name_ref).
struct name_site {
    uint64_t hash = 0;
    uint64_t base_hash = 0;
    mutable name_binding binding;
};

// An expression parsed once, evaluated as often as needed.
class compiled_expression {
public:
    enum class mode { expression, assignment };

    // Parses text. A failure is kept and reported by every evaluation.
    compiled_expression(std::string_view text, mode m, const function_table& functions);

    bool ok() const { return !error_; }
    const eval_error& error() const {
        static const eval_error none;
        return error_ ? *error_ : none;
    }
    // The text it was parsed from, so that those who keep a parsed form need
    // not keep its text beside it.
    std::string_view source() const {
        return std::string_view(names_ + source_at_, source_length_);
    }

    // Assignment mode: the value column that the statement assigns, 1 to 5.
    int assigned_column() const { return assigned_column_; }

    int32_t root() const { return root_; }
    const expr_node& node(int32_t i) const { return nodes_[i]; }
    std::size_t node_count() const { return node_count_; }
    // Levels of nodes from the root to the deepest leaf.
    int depth() const { return depth_; }
    // Made of numbers, names and arithmetic only, so that it can be computed
    // on doubles while every name it reads holds a number.
    bool numeric() const { return numeric_; }

    // Operand k of a node; -1 for an argument left out of a call.
    int32_t kid(const expr_node& n, int32_t k) const { return links_[n.first + k]; }
    // The operator of a chain between its operands k and k + 1.
    expr_op chain_op(const expr_node& n, int32_t k) const {
        return static_cast<expr_op>(links_[ops_base_ + n.first + k]);
    }
    std::string_view name(const expr_node& n) const {
        return std::string_view(names_ + n.name_offset, n.name_length);
    }
    const name_site& site(const expr_node& n) const { return sites_[n.site]; }
    // The value of a constant node.
    void constant(const expr_node& n, value& out) const {
        out.kind = n.constant_kind;
        out.number = n.constant_kind == value_kind::number ? n.number : 0;
        out.logical = n.logical;
        out.date = n.constant_kind == value_kind::date ? n.date : 0;
        if (n.constant_kind == value_kind::text) {
            out.text.assign(names_ + n.name_offset, static_cast<std::size_t>(n.text_length));
        } else if (!out.text.empty()) {
            out.text.clear();
        }
    }

private:
    friend class expression_parser;
    // One allocation holds the nodes, the names' sites, the operands of
    // every node followed by the operators of the chains, the names, the
    // text constants and the source text.
    std::unique_ptr<std::byte[]> block_;
    const expr_node* nodes_ = nullptr;
    name_site* sites_ = nullptr;
    const int32_t* links_ = nullptr;
    const char* names_ = nullptr;
    uint32_t node_count_ = 0;
    int32_t ops_base_ = 0;
    uint32_t source_at_ = 0;  // after the names
    uint32_t source_length_ = 0;
    int32_t root_ = -1;
    int16_t depth_ = 0;
    bool numeric_ = false;
    uint8_t assigned_column_ = 0;
    std::unique_ptr<const eval_error> error_;  // most texts parse: out of line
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

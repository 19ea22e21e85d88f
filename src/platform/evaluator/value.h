// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace numora {

enum class value_kind : uint8_t {
    empty,  // an argument left out of a call
    number,
    logical,
    text,
    date,  // a Julian day number
};

// A value of the expression language. Small and cheap to copy for numbers;
// the text is only filled for texts.
struct value {
    value_kind kind = value_kind::empty;
    bool logical = false;
    int32_t date = 0;
    double number = 0.0;
    std::string text;

    static value of_number(double n) {
        value v;
        v.kind = value_kind::number;
        v.number = n;
        return v;
    }
    static value of_logical(bool b) {
        value v;
        v.kind = value_kind::logical;
        v.logical = b;
        return v;
    }
    static value of_text(std::string s) {
        value v;
        v.kind = value_kind::text;
        v.text = std::move(s);
        return v;
    }
    static value of_date(int32_t jdn) {
        value v;
        v.kind = value_kind::date;
        v.date = jdn;
        return v;
    }

    bool is_number() const { return kind == value_kind::number; }
    bool is_logical() const { return kind == value_kind::logical; }
    bool is_text() const { return kind == value_kind::text; }
    bool is_date() const { return kind == value_kind::date; }
    bool is_empty() const { return kind == value_kind::empty; }
};

// The name of a kind in messages ("a number", "a text").
std::string_view kind_name(value_kind k);

// A value as the user reads it: numbers without trailing zeros, logicals as
// .T. and .F., dates as {^2024/03/01}, texts as they are.
std::string display_text(const value& v);

}  // namespace numora

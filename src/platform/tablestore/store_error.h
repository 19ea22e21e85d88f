// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace numora::tablestore {

// What went wrong, in the terms a caller acts on.
enum class error_kind {
    cannot_open,       // the file or its folder is missing or cannot be reached
    damaged,           // not a database, or it failed its check: left as it is
    busy,              // locked by another holder past the waiting time
    read_only,         // the file or its folder cannot be written
    no_such_table,
    no_such_field,
    bad_name,          // a table, field or tag name that the schema does not know
    too_long,          // a text longer than its field
    numeric_overflow,  // a number that does not fit its field
    bad_value,         // a value of the wrong kind for its field
    constraint,
    disk_full,
    other,
};

// An expected failure of the table store. `number` is SQLite's extended
// result code, or the program's run-time error number for the failures that
// the store detects itself (numeric_overflow_error for a number too large).
struct store_error {
    error_kind kind = error_kind::other;
    int number = 0;
    std::string message;  // one sentence for the user, SQLite's own text included
    std::string file;     // the database file concerned, when there is one
};

// Either a value or the error that kept it from being made.
template <class T>
class result {
public:
    result(T v) : v_(std::move(v)) {}
    result(store_error e) : v_(std::move(e)) {}

    explicit operator bool() const { return v_.index() == 0; }
    bool ok() const { return v_.index() == 0; }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const store_error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, store_error> v_;
};

// The result of an operation that yields nothing but success or an error.
class status {
public:
    status() = default;
    status(store_error e) : e_(std::move(e)) {}

    explicit operator bool() const { return !e_; }
    bool ok() const { return !e_; }
    const store_error& error() const { return *e_; }

private:
    std::optional<store_error> e_;
};

}  // namespace numora::tablestore

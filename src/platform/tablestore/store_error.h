// SPDX-License-Identifier: GPL-3.0-or-later
// What the table store reports when something fails: the kinds of error a
// caller acts on, the result types that carry a value or an error, and the
// functions that make the errors, from SQLite's result codes or from the
// store's own checks of names, widths and values.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace numora::tablestore {

// What went wrong, in the terms a caller acts on.
enum class error_kind {
    cannot_open,  // the file or its folder is missing or cannot be reached
    damaged,      // not a database, or it failed its check: left as it is
    busy,         // locked by another holder past the waiting time
    read_only,    // the file or its folder cannot be written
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

// The number an error of this kind carries when the store finds it itself,
// in SQLite's numbering where SQLite has one.
constexpr int error_number(error_kind kind) {
    switch (kind) {
        case error_kind::cannot_open:
            return 14;  // SQLITE_CANTOPEN
        case error_kind::damaged:
            return 11;  // SQLITE_CORRUPT
        case error_kind::busy:
            return 5;  // SQLITE_BUSY
        case error_kind::read_only:
            return 8;  // SQLITE_READONLY
        case error_kind::too_long:
            return 18;  // SQLITE_TOOBIG
        case error_kind::numeric_overflow:
            return 39;  // the run-time error of a number too large
        case error_kind::bad_value:
            return 20;  // SQLITE_MISMATCH
        case error_kind::constraint:
            return 19;  // SQLITE_CONSTRAINT
        case error_kind::disk_full:
            return 13;  // SQLITE_FULL
        default:
            return 1;  // SQLITE_ERROR
    }
}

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

// The run-time error number of a value that does not fit its field.
inline constexpr int store_overflow_number = 39;

// Turns an error of SQLite into the store's error, with a message that names
// the file.
store_error make_error(int extended_code, std::string_view sqlite_message,
                       const std::filesystem::path& file);

// An error the store finds itself; its number is error_number(kind) unless
// one is given.
store_error own_error(error_kind kind, std::string message, const std::filesystem::path& file = {},
                      int number = 0);
// A table, field, tag or column name the schema does not know:
// Unknown field "PEOPLE.AGE".
store_error name_error(std::string_view what, std::string_view name,
                       const std::filesystem::path& file = {});
// The error as found in that file. The SQL builder and the conversions of
// values know no file; the connection that runs them adds its own.
store_error in_file(store_error e, const std::filesystem::path& file);

}  // namespace numora::tablestore

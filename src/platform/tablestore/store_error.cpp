// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/store_error.h"

#include <sqlite3.h>

namespace numora::tablestore {

namespace fs = std::filesystem;

// Makes the store's errors from two sources: SQLite's result codes in make_error, and the store's
// own checks in own_error, which name_error builds on. make_error picks the kind and the wording
// by the code, puts SQLite's text into the message and keeps the full code in number. An error
// made without a file can be given one afterwards through in_file.
store_error make_error(int code, std::string_view sqlite_message, const fs::path& file) {
    store_error e;
    e.number = code;
    e.file = file.string();
    const std::string msg(sqlite_message);
    // An empty path stands for a database without a file; only the message says so, and e.file
    // stays empty.
    const std::string name = file.empty() ? std::string("in memory") : file.string();
    // The low byte is the primary result code, so extended codes fall under their family: 2067, a
    // broken UNIQUE constraint, gives 19, SQLITE_CONSTRAINT.
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            e.kind = error_kind::busy;
            e.message = "The data file " + name +
                        " is locked by another program and was not released in time (" + msg + ").";
            break;
        case SQLITE_READONLY:
            e.kind = error_kind::read_only;
            e.message = "The data file " + name + " cannot be written (" + msg + ").";
            break;
        case SQLITE_CANTOPEN:
            e.kind = error_kind::cannot_open;
            e.message = "The data file " + name + " cannot be opened (" + msg + ").";
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            e.kind = error_kind::damaged;
            e.message =
                "The data file " + name + " is damaged and was left as it is (" + msg + ").";
            break;
        case SQLITE_FULL:
            e.kind = error_kind::disk_full;
            e.message = "The disk of the data file " + name + " is full (" + msg + ").";
            break;
        case SQLITE_CONSTRAINT:
            e.kind = error_kind::constraint;
            e.message = msg + " (" + name + ").";
            break;
        case SQLITE_IOERR:
            e.kind = error_kind::other;
            e.message = "The data file " + name + " could not be read or written (" + msg + ").";
            break;
        default:
            e.kind = error_kind::other;
            e.message = msg + " (" + name + ").";
            break;
    }
    return e;
}

store_error own_error(error_kind kind, std::string message, const fs::path& file, int number) {
    // A number of 0 counts as not given: numeric_overflow then carries 39 from error_number.
    return store_error{kind, number ? number : error_number(kind), std::move(message),
                       file.string()};
}

store_error name_error(std::string_view what, std::string_view name, const fs::path& file) {
    return own_error(error_kind::bad_name,
                     "Unknown " + std::string(what) + " \"" + std::string(name) + "\".", file);
}

store_error in_file(store_error e, const fs::path& file) {
    // Only the file field is replaced; kind, number and message stay as they were made.
    e.file = file.string();
    return e;
}

}  // namespace numora::tablestore

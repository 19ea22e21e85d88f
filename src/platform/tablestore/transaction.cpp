// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tablestore/transaction.h"

#include <sqlite3.h>

#include "platform/tablestore/database.h"

namespace numora::tablestore {

// Ends a transaction or a savepoint and keeps open_ as the mark of who still has to do it: a
// successful commit, a rollback or a move clears it, and the destructor rolls back whatever is
// still open.
transaction::transaction(database& db, bool nested, std::string savepoint)
    : db_(&db), nested_(nested), savepoint_(std::move(savepoint)) {}

transaction::transaction(transaction&& o) noexcept
    : db_(o.db_), nested_(o.nested_), savepoint_(std::move(o.savepoint_)), open_(o.open_) {
    o.open_ = false;
}

transaction::~transaction() {
    if (open_) rollback();
}

status transaction::commit() {
    if (!open_) return {};
    const status s = db_->exec(nested_ ? "RELEASE " + savepoint_ : std::string("COMMIT"));
    // After a failed commit open_ stays set, so the destructor still rolls back.
    if (s) {
        open_ = false;
        if (nested_) --db_->savepoints_;
    }
    return s;
}

void transaction::rollback() {
    if (!open_) return;
    open_ = false;
    // ROLLBACK TO undoes the work but keeps the savepoint on SQLite's stack, so RELEASE must
    // follow.
    if (nested_) {
        (void)db_->exec("ROLLBACK TO " + savepoint_);
        (void)db_->exec("RELEASE " + savepoint_);
        --db_->savepoints_;
    } else if (!sqlite3_get_autocommit(db_->handle())) {
        (void)db_->exec("ROLLBACK");
    }
}

}  // namespace numora::tablestore

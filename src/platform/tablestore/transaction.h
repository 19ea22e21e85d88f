// SPDX-License-Identifier: GPL-3.0-or-later
// A transaction of one connection, begun with BEGIN IMMEDIATE so that the
// write lock is taken at the start, or a savepoint when one is already open:
// transactions nest. Rolled back when it goes without commit().
#pragma once

#include <string>

#include "platform/tablestore/store_error.h"

namespace numora::tablestore {

class database;

class transaction {
public:
    transaction(database& db, bool nested, std::string savepoint);
    transaction(transaction&& o) noexcept;
    transaction& operator=(transaction&&) = delete;
    transaction(const transaction&) = delete;
    ~transaction();
    status commit();
    void rollback();

private:
    database* db_;
    bool nested_;
    std::string savepoint_;
    bool open_ = true;
};

}  // namespace numora::tablestore

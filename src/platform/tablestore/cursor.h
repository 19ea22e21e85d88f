// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a query, read one at a time from its statement. The column
// names and the declared types are read once, when the cursor is made.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tablestore/field_types.h"
#include "platform/tablestore/row.h"
#include "platform/tablestore/statement.h"
#include "platform/tablestore/store_error.h"

namespace numora::tablestore {

class cursor {
public:
    // With a rowid, the statement's first column is the rowid of each row.
    cursor(statement st, bool with_rowid);
    // Moves to the next row: true when there is one.
    result<bool> next();
    const row& current() const { return current_; }

private:
    statement st_;
    bool rowid_;
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<std::optional<field_type>> types_;  // declared, read once
    row current_;
};

}  // namespace numora::tablestore

// SPDX-License-Identifier: GPL-3.0-or-later
// The table a report is made of: named fields and the records in their
// order. The report engine reads it through the expressions of a template.
#pragma once

#include <string>
#include <vector>

#include "platform/evaluator/value.h"

namespace numora {

struct report_field {
    std::string name;  // in capitals
    // What the field reads when there is no record: an empty text, 0 or
    // false, of the field's type.
    value blank;
};

struct report_table {
    std::vector<report_field> fields;
    // One value per field, in the order of the fields.
    std::vector<std::vector<value>> records;
};

}  // namespace numora

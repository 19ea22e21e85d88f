// SPDX-License-Identifier: GPL-3.0-or-later
// Values as the fields of a table hold them: the conversion of a value to its
// field before it is written or compared, dates as the 'YYYY-MM-DD' texts
// SQLite keeps, and the kind of field a column's declared type names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/evaluator/value.h"
#include "platform/tablestore/field_types.h"
#include "platform/tablestore/store_error.h"
#include "platform/tablestore/table_info.h"

namespace numora::tablestore {

// Field name and value pairs of one record, for writing. Names are matched
// without regard to case; a name the table does not have is an error.
using record = std::vector<std::pair<std::string, value>>;

// The value as the field holds it. Texts lose trailing blanks, numbers of
// integer fields become whole, the empty value becomes the field's empty
// value, and a value of another kind is a mismatch. For a write, texts must
// also fit the width and numbers are rounded to the field's decimals and
// must fit it.
result<value> to_field(const table_info& t, const field_def& f, const value& v, bool for_write);

// A Julian day number as 'YYYY-MM-DD'.
std::string iso_date(std::int32_t jdn);
// The Julian day number of a text that begins with a valid 'YYYY-MM-DD'.
std::optional<std::int32_t> parse_iso_date(std::string_view s);

// The kind of field of a column's declared type; nothing for a column
// without one (an expression) or of a type the store does not write.
std::optional<field_type> declared_kind(const char* declared);

}  // namespace numora::tablestore

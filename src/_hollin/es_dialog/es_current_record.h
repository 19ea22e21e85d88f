// SPDX-License-Identifier: GPL-3.0-or-later
// The record an alias stands on, as set_found reads the chosen record of a
// list or query dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/tablestore/database.h"

namespace numora {

class es_data_session;

// The record with that rowid, every field by its declared type; nothing
// when there is none or the table cannot be read.
std::optional<tablestore::row> record_by_rowid(tablestore::database& db, std::string_view table,
                                               std::int64_t rowid);

// The current record of an alias of the session; nothing when the alias is
// not open or stands on no record.
std::optional<tablestore::row> current_record(es_data_session& session, std::string_view alias);

}  // namespace numora

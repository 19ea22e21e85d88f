// SPDX-License-Identifier: GPL-3.0-or-later
// The preference store: the named values of each preference object (a
// form's position and size, a list's current row, a query's conditions),
// kept per user in two tables of local.db in the working folder:
//
//   ostrand_es_local_preferences       OBJECT, GROUP, IDENT
//   ostrand_es_local_preferences_data  IDENT, DATA (30 characters)
//
// An object's values are written as one block (prefs_block.h) and cut into
// the DATA of its rows, in record order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "_hollin/HollinProc/prefs_block.h"
#include "_hollin/es_objects/es_data_session.h"

namespace numora {

// Under these names a data session knows the two tables.
inline constexpr std::string_view prefs_objects_alias = "es_lprefs";
inline constexpr std::string_view prefs_data_alias = "es_lprefs_data";

// Opens the store in the data session under the aliases es_lprefs and
// es_lprefs_data, creating local.db and the two tables with their index tags
// when they do not exist. Every data session (every form with a private
// one) opens it for itself. True when both are open afterwards.
bool ES_Local_Prefs_Init(es_data_session& session);

// Stores the values under the object (and the group, when one is given):
// the object's existing rows are overwritten in their order, further pieces
// added and surplus rows deleted, in one transaction. False when the store
// is not open in the session or the write failed; then nothing has changed.
bool ES_Local_Prefs_Save(es_data_session& session, std::string_view object,
                         std::optional<std::string_view> group, const named_values& values);
// The same with every program-wide value whose name begins with the mask.
bool ES_Local_Prefs_Save(es_data_session& session, std::string_view object,
                         std::optional<std::string_view> group, std::string_view mask);

// The values stored under the object; nothing when the store is not open,
// the object has no row or the store cannot be read.
std::optional<named_values> local_prefs_values(es_data_session& session, std::string_view object,
                                               std::optional<std::string_view> group);
// Restores the object's values as program-wide values beside those that
// exist (a stored value replaces a default; a name not stored keeps its
// value). True when the object's values were found and restored.
bool ES_Local_Prefs_Load(es_data_session& session, std::string_view object,
                         std::optional<std::string_view> group);

// The program's entry points; they pass straight on to the local store.
bool ES_Prefs_Init(es_data_session& session);
bool ES_Prefs_Save(es_data_session& session, std::string_view object,
                   std::optional<std::string_view> group, std::string_view mask);
bool ES_Prefs_Load(es_data_session& session, std::string_view object,
                   std::optional<std::string_view> group);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The storage of a sheet's lines in the items and continuation tables that
// the sheet is bound to (its items_table, expressions_table and Ident),
// through the table access it was given.
#pragma once

#include <string_view>

namespace numora {

class e_calculator_items;

namespace sheet_storage {

// Starts a new, unsaved document: a new Ident, an emptied working copy
// and, unless the calorie layout is shown, a heading and a first line.
// (`new` is a keyword.)
void New(e_calculator_items& sheet);

// Writes the working copy under Ident into items_table and
// expressions_table, in one transaction. False, after the table store's
// error went to the error handler, when nothing could be written.
bool save(e_calculator_items& sheet);

// Replaces the working copy with the stored lines of the document (Ident
// when the identifier is empty), without recalculating; the identifier
// becomes Ident. False, after the error handler, when they could not be
// read; the sheet and its Ident are then as they were.
bool load(e_calculator_items& sheet, std::string_view ident = {});

}  // namespace sheet_storage

}  // namespace numora

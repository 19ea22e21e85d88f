// SPDX-License-Identifier: GPL-3.0-or-later
// The list of a list dialog: the records of one alias of the caller's data
// session in a grid, one column per field that is not excluded, and the
// choice handed to the caller through its PForm. The list keeps no tables
// of its own: the current row of the grid is the current record of the
// caller's alias, so the caller reads the chosen record from it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "_hollin/es_objects/es_grid.h"
#include "platform/evaluator/value.h"
#include "platform/tablestore/database.h"

namespace numora {

class es_data_session;
class es_form_data;
class e_dialog_list_form;

// Rows are drawn blue while the list is browsed and black while it is edited.
inline constexpr rgb_colour browse_colour{0, 0, 255};
inline constexpr rgb_colour edit_colour{0, 0, 0};

// The list's columns are the grid's.
using e_list_column = es_grid_column;

// Appends one record to the listed table and gives its rowid.
using new_record_action = std::function<tablestore::result<std::int64_t>(tablestore::database& db,
                                                                         const std::string& table)>;

// The list is the grid of its dialog (e_dialog_grid): no columns until
// init_list fills it, no deletion-mark column.
class e_dialog_list_readonly : public es_grid {
public:
    explicit e_dialog_list_readonly(es_form_data& form);
    ~e_dialog_list_readonly() override;

    // The listed alias (the grid's record source), its key field (IDENT by
    // default) and the fields that get no column, upper case, always ending
    // with the key.
    std::string& Alias = RecordSource;
    std::string Key = "IDENT";
    std::string Except;

    // Sets the list up: opens the alias through the form's Use when it is not
    // open (false when that fails), builds the columns with set_columns and
    // reads the rows; a table just opened stands on its first record.
    // The read-only list has no use for a new-record action.
    virtual bool init_list(std::string_view alias, std::string_view key = {},
                           std::string_view except = {}, new_record_action action = {});

    // Black while editing, blue while browsing.
    rgb_colour default_foreground() const override {
        return editing() ? edit_colour : browse_colour;
    }

    // --- editing (e_dialog_list) ---------------------------------------------------
    virtual bool editable_list() const { return false; }

    // --- the choice -------------------------------------------------------------------
    // Replaces the call of set_found: the function picker hands the chosen
    // row to the sheet instead. True when a choice was made.
    using choice_handler = std::function<bool(e_dialog_list_readonly& list)>;
    choice_handler choose;
    // "Ok": nothing unless the alias stands on a record; then set_found of
    // the form's PForm with the alias (when there is one), RetValue true.
    // True when the dialog is to close.
    virtual bool select(e_dialog_list_form& form);
};

}  // namespace numora

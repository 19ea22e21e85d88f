// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a list dialog as a table model: the grid model of its list,
// drawn blue while browsing and black while editing, or in the colours the
// list's rules give; cells are editable only in edit mode.
#pragma once

#include "_hollin/es_dialog/e_dialog_list_readonly.h"
#include "_hollin/es_objects/ui/es_grid_model.h"

namespace numora::ui {

class e_dialog_grid_model final : public es_grid_model {
    Q_OBJECT
public:
    explicit e_dialog_grid_model(e_dialog_list_readonly& list, QObject* parent = nullptr)
        : es_grid_model(list, parent), list_(list) {}

    e_dialog_list_readonly& list() { return list_; }

private:
    e_dialog_list_readonly& list_;
};

}  // namespace numora::ui

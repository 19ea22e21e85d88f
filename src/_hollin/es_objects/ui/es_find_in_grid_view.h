// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Find" of a grid: "Look for", a text box of 50 characters, the
// default button "Find" and "Cancel". It stays on top and open, so that
// "Find" again searches on from the cell found.
#pragma once

#include "_hollin/es_objects/es_find_in_grid.h"
#include "_hollin/es_objects/ui/es_form.h"

class QLineEdit;
class QPushButton;

namespace numora::ui {

class es_grid_view;

class es_find_in_grid_view : public es_form_dialog {
    Q_OBJECT
public:
    es_find_in_grid_view(const app_context& context, es_grid_view& view);

    es_find_in_grid& core() { return core_; }
    // "Find".
    void find();

private:
    es_grid_view& view_;
    es_find_in_grid core_;
    QLineEdit* text_ = nullptr;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of a list dialog: the framework's grid widget without a record
// mark column and without a search of its own: keys typed into it are the
// list form's (type-to-search). Its header (DHeader) sorts on a double
// click by the index tag named like the column's field and shows the
// form's hint " Double click for sorting " over the columns it can sort.
#pragma once

#include "_hollin/es_objects/ui/es_grid_view.h"

namespace numora::ui {

class e_dialog_grid : public es_grid_view {
    Q_OBJECT
public:
    explicit e_dialog_grid(const app_context* context, QWidget* parent = nullptr)
        : es_grid_view(context, parent) {}
    explicit e_dialog_grid(QWidget* parent = nullptr) : es_grid_view(nullptr, parent) {}
};

}  // namespace numora::ui

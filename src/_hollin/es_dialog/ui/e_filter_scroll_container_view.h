// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of the query window's conditions area: the scroll container
// with one condition widget per condition of the area (core), lined up and
// stacked; ticking a condition in a collapsed area stacks them again.
#pragma once

#include <string_view>
#include <vector>

#include "_hollin/es_dialog/e_filter_scroll_container.h"
#include "_hollin/es_extended_objects/ui/e_scroll_container_view.h"

namespace numora::ui {

class e_filter_condition_view;
class es_form;

class e_filter_scroll_container_view : public e_scroll_container_view {
    Q_OBJECT
public:
    e_filter_scroll_container_view(e_filter_scroll_container& area, es_form& form,
                                   QWidget* parent = nullptr);
    ~e_filter_scroll_container_view() override;

    e_filter_scroll_container& area() const { return area_; }

    // One widget per condition of the area, in its order; the widgets held
    // before go.
    void build();
    // Every widget shows its condition again (after a load or a clearing)
    // and the conditions are stacked.
    void refresh();
    // Sizes the conditions (the same width for all, each its own height)
    // and stacks them.
    void restack();

    const std::vector<e_filter_condition_view*>& conditions() const { return views_; }
    e_filter_condition_view* condition(std::string_view field) const;

private:
    e_filter_scroll_container& area_;
    es_form& form_;
    std::vector<e_filter_condition_view*> views_;
    int full_width_ = 0;  // of the widest condition with all its controls
};

}  // namespace numora::ui

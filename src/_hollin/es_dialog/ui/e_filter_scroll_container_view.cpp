// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/ui/e_filter_scroll_container_view.h"

#include <algorithm>

#include "_hollin/es_dialog/ui/e_filter_condition_view.h"
#include "platform/tablestore/field_types.h"

namespace numora::ui {

// Builds and lays out one widget per condition of the area. build() makes them and measures a
// common label column and width, refresh() sets each to the area's Expanded state, and restack()
// gives them their sizes and calls Arrange(). Each step relies on the one before, so refresh()
// always ends in restack().
e_filter_scroll_container_view::e_filter_scroll_container_view(e_filter_scroll_container& area,
                                                               es_form& form, QWidget* parent)
    : e_scroll_container_view(parent), area_(area), form_(form) {
    setObjectName(QStringLiteral("Where"));
}

e_filter_scroll_container_view::~e_filter_scroll_container_view() = default;

void e_filter_scroll_container_view::build() {
    clear_controls();
    views_.clear();
    int label_width = 0;
    for (const auto& c : area_.conditions()) {
        e_filter_condition_view* v = make_condition_view(*c, form_, Scroll_area());
        if (!v) continue;
        views_.push_back(v);
        label_width = std::max(label_width, v->label_width_hint());
        add_control(v);
        connect(v, &e_filter_condition_view::size_changed, this, [this] { restack(); });
        // A widget that is destroyed drops out of views_, so later loops never touch a dangling
        // pointer; gone is only compared, never dereferenced.
        connect(v, &QObject::destroyed, this, [this](QObject* gone) {
            views_.erase(std::remove(views_.begin(), views_.end(), gone), views_.end());
        });
    }
    // Fresh widgets show every control: the widest of them sets the width of all.
    full_width_ = 0;
    // The label width goes in before sizeHint() is read, because it counts towards the width:
    // label hints of 80 and 120 give both widgets 120.
    for (e_filter_condition_view* v : views_) {
        v->set_label_width(label_width);
        full_width_ = std::max(full_width_, v->sizeHint().width());
    }
    refresh();
}

void e_filter_scroll_container_view::refresh() {
    for (e_filter_condition_view* v : views_) {
        v->set_collapsed(!area_.Expanded);
        v->refresh();
    }
    restack();
}

void e_filter_scroll_container_view::restack() {
    for (e_filter_condition_view* v : views_) v->resize(full_width_, v->sizeHint().height());
    Arrange();
}

e_filter_condition_view* e_filter_scroll_container_view::condition(std::string_view field) const {
    for (e_filter_condition_view* v : views_)
        if (tablestore::same_name(v->condition().Field, field)) return v;
    return nullptr;
}

}  // namespace numora::ui

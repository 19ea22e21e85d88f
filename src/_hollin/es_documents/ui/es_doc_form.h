// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "_hollin/es_objects/ui/es_form.h"

namespace numora::ui {

// The window of a document: a top-level window with its own menu bar, on a
// data session of its own, so that its open tables, their positions and
// their settings belong to it alone.
class es_doc_form : public es_form_main_window {
    Q_OBJECT
public:
    explicit es_doc_form(const app_context& context, QWidget* parent = nullptr)
        : es_form_main_window(context, es_form::private_session(context), false, parent) {}
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every dialog: a modal window on its caller's data session,
// whose close hands RetValue back to the caller waiting for it.
#pragma once

#include "_hollin/es_objects/ui/es_form.h"
#include "platform/evaluator/value.h"

namespace numora::ui {

class e_dialog_form : public es_form_dialog {
    Q_OBJECT
public:
    // The dialog sees the tables its caller has open in that session.
    e_dialog_form(const app_context& context, std::shared_ptr<es_data_session> caller_session,
                  QWidget* parent = nullptr);

    // True (or a value) to report success; false until the dialog sets it.
    value RetValue = value::of_logical(false);

    // Shows the dialog, waits until it closes and gives RetValue.
    value Show_Modal();
};

}  // namespace numora::ui

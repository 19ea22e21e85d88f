// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/ui/e_dialog_form.h"

namespace numora::ui {

// Opens a dialog on the caller's own data session; Show_Modal blocks in exec until the window
// closes, then returns what RetValue holds by then.
e_dialog_form::e_dialog_form(const app_context& context,
                             std::shared_ptr<es_data_session> caller_session, QWidget* parent)
    : es_form_dialog(context, std::move(caller_session), true, parent) {
    setModal(true);
}

value e_dialog_form::Show_Modal() {
    exec();
    return RetValue;
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the foods list until it is merged: the editable list of
// numora_foods with the caption "Foods", above every window, whose choice
// reaches the receiver.
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "calories/ui/calorie_dialogs.h"

namespace numora::ui {

bool show_numora_foods(const app_context& context, std::shared_ptr<es_data_session> session,
                       QWidget* parent, es_pform& receiver) {
    auto list = ES_Dialog_List(context, std::move(session), parent, "Foods", tables::numora_foods);
    if (!list) return false;
    list->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    list->core().PForm = &receiver;
    list->Show_List();
    return true;
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ui/edit_styles.h"

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "documents/style_table.h"

namespace numora::ui {

// Builds the list over the styles table, gives it its help topic and shows it. A null list ends
// the call with false; true says only that the list was shown, not that a style changed.
bool Edit_Styles(const app_context& context, std::shared_ptr<es_data_session> session,
                 QWidget* parent) {
    auto list = ES_Dialog_List(context, std::move(session), parent, style_table::list_caption,
                               tables::numora_styles, "IDENT", {}, &style_table::append_new);
    if (!list) return false;
    list->Help_Item = std::string(styles_help_topic);
    list->Show_List();
    return true;
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ui/calc_patterns_view.h"

#include <QWidget>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/ui/e_dialog_list_form_view.h"
#include "documents/ui/e_mortgage_pattern_dialog.h"

namespace numora::ui {

// Opens the windows that the pattern commands need, giving the lists and the mortgage dialog the
// same context, data session and parent window. A list works with the receiver passed in, while
// the mortgage dialog hands its figures back as the return value, or nothing.
calc_patterns_view::calc_patterns_view(const app_context& context,
                                       std::shared_ptr<es_data_session> session, QWidget* window)
    : QObject(window), context_(context), session_(std::move(session)), window_(window) {}

void calc_patterns_view::show_pattern_list(std::string_view caption, es_pform& receiver) {
    auto list = ES_Dialog_List_RO(context_, session_, window_, caption,
                                  tables::numora_pattern_headers, "IDENT", hidden_fields);
    // Without a list the command ends here and the receiver is left untouched.
    if (!list) return;
    // Tied before the list is shown; only the address is kept, so the receiver must outlive that
    // use.
    list->core().PForm = &receiver;
    list->Show_List();
}

std::optional<mortgage_figures> calc_patterns_view::ask_mortgage_figures(
    const mortgage_figures& start) {
    return ui::ask_mortgage_figures(context_, session_, window_, start);
}

}  // namespace numora::ui

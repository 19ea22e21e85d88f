// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_app/help.h"

#include "_hollin/es_app/app_context.h"

namespace numora {

// Passes help requests to the context's viewer, if there is one; Help sends an empty topic for the
// start page.
void E_Help(const app_context& context, std::string_view help_item) {
    if (context.help) context.help->show_help(help_item);
}

void Help(const app_context& context) {
    if (context.help) context.help->show_help({});
}

}  // namespace numora

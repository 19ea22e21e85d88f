// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ui/e_calc_explorer_view.h"

namespace numora::ui {

e_calc_explorer_view::e_calc_explorer_view(const app_context& context, QWidget* main_window)
    : e_explorer_form_view(context, main_window) {
    setObjectName(QStringLiteral("e_calc_explorer"));
    auto core = std::make_unique<window_prefs<e_calc_explorer>>(*this, form_data());
    calc_ = core.get();
    es_form_prefs* prefs = core.get();
    set_core(std::move(core), prefs);
    // Made with the build deferred: the document passes its style, then
    // asks for the build.
    calc_->Start(true);
}

void e_calc_explorer_view::set_style(int style) {
    calc_->Start(true, {}, {}, style);
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer of calculations: the window that Open of the calculation
// document shows, made once and kept hidden between uses.
#pragma once

#include "_hollin/es_explorer/ui/e_explorer_form_view.h"
#include "documents/e_calc_explorer.h"

namespace numora::ui {

class e_calc_explorer_view final : public e_explorer_form_view, public calc_explorer_settings {
    Q_OBJECT
public:
    e_calc_explorer_view(const app_context& context, QWidget* main_window);

    e_calc_explorer& calc() { return *calc_; }
    // The style of the calculation document when the explorer is made.
    void set_style(int style) override;

private:
    e_calc_explorer* calc_ = nullptr;
};

}  // namespace numora::ui

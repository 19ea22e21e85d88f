// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/es_tooltip_container.h"

namespace numora {

// Hides the balloon when a point falls outside its rectangle, and tells the observers only when it
// goes from visible to hidden, so a repeated call notifies nobody.
void es_tooltip_container::Hide(int x, int y, const sc_rect& rect_in_form) {
    if (!inside(rect_in_form, x, y)) hide_now();
}

void es_tooltip_container::hide_now() {
    if (!Visible) return;
    Visible = false;
    OnHide_Event();
}

void es_tooltip_container::OnHide_Event() {
    observers_.notify([](tooltip_observer& o) { o.OnHide_Event(); });
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/e_numora_cm_names_view.h"

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_objects/ui/work_place.h"

namespace numora::ui {

// A tool button whose click runs the before_command_ hook, if set, and then calls Click on the
// document's cm_nm, if there is one. It observes the document, and a status notification copies
// Name_.Enabled to the button.
e_numora_cm_names_view::e_numora_cm_names_view(e_calculator_object& document, QWidget* parent)
    : QToolButton(parent), document_(document) {
    setObjectName(QStringLiteral("cm_nm"));
    setArrowType(Qt::DownArrow);
    setToolTip(QStringLiteral("Names of earlier calorie calculations"));
    setAccessibleName(QStringLiteral("Names of earlier calorie calculations"));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        const work_place::command running(this);
        run_guarded("cm_nm", [&] {
            if (before_command_) before_command_();
            if (e_numora_cm_names* names = document_.cm_nm()) (void)names->Click();
        });
    });
    status_ = document_.subscribe(*this);
    // Sets the first state at once, without waiting for a notification.
    status_changed();
}

void e_numora_cm_names_view::status_changed() {
    setEnabled(document_.Name_.Enabled);
}

}  // namespace numora::ui

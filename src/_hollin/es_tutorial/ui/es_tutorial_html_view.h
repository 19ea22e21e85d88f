// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of the tutorial panel: the step buttons "1", "2", ... in a row
// (Step1, Step2, ...), the one of the current step pressed, and below them
// "<< Go top", "< Previous", "Next >" and "Go bottom >>" (CM_Go_Top,
// CM_Previous, CM_Next, CM_Go_Bottom).
#pragma once

#include <QWidget>

#include "_hollin/es_tutorial/es_tutorial_html.h"

class QButtonGroup;

namespace numora::ui {

class es_tutorial_html_view : public QWidget, private tutorial_observer {
    Q_OBJECT
public:
    // The panel outlives the widget.
    explicit es_tutorial_html_view(es_tutorial_html& panel, QWidget* parent = nullptr);

private:
    void step_changed(int step) override;

    es_tutorial_html& panel_;
    QButtonGroup* steps_;
    subscription following_;
};

}  // namespace numora::ui

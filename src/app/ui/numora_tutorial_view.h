// SPDX-License-Identifier: GPL-3.0-or-later
// The tutorial window (Tutorial): a small window at the top edge of the
// screen, above the others, with the step buttons of numora_tutorial; each
// step opens its page in the help window. It is no modal dialog: the help
// window beside it must take the mouse and the keys, to be scrolled and
// read.
#pragma once

#include "_hollin/es_objects/ui/es_form.h"
#include "app/numora_tutorial.h"

namespace numora::ui {

class numora_tutorial_view : public es_form_dialog {
    Q_OBJECT
public:
    numora_tutorial_view(const app_context& context, QWidget* parent);

    numora_tutorial& tutorial() { return tutorial_; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void move_to_top_edge();

    numora_tutorial tutorial_;
    bool placed_ = false;
    bool framed_ = false;
};

// "Tutorial...": the tutorial window of the main window `parent`, brought to
// the front when it is open already, else opened on step 1.
numora_tutorial_view* open_tutorial(const app_context& context, QWidget* parent);

}  // namespace numora::ui

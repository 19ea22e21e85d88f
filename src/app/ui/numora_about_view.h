// SPDX-License-Identifier: GPL-3.0-or-later
// The About screen (numora_about): the animated panel, the version and the
// build, and the links to the maker's and the product's web pages, opened
// through the desktop launcher. It closes itself as soon as it loses the
// focus or a click lands outside it, so it is no modal dialog: a modal one
// would swallow the click on the main window and keep the focus.
#pragma once

#include "_hollin/es_objects/ui/es_form.h"
#include "_hollin/es_ole/web_pages.h"

class QLabel;

namespace numora::ui {

class e_about_container_view;

class numora_about_view : public es_form_dialog {
    Q_OBJECT
public:
    numora_about_view(const app_context& context, QWidget* parent);

    e_about_container_view* panel() const { return panel_; }

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* link(web_page page, const char* name);

    e_about_container_view* panel_;
    bool was_active_ = false;
};

// "About Numora": the About screen over the window `parent`.
numora_about_view* open_about(const app_context& context, QWidget* parent);

}  // namespace numora::ui

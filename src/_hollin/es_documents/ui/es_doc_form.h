// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_objects/ui/es_form.h"

namespace numora::ui {

// The window of a document: a top-level window with its own menu bar, on a
// data session of its own, so that its open tables, their positions and
// their settings belong to it alone.
class es_doc_form : public es_form_main_window {
    Q_OBJECT
public:
    explicit es_doc_form(const app_context& context, QWidget* parent = nullptr)
        : es_form_main_window(context, es_form::private_session(context), false, parent) {}

protected:
    // As the window is closed by the user: what is being typed is handed
    // over, then the document's unsaved-changes question. False keeps the
    // window open.
    static bool may_close(es_doc_main_container& document, const std::function<void()>& commit) {
        bool go_on = false;
        run_guarded("QueryUnload", [&] {
            commit();
            go_on = document.QueryUnload();
        });
        return go_on;
    }
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/e_calories_panel2_view.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_documents/ui/es_doc_main_container_view.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "documents/e_calculator_object.h"

namespace numora::ui {

// Builds a row of two tool buttons from a small table and ties each click to a command of the
// document. A click opens a work_place::command scope, then inside run_guarded calls the
// before_command_ hook, if one is set, and after it the table's function.
e_calories_panel2_view::e_calories_panel2_view(e_calculator_object& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("pn_cl2"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    struct button {
        const char* name;
        std::string_view picture;
        const char* tip;
        bool (*command)(e_calculator_object&);
    };
    const button all[] = {
        {"CM_Delete_Dish", "deldish", "Delete current dish",
         [](e_calculator_object& d) { return d.Delete_Dish(); }},
        {"CM_Delete_Food", "delfood", "Delete current food",
         [](e_calculator_object& d) { return d.Delete_Food(); }},
    };
    for (const button& b : all) {
        QToolButton* tool = make_command_button(b.name, b.picture, QString::fromUtf8(b.tip), this);
        // The slot keeps its own copy of b, since the table is a local array that is gone once the
        // constructor returns.
        connect(tool, &QToolButton::clicked, this, [this, b] {
            const work_place::command running(this);
            run_guarded(b.name, [&] {
                // The hook goes first: the deletion then works on a document that already has the
                // pending edit.
                if (before_command_) before_command_();
                (void)b.command(document_);
            });
        });
        row->addWidget(tool);
    }
}

}  // namespace numora::ui

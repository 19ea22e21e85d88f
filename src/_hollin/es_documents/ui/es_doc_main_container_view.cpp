// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_documents/ui/es_doc_main_container_view.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "platform/desktop/ui/icons.h"

namespace numora::ui {

// Builds the row of command buttons of a document and keeps it in step with the document's state.
// The constructor creates the buttons through add, subscribes to the document and shows the first
// state; from then on status_changed leads to refresh, which copies visibility and enabling from
// the container. A click goes the other way: the pending field value is handed over first, then
// the command runs on the document.
QToolButton* make_command_button(const char* name, std::string_view picture,
                                 const QString& tool_tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(command_icon(picture));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(tool_tip);
    b->setAccessibleName(tool_tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

es_doc_main_container_view::es_doc_main_container_view(es_doc_main_container& document,
                                                       QWidget* parent)
    : QWidget(parent), document_(document), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    // Plain functions, not pointers to members: GCC 12 with
    // -fsanitize=vptr checks a call through a pointer to a non-virtual
    // member against a register it never loaded.
    add(new_, "CM_New", "new", "Create new document",
        [](es_doc_main_container& d) { d._CM_New(); });
    add(open_, "CM_Open", "open", "Call explorer and load an existing document",
        [](es_doc_main_container& d) { d._CM_Open(); });
    add(save_, "CM_Save", "save", "Save changes", [](es_doc_main_container& d) { d._CM_Save(); });
    add(find_, "CM_Find", "find16", "Search", [](es_doc_main_container& d) { d._CM_Find(); });
    add(properties_, "CM_Properties", "property", "Properties",
        [](es_doc_main_container& d) { d._CM_Properties(); });
    add(reports_, "CM_Reports", "print", "Reports",
        [](es_doc_main_container& d) { d._CM_Reports(); });
    // The subscription comes after the last add, because a notification leads to refresh, which
    // uses all six button pointers without a null test.
    status_ = document_.subscribe(*this);
    refresh();
}

void es_doc_main_container_view::add(QToolButton*& button, const char* name,
                                     std::string_view picture, const char* tip,
                                     void (*command)(es_doc_main_container&)) {
    // The button is a reference to the view's own member, so this assignment is what lets refresh
    // reach the new button later.
    button = make_command_button(name, picture, QString::fromUtf8(tip), this);
    layout_->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, command, name] {
        const work_place::command running(this);
        run_guarded(name, [&] {
            // Both calls share one guarded block: when handing the value over throws, the command
            // is not run on a document that lacks the value.
            if (before_command_) before_command_();
            command(document_);
        });
    });
}

void es_doc_main_container_view::refresh() {
    auto show = [](QToolButton* b, const es_doc_main_container::button& state) {
        b->setVisible(state.visible);
        b->setEnabled(state.enabled);
    };
    show(save_, document_.CM_Save);
    show(properties_, document_.CM_Properties);
    show(new_, document_.CM_New);
    show(find_, document_.CM_Find);
    show(open_, document_.CM_Open);
    show(reports_, document_.CM_Reports);
}

}  // namespace numora::ui

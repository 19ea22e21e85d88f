// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/numora_tutorial_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

#include "_hollin/es_tutorial/ui/es_tutorial_html_view.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

numora_tutorial_view::numora_tutorial_view(const app_context& context, QWidget* parent)
    : es_form_dialog(context, private_session(context), false, parent) {
    setObjectName(QStringLiteral("Tutorial"));
    // A tool window: a low title bar, no place in the task bar, no
    // maximise or minimise button.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(to_qstring(numora_tutorial::caption));
    Help_Item = tutorial_.Get_Step_Page(1);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(command_icon(numora_tutorial::picture).pixmap(48, 48));
    auto* panel = new es_tutorial_html_view(tutorial_, this);
    auto* row = new QHBoxLayout(this);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addWidget(panel, 1);

    tutorial_.Chm = context.help;
}

void numora_tutorial_view::showEvent(QShowEvent* e) {
    es_form_dialog::showEvent(e);
    if (placed_) return;
    placed_ = true;
    move_to_top_edge();
    tutorial_.Init();
}

void numora_tutorial_view::changeEvent(QEvent* e) {
    es_form_dialog::changeEvent(e);
    // The title bar's height is known once the window manager has framed
    // the window: placed again then, so that the title bar is on the screen.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !framed_) {
        framed_ = true;
        move_to_top_edge();
    }
}

void numora_tutorial_view::move_to_top_edge() {
    const QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
    if (!s) return;
    const QRect room = s->availableGeometry();
    const QSize size = sizeHint();
    resize(size);
    move(room.x() + (room.width() - frameGeometry().width()) / 2, room.y());
}

numora_tutorial_view* open_tutorial(const app_context& context, QWidget* parent) {
    numora_tutorial_view* tutorial = nullptr;
    // A tutorial that was closed lingers until it is deleted: never shown again.
    if (parent)
        for (auto* open : parent->findChildren<numora_tutorial_view*>(Qt::FindDirectChildrenOnly))
            if (open->isVisible()) tutorial = open;
    if (!tutorial) tutorial = new numora_tutorial_view(context, parent);
    tutorial->show();
    tutorial->raise();
    tutorial->activateWindow();
    return tutorial;
}

}  // namespace numora::ui

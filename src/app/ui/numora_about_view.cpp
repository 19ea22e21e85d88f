// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/numora_about_view.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "_hollin/es_extended_objects/ui/e_about_container_view.h"
#include "app/numora_about.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

numora_about_view::numora_about_view(const app_context& context, QWidget* parent)
    : es_form_dialog(context, private_session(context), false, parent) {
    setObjectName(QStringLiteral("numora_about"));
    // A dialog of its own over the main window, so not in the task bar;
    // a close button and nothing to maximise or minimise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(to_qstring(numora_about::caption));
    Help_Item = std::string(numora_about::help_topic);

    panel_ = new e_about_container_view(this);
    panel_->set_texts(to_qstring(numora_about::maker),
                      to_qstring(e_about_container::default_bottom_text));
    panel_->setMinimumSize(320, 110);

    auto* description = new QLabel(to_qstring(numora_about::description), this);
    description->setObjectName(QStringLiteral("Description"));
    description->setWordWrap(true);

    auto* figures = new QGridLayout;
    const auto add_figure = [&](int row, std::string_view caption, const std::string& shown,
                                const char* name) {
        figures->addWidget(new QLabel(to_qstring(caption), this), row, 0);
        auto* v = new QLabel(to_qstring(shown), this);
        v->setObjectName(QString::fromLatin1(name));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        figures->addWidget(v, row, 1);
    };
    add_figure(0, numora_about::version_label, about_version(context.registry), "Version");
    add_figure(1, numora_about::build_label, about_build(context.registry), "Build");
    figures->setColumnStretch(1, 1);

    auto* all = new QVBoxLayout(this);
    all->addWidget(panel_);
    all->addWidget(description);
    all->addLayout(figures);
    all->addWidget(link(numora_about::maker_link, "Maker_Link"));
    all->addWidget(link(numora_about::product_link, "Product_Link"));
    // A click anywhere else in the program ends the screen.
    qApp->installEventFilter(this);
}

QLabel* numora_about_view::link(web_page page, const char* name) {
    const QString address = to_qstring(web_page_address(context().registry, page));
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::RichText);
    l->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
    l->setCursor(Qt::PointingHandCursor);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The page goes through the program's own check and the desktop
    // launcher, never straight from the label to the desktop.
    l->setOpenExternalLinks(false);
    connect(l, &QLabel::linkActivated, this,
            [this, page] { (void)open_web_page(context(), page); });
    return l;
}

void numora_about_view::changeEvent(QEvent* e) {
    es_form_dialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        was_active_ = true;
        return;
    }
    if (!was_active_) return;
    // The window below the screen gets the focus back for a moment when the
    // menu that opened the screen closes; a click there ends the screen
    // (eventFilter). Any other window taking the focus, of this program or
    // another, ends it at once, and so does a message box of its own
    // (a link that could not be opened) once it is answered.
    const QWidget* now = QApplication::activeWindow();
    if (now && now == parentWidget()) return;
    if (QApplication::activeModalWidget()) return;
    close();
}

bool numora_about_view::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() != this && !QApplication::activeModalWidget())
        close();
    return es_form_dialog::eventFilter(watched, e);
}

numora_about_view* open_about(const app_context& context, QWidget* parent) {
    auto* about = new numora_about_view(context, parent);
    about->show();
    about->raise();
    about->activateWindow();
    return about;
}

}  // namespace numora::ui

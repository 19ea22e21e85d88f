// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/numora_onstart_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/numora_onstart.h"
#include "app/ui/numora_tutorial_view.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// The buttons take no keyboard focus of their own: the greeting never
// holds the keyboard, whichever button is clicked.
QPushButton* click_only_button(std::string_view caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(to_qstring(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

numora_onstart_form::numora_onstart_form(const app_context& context, QWidget* parent)
    : es_form_dialog(context, private_session(context), false, parent) {
    setObjectName(QStringLiteral("numora_onstart"));
    // A tool window of the main window stays above it; above every other
    // window too, it would hide the About screen and the tutorial it opens.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    Help_Item = std::string(numora_onstart::help_topic);
    // Without a title bar, a line round the window sets it off from the
    // one below.
    setStyleSheet(QStringLiteral("QDialog#numora_onstart { border: 1px solid palette(dark); }"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(command_icon(numora_onstart::picture).pixmap(72, 72));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* product = new QLabel(to_qstring(numora_onstart::product), this);
    product->setObjectName(QStringLiteral("Product"));
    QFont big = product->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.8);
    product->setFont(big);
    auto* description = new QLabel(to_qstring(numora_onstart::description), this);
    description->setObjectName(QStringLiteral("Description"));
    description->setWordWrap(true);
    auto* thanks = new QLabel(to_qstring(numora_onstart::thanks), this);
    thanks->setObjectName(QStringLiteral("Thanks"));

    show_next_ = new QCheckBox(to_qstring(numora_onstart::show_next_caption), this);
    show_next_->setObjectName(QStringLiteral("CK_Show_Next"));
    show_next_->setChecked(true);
    show_next_->setFocusPolicy(Qt::NoFocus);

    auto* tutorial = click_only_button(numora_onstart::tutorial_caption, "CM_Tutorial", this);
    auto* later = click_only_button(numora_onstart::later_caption, "CM_Later", this);
    connect(tutorial, &QPushButton::clicked, this, &numora_onstart_form::read_tutorial);
    connect(later, &QPushButton::clicked, this, &numora_onstart_form::later);

    auto* texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(description);
    texts->addWidget(thanks);
    texts->addStretch();
    texts->addWidget(show_next_);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tutorial);
    buttons->addWidget(later);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    setFixedSize(440, numora_onstart::height);
}

void numora_onstart_form::read_tutorial() {
    if (closed_) return;
    // The tutorial takes the greeting's place; the greeting closes, and
    // writes its check box, once the tutorial has closed.
    hide();
    numora_tutorial_view* tutorial = open_tutorial(context(), parentWidget());
    connect(tutorial, &QObject::destroyed, this, &numora_onstart_form::later);
}

void numora_onstart_form::later() {
    if (closed_) return;
    closed_ = true;
    (void)close_greeting(context().registry, context().messages, show_next_->isChecked());
    close();
}

numora_onstart_form* show_greeting_if_wanted(const app_context& context, QWidget* main_window) {
    if (!greeting_wanted(context.registry)) return nullptr;
    auto* greeting = new numora_onstart_form(context, main_window);
    // In the lower right of the main window, out of the way of the sheet's
    // first lines, where the typing starts.
    const QRect frame = main_window->geometry();
    greeting->move(frame.right() - greeting->width() - 24,
                   frame.bottom() - greeting->height() - 40);
    greeting->show();
    return greeting;
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_tutorial/ui/es_tutorial_html_view.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Builds the tutorial panel's widget, a row of numbered step buttons above a row of move buttons.
// Clicks only call the panel, which must outlive this widget; the panel then notifies
// step_changed, which checks the current step's button, so a move made elsewhere shows here as
// well. The buttons are made before the subscription, and one direct call marks the step the panel
// is already on.
es_tutorial_html_view::es_tutorial_html_view(es_tutorial_html& panel, QWidget* parent)
    : QWidget(parent), panel_(panel), steps_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("es_tutorial_html"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* step_row = new QHBoxLayout;
    step_row->setSpacing(2);
    // Checking one button unchecks the one before, so step_changed need not clear the old step.
    steps_->setExclusive(true);
    for (int n = 1; n <= panel_.step_count(); ++n) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Step%1").arg(n));
        b->setText(QString::number(n));
        b->setCheckable(true);
        b->setMinimumSize(28, 26);
        b->setToolTip(to_qstring(panel_.Get_Step_Page(n)));
        // The step number is the button's id: idClicked passes it to Choose_Step, and step_changed
        // finds the button by it.
        steps_->addButton(b, n);
        step_row->addWidget(b);
    }
    step_row->addStretch();
    column->addLayout(step_row);
    connect(steps_, &QButtonGroup::idClicked, this, [this](int n) { panel_.Choose_Step(n); });

    auto* moves = new QHBoxLayout;
    const auto add_move = [this, moves](const char* name, std::string_view caption,
                                        std::function<void()> step) {
        auto* b = new QPushButton(to_qstring(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog a push button is otherwise an auto default one, which Enter can press.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [step = std::move(step)] { step(); });
        moves->addWidget(b);
    };
    add_move("CM_Go_Top", es_tutorial_html::go_top_caption, [this] { panel_.Go_Top(); });
    add_move("CM_Previous", es_tutorial_html::previous_caption, [this] { panel_.Previous(); });
    add_move("CM_Next", es_tutorial_html::next_caption, [this] { panel_.Next(); });
    add_move("CM_Go_Bottom", es_tutorial_html::go_bottom_caption, [this] { panel_.Go_Bottom(); });
    column->addLayout(moves);

    following_ = panel_.subscribe(*this);
    step_changed(panel_.Steps());
}

void es_tutorial_html_view::step_changed(int step) {
    // A step without a button gives null and is ignored. setChecked does not emit idClicked, so
    // marking the step does not call the panel again.
    if (QAbstractButton* b = steps_->button(step)) b->setChecked(true);
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ui/e_calculator_object_view.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_documents/ui/es_doc_main_container_view.h"
#include "_hollin/es_objects/ui/work_place.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// The keys the closed style box acts on: those that open its list and those
// that go on to another control. Any other key (a letter, an arrow) would
// choose a style that the user never saw in the list.
bool style_box_takes(const QKeyEvent& e) {
    const Qt::KeyboardModifiers modifiers = e.modifiers() & ~Qt::KeypadModifier;
    switch (e.key()) {
        case Qt::Key_F4:
        case Qt::Key_Space:
            return modifiers == Qt::NoModifier;
        case Qt::Key_Down:
            return modifiers == Qt::AltModifier;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

}  // namespace

e_calculator_object_view::e_calculator_object_view(e_calculator_object& document, QWidget* grid,
                                                   QWidget* sheet_buttons, QWidget* parent)
    : QWidget(parent), document_(document), grid_(grid) {
    setObjectName(QStringLiteral("Document"));
    buttons_ = new es_doc_main_container_view(document_, this);
    buttons_->set_before_command([this] { commit_name(); });

    const QString label_tip = QStringLiteral("Double click to change a name");
    name_label_ = new QLabel(QStringLiteral("&Name"), this);
    name_label_->setObjectName(QStringLiteral("Es_label1"));
    name_label_->setToolTip(label_tip);
    name_label_->installEventFilter(this);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Name_"));
    name_->setMaxLength(static_cast<int>(e_calculator_object::name_width));
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setMinimumWidth(90);
    name_->installEventFilter(this);
    name_label_->setBuddy(name_);

    style_label_ = new QLabel(QStringLiteral("St&yle"), this);
    style_label_->setObjectName(QStringLiteral("lbStyle"));
    style_label_->setToolTip(label_tip);
    style_label_->installEventFilter(this);

    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("Cb_Style"));
    style_->setAccessibleName(QStringLiteral("Style"));
    style_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    style_->setFocusPolicy(Qt::StrongFocus);
    style_label_->setBuddy(style_);
    style_->installEventFilter(this);
    // Only a choice from the open list (a click, or Return) changes the
    // style; the closed box ignores the keys that would pick one.
    connect(style_, &QComboBox::activated, this, [this](int index) {
        const work_place::command running(this);
        run_guarded("Cb_Style", [&] {
            commit_name();
            document_.choose_style(index + 1);
        });
    });

    // The office buttons run as the menu's WORD and EXCEL do; the keyboard
    // goes back to the sheet afterwards (work_place).
    auto office_button = [this](const char* name, std::string_view picture, const char* tip,
                                std::function<void()> run) {
        QToolButton* b = make_command_button(name, picture, QString::fromUtf8(tip), this);
        connect(b, &QToolButton::clicked, this, [this, name, run = std::move(run)] {
            const work_place::command running(this);
            run_guarded(name, [&] {
                if (before_command_)
                    before_command_();
                else
                    commit_name();
                run();
            });
        });
        return b;
    };
    word_ = office_button("CM_Word", "word", "Export to MS Word",
                          [this] { (void)document_.Export_Word(); });
    excel_ = office_button("CM_Excel", "excel18", "Export to MS Excel",
                           [this] { (void)document_.Export_Excel(); });

    close_ = make_command_button("CM_Close", "close", QStringLiteral("Close calculator"), this);
    connect(close_, &QToolButton::clicked, this, [this] {
        const work_place::command running(this);
        run_guarded("CM_Close", [&] {
            if (commit_name()) document_.CM_Close_Click();
        });
    });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    top->addWidget(buttons_);
    top->addWidget(word_);
    top->addWidget(excel_);
    top->addSpacing(4);
    top->addWidget(name_label_);
    top->addWidget(name_, 1);
    top->addWidget(style_label_);
    top->addWidget(style_);
    top->addWidget(close_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 5);
    column->setSpacing(5);
    column->addLayout(top);
    grid_->setParent(this);
    column->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    if (sheet_buttons) {
        sheet_buttons->setParent(this);
        row->addWidget(sheet_buttons);
    }
    row->addStretch(1);
    // The document's picture, a decoration in the corner.
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("tm4"));
    picture->setPixmap(command_icon("tm4").pixmap(24, 24));
    row->addWidget(picture);
    column->addLayout(row);

    status_ = document_.subscribe(*this);
    refresh();
}

void e_calculator_object_view::refresh() {
    // While the box is being edited, what the user typed stays; a value the
    // document put in (a new or a loaded calculation) replaces one that was
    // handed over already.
    const QString value = to_qstring(document_.Name_.Value);
    if (name_->text() != value && (!editing_name_ || name_->text() == handed_over_)) {
        name_->setText(value);
        handed_over_ = value;
    }
    name_->setEnabled(document_.Name_.Enabled);
    const QSignalBlocker block(style_);
    QStringList styles;
    for (const std::string& s : document_.Cb_Style_List) styles.push_back(to_qstring(s));
    bool same = style_->count() == styles.size();
    for (int i = 0; same && i < styles.size(); ++i) same = style_->itemText(i) == styles[i];
    if (!same) {
        style_->clear();
        style_->addItems(styles);
    }
    style_->setCurrentIndex(document_.Cb_Style - 1);
    close_->setVisible(document_.CM_Close.visible);
}

void e_calculator_object_view::set_before_command(std::function<void()> f) {
    buttons_->set_before_command(f);
    before_command_ = std::move(f);
}

bool e_calculator_object_view::commit_name() {
    // Nothing typed since the value was handed over: the document's value
    // stands, even when it has changed since (a new calculation).
    if (!editing_name_ || name_->text() == handed_over_) return true;
    document_.Name_.Value = to_std_string(name_->text());
    const bool ok = document_.Name_.LostFocus();
    if (!ok) {
        name_->setText(to_qstring(document_.Name_.Value));
        work_place::focus_on_purpose(name_);
        return false;
    }
    name_->setText(to_qstring(document_.Name_.Value));
    handed_over_ = name_->text();
    document_.Name_.GotFocus();  // still in the box: this value is the one to compare with next
    return true;
}

void e_calculator_object_view::name_left() {
    if (!editing_name_) return;
    if (name_->text() == handed_over_) {
        editing_name_ = false;
        document_.name_box_left();
        refresh();
        return;
    }
    document_.Name_.Value = to_std_string(name_->text());
    const bool ok = document_.Name_.LostFocus();
    name_->setText(to_qstring(document_.Name_.Value));
    if (!ok) {
        // The focus stays in the box: it comes back once the focus change
        // that is under way is over.
        QTimer::singleShot(0, name_, [box = name_] { work_place::focus_on_purpose(box); });
        return;
    }
    editing_name_ = false;
    handed_over_ = name_->text();
    document_.name_box_left();
    refresh();
}

bool e_calculator_object_view::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_) {
        if (event->type() == QEvent::FocusIn && !editing_name_) {
            editing_name_ = true;
            handed_over_ = name_->text();
            document_.Name_.Value = to_std_string(name_->text());
            document_.Name_.GotFocus();
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            run_guarded("Name_", [&] { name_left(); });
        }
    } else if (watched == style_) {
        if (event->type() == QEvent::Wheel) return true;
        if (event->type() == QEvent::KeyPress && !style_box_takes(*static_cast<QKeyEvent*>(event)))
            return true;
    } else if ((watched == name_label_ || watched == style_label_) &&
               event->type() == QEvent::MouseButtonDblClick) {
        run_guarded("Es_label1", [&] { document_.name_label_double_click(); });
        refresh();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace numora::ui

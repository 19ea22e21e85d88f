// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/pub_set.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/help.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Shows a modal dialog for choosing the data folder. The browse button runs the picker and hands
// its answer to settings_, and Set closes the dialog only when settings_.set() succeeds. The
// dialog keeps no path of its own: the read-only box repeats settings_.Path(), so show_path() has
// to run after each change. Both actions run inside run_guarded(), while Cancel goes straight to
// reject().
QPushButton* picture_button(QWidget* parent, const char* name, const QString& caption,
                            const char* icon) {
    auto* b = new QPushButton(command_icon(icon), caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and the focused one would then
    // take the Enter key from the default button Set.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

std::optional<std::string> pick_data_folder(QWidget* parent, const std::string& start) {
    QFileDialog picker(parent, to_qstring(es_app_local_settings::folder_label), to_qstring(start));
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly, true);
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setLabelText(QFileDialog::FileName, to_qstring(es_app_local_settings::picker_text));
    // A cancelled picker and an accepted one without a selection give the same empty result.
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return std::nullopt;
    return to_std_string(picker.selectedFiles().constFirst());
}

pub_set::pub_set(const app_context& context, QWidget* parent)
    : QDialog(parent), context_(context), settings_(context.registry, context.messages) {
    setObjectName(QStringLiteral("Pub_Set"));
    setWindowTitle(to_qstring(es_app_local_settings::dialog_caption));
    setModal(true);

    auto* label = new QLabel(to_qstring(es_app_local_settings::folder_label), this);
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("Path"));
    path_->setReadOnly(true);
    path_->setMinimumWidth(380);
    show_path();
    label->setBuddy(path_);

    auto* browse = picture_button(this, "CM_Choose_Path", QStringLiteral("..."), "folder");
    browse->setToolTip(QStringLiteral("Choose the folder"));
    auto* set_button = picture_button(this, "CM_Set", QStringLiteral("Set"), "ok");
    set_button->setDefault(true);
    auto* cancel = picture_button(this, "CM_Cancel", QStringLiteral("Cancel"), "cancel");

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(path_, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(set_button);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(14);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(browse, &QPushButton::clicked, this,
            [this] { run_guarded("pub_set.choose_folder", [&] { choose_folder(); }); });
    connect(set_button, &QPushButton::clicked, this,
            [this] { run_guarded("pub_set.set", [&] { set(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(path_, browse);
    setTabOrder(browse, set_button);
    setTabOrder(set_button, cancel);
    // The path box is read-only, so the keyboard starts on the button that can change it.
    browse->setFocus();
}

// Only F1 without modifiers opens the help. Other keys go on to QDialog, which needs them for
// Enter and Escape.
void pub_set::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        E_Help(context_, {});
        return;
    }
    QDialog::keyPressEvent(event);
}

// The answer is passed on even when the user cancelled, as an empty optional; the box then shows
// whatever Path() holds afterwards.
void pub_set::choose_folder() {
    settings_.folder_chosen(picker_(this, settings_.Path()));
    show_path();
}

void pub_set::show_path() {
    const QString path = to_qstring(settings_.Path());
    path_->setText(path);
    path_->setToolTip(path);  // a long path does not fit the box
    // setText() leaves the cursor at the end, which would scroll a long path so that its beginning
    // is out of sight.
    path_->setCursorPosition(0);
}

// On false the dialog stays open, and the user can choose again or cancel.
void pub_set::set() {
    if (settings_.set()) accept();
}

void Change_Data_Directory(const app_context& context, QWidget* parent) {
    // exec() returns only when the dialog has closed, so it can live on the stack.
    pub_set dialog(context, parent);
    dialog.exec();
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ui/e_calc_properties_view.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_extended_objects/ui/es_link_view.h"
#include "platform/desktop/ui/date_formats.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Shows a calculation's properties in a modal dialog and hands each edit to the properties object,
// which decides what is kept; refresh then copies the resulting values and button states back into
// the controls. Lookups and option buttons report at once, while the date and the code are handed
// over when their box is left or, through commit_edits, before Close and Save. After a button's
// command the dialog ends only when the properties object no longer counts as visible. Two flags
// guard this traffic: editing_code_ keeps refresh away from a code being typed, and showing_
// silences the date box outside show_modal.
QGroupBox* option_group(const char* name, const char* title, const char* const (&options)[3],
                        QButtonGroup*& group, QWidget* parent) {
    auto* box = new QGroupBox(to_qstring(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(to_qstring(options[i]), box);
        b->setObjectName(QString::fromLatin1(name) + QString::number(i + 1));
        // The ids start at 1 so that they equal the stored option numbers: a click on "Report"
        // passes 2 to choose_plan, and refresh finds the same button again with button(2).
        group->addButton(b, i + 1);
        layout->addWidget(b);
    }
    return box;
}

}  // namespace

e_calc_properties_view::e_calc_properties_view(const app_context& context,
                                               std::shared_ptr<es_data_session> caller_session,
                                               e_calc_properties& properties, QWidget* parent)
    : e_dialog_form(context, std::move(caller_session), parent), properties_(properties) {
    // Hidden between uses, released with the main window.
    release_on_close_ = false;
    setObjectName(QStringLiteral("e_calc_properties"));
    setWindowTitle(to_qstring(std::string(e_calc_properties::caption)));
    setWindowIcon(command_icon("property"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Help_Item = std::string(e_calc_properties::help_topic);

    theme_ = new es_link_view(*this, this);
    theme_->setObjectName(QStringLiteral("Theme"));
    theme_->set_label(QStringLiteral("Theme"));
    theme_->link().Child_Table = tables::themes;
    theme_->link().Select_caption = "Select a theme";
    theme_->link().In_Document = true;
    group_ = new es_link_view(*this, this);
    group_->setObjectName(QStringLiteral("Group"));
    group_->set_label(QStringLiteral("Group"));
    group_->link().Child_Table = tables::groups;
    group_->link().Select_caption = "Select a group";

    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("Date"));
    date_->setDisplayFormat(date_box_format);
    date_->setCalendarPopup(true);
    date_->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    // Qt sends editingFinished on Enter and when the box loses the focus. Outside show_modal,
    // where showing_ is false, nothing is handed over. A refusal needs no handling here, because
    // commit_edits puts the controls right itself.
    connect(date_, &QDateEdit::editingFinished, this, [this] {
        if (showing_) commit_edits();
    });

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("Code"));
    code_->setMaxLength(e_calc_properties::code_width);
    code_->setFont(theme_->code_box()->font());
    // The focus events of the box pass through eventFilter, which starts and ends the editing of
    // the code.
    code_->installEventFilter(this);

    static const char* const plan_options[3] = {"Plan", "Report", "Other"};
    static const char* const income_options[3] = {"Income", "Expenses", "Other"};
    QGroupBox* plan_box = option_group("Plan_Report", "Plan or report", plan_options, plan_, this);
    QGroupBox* income_box =
        option_group("Inc_Exp", "Income or expenses", income_options, income_, this);
    // idClicked comes from the user's clicks and not from setChecked, so the refresh that follows
    // cannot set off another choice. It runs after the guarded call and shows whatever value the
    // properties hold by then.
    connect(plan_, &QButtonGroup::idClicked, this, [this](int id) {
        run_guarded("Plan_Report", [&] { properties_.choose_plan(id); });
        refresh();
    });
    connect(income_, &QButtonGroup::idClicked, this, [this](int id) {
        run_guarded("Inc_Exp", [&] { properties_.choose_income(id); });
        refresh();
    });

    // The labels of the lookups, the date and the code line up.
    auto* date_label = new QLabel(QStringLiteral("&Date"), this);
    date_label->setBuddy(date_);
    auto* code_label = new QLabel(QStringLiteral("C&ode"), this);
    code_label->setBuddy(code_);
    // The widest of the three labels sets the minimum for all of them: hints of 42, 40 and 30 give
    // 42 each. The code label stands in the middle of its row, so it is not measured.
    int label_width = 0;
    for (QLabel* l :
         {static_cast<QLabel*>(theme_->label()), static_cast<QLabel*>(group_->label()), date_label})
        label_width = std::max(label_width, l->sizeHint().width());
    for (QLabel* l :
         {static_cast<QLabel*>(theme_->label()), static_cast<QLabel*>(group_->label()), date_label})
        l->setMinimumWidth(label_width);

    auto* date_code = new QHBoxLayout;
    date_code->setSpacing(4);
    date_code->addWidget(date_label);
    date_code->addWidget(date_);
    date_code->addSpacing(16);
    date_code->addWidget(code_label);
    date_code->addWidget(code_);
    date_code->addStretch(1);

    auto* options = new QHBoxLayout;
    options->addWidget(plan_box, 1);
    options->addWidget(income_box, 1);

    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("CM_Close"));
    close_->setIcon(command_icon("ok"));
    save_ = new QPushButton(QStringLiteral("Save calculation"), this);
    save_->setObjectName(QStringLiteral("CM_Save"));
    save_->setIcon(command_icon("save"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CM_Cancel"));
    cancel_->setIcon(command_icon("cancel"));
    connect(close_, &QPushButton::clicked, this, [this] {
        run_guarded("CM_Close", [&] {
            // A refused code or date stops the command before it starts. The properties then stay
            // as they were, and done_if_hidden decides from them whether the dialog remains.
            if (commit_edits()) properties_.CM_Close();
        });
        done_if_hidden();
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        run_guarded("CM_Save", [&] {
            if (commit_edits()) properties_.CM_Save();
        });
        done_if_hidden();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Cancel does not go through commit_edits, so a code or date that would be refused cannot
        // block this command.
        run_guarded("CM_Cancel", [&] { properties_.CM_Cancel(); });
        done_if_hidden();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);

    auto* page = new QVBoxLayout(this);
    page->setSpacing(8);
    page->addWidget(theme_);
    page->addWidget(group_);
    page->addLayout(date_code);
    page->addLayout(options);
    page->addStretch(1);
    page->addLayout(buttons);
    setMinimumWidth(460);
    // Comes last because refresh writes to controls made throughout the constructor.
    refresh();
}

e_calc_properties_view::~e_calc_properties_view() = default;

void e_calc_properties_view::refresh() {
    const calc_properties p = properties_.values();
    auto show_link = [](es_link_view* v, const std::string& ident) {
        // The lookup is repeated only for another identifier or while no code is known, so a
        // refresh with unchanged values does not search again. A link whose code stays empty is
        // searched at every refresh.
        if (v->link().Value != ident || v->link().Code.empty()) {
            v->link().Value = ident;
            v->link().Locate_Properties();
        }
        v->show_state();
    };
    show_link(theme_, p.THEME);
    show_link(group_, p.GROUP);
    // A number without a button gives null and leaves the earlier choice standing: 2 checks the
    // second button, 0 changes nothing. The same holds for the income group.
    if (auto* b = plan_->button(p.PLAN)) b->setChecked(true);
    if (auto* b = income_->button(p.INCOME)) b->setChecked(true);
    // Without a date the box goes on showing what it had.
    if (p.DATE) date_->setDate(QDate(p.DATE->year, p.DATE->month, p.DATE->day));
    // While the code is being edited the typed text stays; writing the stored value here would
    // wipe it out in the middle of typing.
    if (!editing_code_) code_->setText(to_qstring(properties_.Code.Value));
    close_->setVisible(properties_.close_shown());
    save_->setVisible(properties_.save_shown());
    cancel_->setVisible(properties_.cancel_shown());
    // Enter presses the default button of a dialog, so the default follows the buttons that the
    // current state shows.
    save_->setDefault(properties_.save_shown());
    close_->setDefault(properties_.close_shown());
}

void e_calc_properties_view::change_event() {
    run_guarded("Change_Event", [&] {
        // Either lookup may have reported, so both values are passed on; the one that did not
        // change is simply handed over again.
        properties_.choose_theme(theme_->link().Value);
        properties_.choose_group(group_->link().Value);
    });
}

bool e_calc_properties_view::commit_edits() {
    // The code box counts as edited also when it never had the focus (text
    // put in by a paste or a click that did not activate the window).
    const std::string typed = to_std_string(code_->text());
    if (editing_code_ || typed != properties_.Code.Value) {
        // A code that never had the focus has not been through GotFocus yet. It is called before
        // the typed text goes in, so the field starts from its old value: with "A1" stored and
        // "B2" pasted, GotFocus sees "A1" and LostFocus judges "B2".
        if (!editing_code_) properties_.Code.GotFocus();
        properties_.Code.Value = typed;
        if (!properties_.Code.LostFocus()) {
            // The box takes back whatever LostFocus left in the field and gets the focus. The date
            // is not handed over in this case.
            code_->setText(to_qstring(properties_.Code.Value));
            code_->setFocus(Qt::OtherFocusReason);
            return false;
        }
        code_->setText(to_qstring(properties_.Code.Value));
        // The focus is still in the box, so a new round of editing begins from the accepted value.
        if (editing_code_) properties_.Code.GotFocus();
    }
    const QDate d = date_->date();
    // The date goes over at every call, changed or not. When it is refused, refresh puts the
    // stored date back, but a code accepted just above stays accepted.
    if (!properties_.leave_date(civil_date{d.year(), d.month(), d.day()})) {
        refresh();
        return false;
    }
    return true;
}

bool e_calc_properties_view::eventFilter(QObject* watched, QEvent* event) {
    if (watched == code_) {
        // After a refusal the focus returns with editing_code_ still true. The test then keeps
        // GotFocus from being called a second time for the same edit.
        if (event->type() == QEvent::FocusIn && !editing_code_) {
            editing_code_ = true;
            properties_.Code.Value = to_std_string(code_->text());
            properties_.Code.GotFocus();
        } else if (event->type() == QEvent::FocusOut && editing_code_ &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            // Reached only when the focus really moves on. Opening a context menu or switching to
            // another window does not count as leaving the box, so the edit goes on afterwards.
            run_guarded("Code", [&] {
                properties_.Code.Value = to_std_string(code_->text());
                const bool ok = properties_.Code.LostFocus();
                code_->setText(to_qstring(properties_.Code.Value));
                if (ok) {
                    editing_code_ = false;
                } else {
                    // The focus change is still under way, so the box asks for the focus back once
                    // the event loop runs again. With the box as the timer's context, the call is
                    // dropped if the box is destroyed first.
                    QTimer::singleShot(0, code_,
                                       [box = code_] { box->setFocus(Qt::OtherFocusReason); });
                }
            });
        }
    }
    return e_dialog_form::eventFilter(watched, event);
}

void e_calc_properties_view::show_modal(QWidget* window) {
    // The values and the size must be settled first, since the centring below uses the dialog's
    // width and height.
    refresh();
    adjustSize();
    if (window) {
        const QRect w = window->frameGeometry();
        const form_rect r =
            centred_over({0, 0, width(), height()}, {w.x(), w.y(), w.width(), w.height()});
        move(r.left, r.top);
    }
    showing_ = true;
    exec();
    showing_ = false;
    // The dialog can be closed while the code is still being edited or was refused. A flag left
    // true would make the next refresh keep the old text and the next focus go unnoticed.
    editing_code_ = false;
}

void e_calc_properties_view::done_if_hidden() {
    if (properties_.visible()) {
        refresh();
        return;
    }
    // The result is the same whichever button was pressed; show_modal does not look at it.
    done(QDialog::Accepted);
}

void e_calc_properties_view::closeEvent(QCloseEvent* event) {
    // Qt's own handling of a close event calls reject, so close_box may run twice for one closing.
    properties_.close_box();
    e_dialog_form::closeEvent(event);
}

void e_calc_properties_view::reject() {
    // Esc and the close box only hide the dialog; nothing is stored.
    properties_.close_box();
    e_dialog_form::reject();
}

}  // namespace numora::ui

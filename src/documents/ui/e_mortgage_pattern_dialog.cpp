// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ui/e_mortgage_pattern_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "_hollin/HollinProc/ui/error_handler.h"
#include "platform/desktop/prompter.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// The help page of the dialog is named after its caption.
constexpr std::string_view help_topic = mortgage_dialog_caption;

// Makes one field for a figure. The validator matches the pattern against the whole text, so a key
// that could not lead to a match is refused while typing. The box owns its validator and the
// parent owns the box.
QLineEdit* figure_box(const char* name, const QString& pattern, int max_length, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(max_length);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 24);
    return box;
}

}  // namespace

// The session goes on to the base class. The widgets are children of the dialog, so Qt deletes
// them with it, and figures_ stays empty until generate() succeeds.
e_mortgage_pattern_dialog::e_mortgage_pattern_dialog(
    const app_context& context, std::shared_ptr<es_data_session> caller_session,
    const mortgage_figures& start, QWidget* parent)
    : e_dialog_form(context, std::move(caller_session), parent) {
    setObjectName(QStringLiteral("e_mortgage_pattern_dialog"));
    setWindowTitle(to_qstring(mortgage_dialog_caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Help_Item = std::string(help_topic);

    // What the fields admit: up to 3 digits, and one decimal in the two
    // figures that may have one.
    years_ = figure_box("Years_Total", QStringLiteral("\\d{0,3}"), 3, this);
    // Five characters hold the longest text the pattern admits, such as "100.5". The pattern also
    // lets an empty text, "7." or a lone "." stand, since typing passes through them.
    fixed_ = figure_box("Fixed_Years", QStringLiteral("\\d{0,3}(\\.\\d?)?"), 5, this);
    adjusted_ = figure_box("Adjusted_Years", QStringLiteral("\\d{0,3}(\\.\\d?)?"), 5, this);
    years_->setText(QString::number(start.years));
    fixed_->setText(to_qstring(tenths_text(start.fixed_tenths)));
    adjusted_->setText(to_qstring(tenths_text(start.adjusted_tenths)));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    // The "&" in a caption marks its Alt key, which reaches the box only because the label has it
    // as buddy. The hint is disabled just to be drawn greyed.
    auto add_row = [&](int row, const char* caption, QLineEdit* box, const char* hint) {
        auto* label = new QLabel(to_qstring(caption), this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        auto* h = new QLabel(to_qstring(hint), this);
        h->setEnabled(false);
        grid->addWidget(h, row, 2);
    };
    add_row(0, "&Years total", years_, "(30, 15, ...)");
    add_row(1, "&Fixed rate (first) years", fixed_, "(10, 7, 7,  ...)");
    add_row(2, "&Adjusted rate period years", adjusted_, "(1, 2, 3,  ...)");
    grid->setColumnStretch(2, 1);

    generate_ = new QPushButton(QStringLiteral("&Generate pattern"), this);
    generate_->setObjectName(QStringLiteral("CM_Generate"));
    generate_->setIcon(command_icon("ok"));
    // As the default button, it is pressed by Return in a field.
    generate_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CM_Cancel"));
    cancel_->setIcon(command_icon("cancel"));
    connect(generate_, &QPushButton::clicked, this,
            [this] { run_guarded("Generate pattern", [&] { generate(); }); });
    // Cancel leaves without touching figures_, which therefore stays empty.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(generate_);
    buttons->addWidget(cancel_);

    auto* page = new QVBoxLayout(this);
    page->setSpacing(12);
    page->addLayout(grid);
    page->addStretch(1);
    page->addLayout(buttons);
    setMinimumWidth(420);
    // The first field starts selected, so typing replaces the start value.
    years_->setFocus(Qt::OtherFocusReason);
    years_->selectAll();
}

// The return after the switch covers a value that is none of the enumerators, so the caller gets a
// box and not a null pointer.
QLineEdit* e_mortgage_pattern_dialog::field(mortgage_field f) const {
    switch (f) {
        case mortgage_field::years:
            return years_;
        case mortgage_field::fixed:
            return fixed_;
        case mortgage_field::adjusted:
            return adjusted_;
    }
    return years_;
}

void e_mortgage_pattern_dialog::generate() {
    // The validators admit nothing that these cannot read.
    mortgage_figures f;
    // A text that gives no figure counts as 0, and the check below judges it like a typed 0.
    f.years = parse_years_total(to_std_string(years_->text())).value_or(0);
    f.fixed_tenths = parse_tenths(to_std_string(fixed_->text())).value_or(0);
    f.adjusted_tenths = parse_tenths(to_std_string(adjusted_->text())).value_or(0);
    // An empty result means the figures passed. On a refusal the warning comes first and the focus
    // moves after it; returning without accept() keeps the dialog open and figures_ unchanged.
    if (const auto refused = check_mortgage_figures(f)) {
        context().messages.warning(refused->text, mortgage_refusal::title);
        QLineEdit* box = field(refused->field);
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return;
    }
    // The figures are stored before accept() ends the modal loop, because ask_mortgage_figures
    // reads them as soon as Show_Modal returns.
    figures_ = f;
    RetValue = value::of_logical(true);
    accept();
}

// The dialog lives on the stack and figures() refers to its member; returning by value copies the
// figures before the dialog is destroyed.
std::optional<mortgage_figures> ask_mortgage_figures(
    const app_context& context, std::shared_ptr<es_data_session> caller_session, QWidget* parent,
    const mortgage_figures& start) {
    e_mortgage_pattern_dialog dialog(context, std::move(caller_session), start, parent);
    dialog.Show_Modal();
    return dialog.figures();
}

}  // namespace numora::ui

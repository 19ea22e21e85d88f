// SPDX-License-Identifier: GPL-3.0-or-later
#include "calories/ui/numora_weight_calc_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "_hollin/HollinProc/hollin_proc.h"
#include "_hollin/es_objects/ui/es_controls.h"
#include "calories/ui/calorie_dialogs.h"
#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Shows the weight calculator as a modal dialog over a numora_weight_calc core, which keeps the
// values and supplies the result. The two input fields hand their text to the core through leave
// and are rewritten from it, and a change of row sets the core's current unit; after either,
// show_result reads the result again. ok takes both fields once more before it stores the outcome,
// which show_weight_calculator returns to its caller.
QString number_text(double v) {
    return to_qstring(numora_weight_calc::field_text(v));
}

// Makes a right-aligned number field. Every part of the validator's pattern is optional, so an
// empty field is acceptable too and can still be left. Point and comma both pass as the separator.
QLineEdit* number_field(QWidget* parent, const char* name) {
    auto* f = new es_textbox(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAlignment(Qt::AlignRight);
    // Up to 7 digits before the point and 2 after it.
    f->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\s*\\d{0,7}([.,]\\d{0,2})?\\s*$")), f));
    // Seven digits, a separator and two decimals make 10 characters, which leaves two for the
    // spaces the pattern allows.
    f->setMaxLength(12);
    return f;
}

}  // namespace

numora_weight_calc_view::numora_weight_calc_view(const weight_calc_request& request,
                                                 QWidget* parent)
    : QDialog(parent), core_(request) {
    setObjectName(QStringLiteral("Numora_Weight_Calc"));
    setWindowTitle(to_qstring(numora_weight_calc::caption));
    // No minimise and no maximise button.
    // Its callers stay above the other windows, and so does it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(true);

    food_name_ = new QLabel(to_qstring(core_.food_name()), this);
    food_name_->setObjectName(QStringLiteral("Food_Name"));
    food_name_->setWordWrap(true);
    QFont bold = food_name_->font();
    bold.setBold(true);
    food_name_->setFont(bold);

    units_ = new QTableWidget(static_cast<int>(core_.units().size()), 2, this);
    units_->setObjectName(QStringLiteral("Units"));
    units_->setHorizontalHeaderLabels({QStringLiteral("Units"), QStringLiteral("Weight")});
    units_->verticalHeader()->hide();
    units_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    units_->setSelectionBehavior(QAbstractItemView::SelectRows);
    units_->setSelectionMode(QAbstractItemView::SingleSelection);
    units_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Tab goes on to the next control instead of moving from cell to cell.
    units_->setTabKeyNavigation(false);
    for (std::size_t i = 0; i < core_.units().size(); ++i) {
        const food_unit& u = core_.units()[i];
        auto* name = new QTableWidgetItem(to_qstring(u.UNITS));
        char text[64];
        // Seven decimals are written first, so 28.35 becomes "28.3500000" before E_TruncZero gets
        // it. snprintf keeps within the buffer whatever the size of the number.
        std::snprintf(text, sizeof text, "%.7f", u.WEIGHT);
        auto* weight = new QTableWidgetItem(to_qstring(E_TruncZero(text)));
        weight->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        units_->setItem(static_cast<int>(i), 0, name);
        units_->setItem(static_cast<int>(i), 1, weight);
    }
    // The row is set before the signal is connected: the slot calls show_result, which needs
    // result_, and that field is made further down.
    if (auto row = core_.current_unit()) units_->setCurrentCell(static_cast<int>(*row), 0);
    connect(units_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Qt reports row -1 when there is no current cell; the core then gets no unit.
        core_.set_current_unit(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt);
        show_result();
    });

    quantity_ = number_field(this, "Units_Quantity");
    dish_weight_ = number_field(this, "Dish_Weight");
    result_ = number_field(this, "Food_Weight");
    result_->setReadOnly(true);
    // A result, not a field to type into.
    QPalette shown = result_->palette();
    shown.setColor(QPalette::Base, shown.color(QPalette::Window));
    result_->setPalette(shown);
    result_->setFocusPolicy(Qt::NoFocus);
    // Lifts the limit of 12 set by number_field. setText cuts text to the maximum length, so a
    // long result would lose its last digits.
    result_->setMaxLength(32767);
    // setText does not emit editingFinished, so filling the fields does not send the values back
    // to the core.
    quantity_->setText(number_text(core_.quantity()));
    dish_weight_->setText(number_text(core_.dish_weight()));
    for (QLineEdit* f : {quantity_, dish_weight_}) {
        connect(f, &QLineEdit::editingFinished, this, [this, f] { leave(f); });
        f->installEventFilter(this);
    }

    auto* ok = new es_commandbutton(tr("&Ok"), this);
    ok->setObjectName(QStringLiteral("CM_Ok"));
    ok->setIcon(command_icon("ok"));
    ok->setDefault(true);
    auto* cancel = new es_commandbutton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CM_Cancel"));
    cancel->setIcon(command_icon("cancel"));
    connect(ok, &QPushButton::clicked, this, &numora_weight_calc_view::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    // Adds a caption and its field to the grid, with "g" in the third column when grams is true.
    // The buddy lets the caption's shortcut reach the field.
    auto add_row = [&](int row, const QString& caption, QLineEdit* field, bool grams) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        if (grams) fields->addWidget(new QLabel(QStringLiteral("g"), this), row, 2);
    };
    add_row(0, tr("Units &quantity"), quantity_, false);
    add_row(1, tr("&Dish weight"), dish_weight_, true);
    add_row(2, tr("Food weight in 100g dish"), result_, true);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(food_name_);
    layout->addWidget(units_, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(360, 360);
    show_result();
    units_->setFocus(Qt::OtherFocusReason);
}

// Hands one field to the core and shows what the core then holds. Text that parse_field cannot
// read counts as 0. Calling it again for the same field is expected: Enter, loss of focus and ok
// all lead here.
void numora_weight_calc_view::leave(QLineEdit* field) {
    const auto v = numora_weight_calc::parse_field(to_std_string(field->text()));
    const double value = v.value_or(0);
    if (field == quantity_)
        core_.leave_quantity(value);
    else
        core_.leave_dish_weight(value);
    // The text comes from the core, not from what was typed, so the field shows the value the
    // result is worked out from.
    field->setText(number_text(field == quantity_ ? core_.quantity() : core_.dish_weight()));
    show_result();
}

void numora_weight_calc_view::show_result() {
    result_->setText(number_text(core_.result()));
}

bool numora_weight_calc_view::eventFilter(QObject* watched, QEvent* e) {
    // Enter in a number field takes its value and goes on to the next
    // control, as Tab does; "Ok" stays a click away.
    if ((watched == quantity_ || watched == dish_weight_) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            leave(static_cast<QLineEdit*>(watched));
            // The value is taken before the focus moves, so the result is already up to date when
            // the next control gets the keyboard.
            focusNextChild();
            // Returning true stops the key here; passed on, it would reach the dialog and press
            // the default button "Ok".
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void numora_weight_calc_view::ok() {
    // "Ok" by its shortcut leaves the focus in a field that was not left.
    leave(quantity_);
    leave(dish_weight_);
    // The outcome is stored after both fields are taken and before accept ends exec, since the
    // caller reads it as soon as exec returns.
    outcome_ = core_.ok();
    accept();
}

weight_calc_result show_weight_calculator(QWidget* parent, const weight_calc_request& request) {
    numora_weight_calc_view view(request, parent);
    // "Cancel", Escape and the window's close button all end as a rejection, so outcome_ is read
    // only after ok has set it.
    if (view.exec() != QDialog::Accepted) return numora_weight_calc::cancel();
    return view.outcome();
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the foods list, the dishes manager and the weight calculator
// until their own windows arrive: plain lists over the tables and a number
// box, enough to put foods and dishes into a meal by hand. This file goes
// when the real windows are merged.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/es_pform.h"
#include "_hollin/es_objects/es_data_session.h"
#include "calories/ui/calorie_dialogs.h"
#include "platform/desktop/ui/qt_text.h"
#include "platform/text.h"

namespace numora::ui {

namespace {

// The records of a table in physical order: rowid and "code  name".
struct listed {
    // Kept beside the text because the list widget holds only texts; the chosen row's index leads
    // back to the record.
    std::int64_t rowid;
    QString text;
};

// Sorted by NAME, with the trimmed name as the text. An alias that cannot be used, a missing
// database and a failed fetch all give an empty list, so the dialog still opens, only without
// rows.
std::vector<listed> list_of(es_data_session& session, std::string_view alias) {
    std::vector<listed> out;
    if (!E_Use(session, alias)) return out;
    tablestore::database* db = session.database_of(alias);
    if (!db) return out;
    auto rows = db->fetch(tablestore::query(session.table_of(alias)).with_rowid().order_by("NAME"));
    if (!rows) return out;
    for (const tablestore::row& r : rows.value())
        out.push_back({r.rowid(), to_qstring(trimmed(r.text("NAME")))});
    return out;
}

// A modal list with the buttons given; the row chosen, or -1.
struct list_dialog {
    // Must stay the first member: the list and the buttons are created with it as their parent,
    // and members are initialised in the order of their declaration. As the parent it also deletes
    // them.
    QDialog dialog;
    QListWidget* list;
    QDialogButtonBox* buttons;

    list_dialog(QWidget* parent, const QString& caption, const std::vector<listed>& rows)
        : dialog(parent), list(new QListWidget(&dialog)), buttons(new QDialogButtonBox(&dialog)) {
        dialog.setWindowTitle(caption);
        dialog.resize(360, 420);
        for (const listed& r : rows) list->addItem(r.text);
        // With a row current from the start, "Ok" has a choice at once. In an empty list the
        // current row stays -1.
        if (!rows.empty()) list->setCurrentRow(0);
        auto* column = new QVBoxLayout(&dialog);
        column->addWidget(list);
        column->addWidget(buttons);
        // Activating an item, with Enter for instance, closes the dialog just as "Ok" does.
        QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    }
};

// Moves the current record of the session's open table. An alias that is not open is passed over.
void stand_on(es_data_session& session, std::string_view alias, std::int64_t rowid) {
    if (es_data_session::open_table* t = session.find_alias(alias)) t->current = rowid;
}

}  // namespace

// True says that the window was shown, not that a dish was chosen: "Cancel" returns true as well,
// without calling the receiver.
bool show_dishes(const app_context&, std::shared_ptr<es_data_session> session, QWidget* parent,
                 dish_receiver& receiver) {
    if (!session) return false;
    const std::vector<listed> rows = list_of(*session, tables::numora_dishes);
    list_dialog d(parent, QStringLiteral("Dishes"), rows);
    d.buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button with ActionRole sends neither accepted nor rejected from the button box, so it
    // needs a connection of its own.
    QPushButton* empty =
        d.buttons->addButton(QStringLiteral("Empty"), QDialogButtonBox::ActionRole);
    bool empty_chosen = false;
    // Both "Empty" and "Ok" accept the dialog, and only the flag tells them apart. Capturing the
    // locals by reference works because exec() returns before they go out of scope.
    QObject::connect(empty, &QPushButton::clicked, &d.dialog, [&] {
        empty_chosen = true;
        d.dialog.accept();
    });
    QObject::connect(d.buttons, &QDialogButtonBox::accepted, &d.dialog, &QDialog::accept);
    QObject::connect(d.buttons, &QDialogButtonBox::rejected, &d.dialog, &QDialog::reject);
    if (d.dialog.exec() != QDialog::Accepted) return true;
    // Has to come before the row is looked at: a row is usually current from the start, and
    // "Empty" would otherwise deliver that dish.
    if (empty_chosen) {
        receiver.Empty_Dish();
        return true;
    }
    const int row = d.list->currentRow();
    // "Ok" on an empty list arrives here with -1 and leaves the receiver uncalled.
    if (row < 0 || row >= static_cast<int>(rows.size())) return true;
    // The record is made current before the call, because Dish_Selected is given only the alias
    // and not the row.
    stand_on(*session, tables::numora_dishes, rows[static_cast<std::size_t>(row)].rowid);
    receiver.Dish_Selected(tables::numora_dishes);
    return true;
}

// Works without the measures of the request: the weight is typed directly in grams and goes back
// as the box holds it.
weight_calc_result show_weight_calculator(QWidget* parent, const weight_calc_request& request) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Food weight calculation"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel(to_qstring(request.food_name), &dialog));
    auto* weight = new QDoubleSpinBox(&dialog);
    // The range is set before the value, since a spin box clamps what it is given: under Qt's
    // default maximum of 99.99 a weight of 250 would turn into 99.99.
    weight->setRange(0, 100000);
    weight->setDecimals(2);
    weight->setValue(request.weight);
    form->addRow(QStringLiteral("Weight, g"), weight);
    // Stays null when the caller offered no dish weight; the field is then left out, and so is the
    // dish weight of the result.
    QDoubleSpinBox* dish = nullptr;
    if (request.dish_weight) {
        dish = new QDoubleSpinBox(&dialog);
        dish->setRange(0, 100000);
        dish->setDecimals(2);
        dish->setValue(*request.dish_weight);
        form->addRow(QStringLiteral("Dish weight, g"), dish);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // "Cancel" and closing the window give the default result, the same that
    // numora_weight_calc::cancel() returns.
    if (dialog.exec() != QDialog::Accepted) return {};
    weight_calc_result result;
    result.weight = weight->value();
    if (dish) result.dish_weight = dish->value();
    return result;
}

}  // namespace numora::ui

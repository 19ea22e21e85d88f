// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calc_pubvars.h"

#include <QHeaderView>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_dialog/ui/e_dialog_grid.h"
#include "_hollin/es_objects/es_form_data.h"
#include "sheet/e_calc_pubvars_list.h"
#include "sheet/e_calculator_items.h"

namespace numora::ui {

namespace {

// Builds the editable list of public variables, still hidden, and ties it to the sheet's session
// and to the receiver of the choice. The list object is created and initialised first, as the
// columns, colours and grid set afterwards depend on it. A handler on the grid's model then keeps
// the first column wide enough while names are edited.
constexpr rgb_colour column_backgrounds[] = {{233, 255, 255}, {233, 255, 233}, {255, 255, 233}};

}  // namespace

std::unique_ptr<e_dialog_list_form_view> e_calc_pubvars::make(const app_context& context,
                                                              e_calculator_items& sheet,
                                                              QWidget* parent, es_pform* receiver) {
    es_form_data* form = sheet.table_access();
    if (!form) return nullptr;
    program_registry& registry = form->session().registry();
    auto list = std::make_unique<e_dialog_list_form_view>(
        context, form->session_ptr(),
        [&registry](es_form_data& f) { return std::make_unique<e_calc_pubvars_list>(f, registry); },
        parent);
    // When Init fails, the unique_ptr destroys the half-made list on return.
    if (!list->Init(caption, tables::numora_public_variables, "IDENT", {},
                    &e_calc_pubvars_list::append_new))
        return nullptr;
    list->setObjectName(QStringLiteral("E_Calc_PubVars"));
    list->Help_Item = help_topic;
    list->core().PForm = receiver;

    e_dialog_list_readonly& l = list->List();
    if (!l.columns().empty()) l.column(0).width = 150;
    l.background_rule = [](const tablestore::row&,
                           std::size_t column) -> std::optional<rgb_colour> {
        // A column past the three listed colours gets none from this rule.
        if (column < std::size(column_backgrounds)) return column_backgrounds[column];
        return std::nullopt;
    };
    list->apply_columns();
    // The grid fits its columns to what they show; the names column stays
    // at least 150 wide and grows with a name written into it while edited.
    e_dialog_grid* grid = list->grid();
    grid->horizontalHeader()->setMinimumSectionSize(150);
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, grid,
                     [grid](const QModelIndex& from, const QModelIndex&) {
                         // Only a change that starts in the first column matters, and only its top
                         // left cell is measured.
                         if (from.column() > 0) return;
                         // The text and the room a cell leaves around it.
                         constexpr int margins = 12;
                         const int wanted =
                             grid->fontMetrics().horizontalAdvance(from.data().toString()) +
                             margins;
                         // The column only grows here: a name 160 pixels wide asks for 172 and
                         // widens a column of 150, while a shorter name leaves the width alone.
                         if (wanted > grid->columnWidth(0)) grid->setColumnWidth(0, wanted);
                     });
    return list;
}

}  // namespace numora::ui

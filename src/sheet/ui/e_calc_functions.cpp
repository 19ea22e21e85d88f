// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/e_calc_functions.h"

#include "_hollin/es_objects/es_form_data.h"
#include "platform/text.h"
#include "sheet/function_picker_storage.h"

namespace numora::ui {

namespace {

// Sets up a list dialog over the function table: captions, row colours and what choosing a row
// does. make returns the dialog hidden, and the two callbacks it is given live on inside the
// list's choose handler. When a row is chosen, that handler hides the dialog and then calls either
// chosen, with the row's call, or open_editor.
constexpr rgb_colour heading_background{233, 255, 233};
constexpr rgb_colour name_background{233, 255, 255};
constexpr rgb_colour comments_background{255, 255, 233};

}  // namespace

std::unique_ptr<e_dialog_list_form_view> e_calc_functions::make(
    const app_context& context, e_calculator_items& pform, QWidget* parent,
    std::function<void(std::string_view)> chosen, std::function<void()> open_editor) {
    es_form_data* form = pform.table_access();
    if (!form || !form->session().is_open(allfunctions_alias)) return nullptr;
    auto picker = ES_Dialog_List_RO(context, form->session_ptr(), parent, caption,
                                    allfunctions_alias, "IDENT");
    if (!picker) return nullptr;
    picker->setObjectName(QStringLiteral("E_Calc_Functions"));
    picker->Help_Item = help_topic;

    e_dialog_list_readonly& list = picker->List();
    const auto name = list.column_of("NAME");
    const auto comments = list.column_of("COMMENTS");
    // The grid sizes the columns to the calls and descriptions they show.
    if (name) list.column(*name).caption = "Function";
    if (comments) list.column(*comments).caption = "Description";
    // name is captured by value because the rule runs after make has returned. The row is tested
    // before the column, so a row without a call has one colour across all its columns.
    list.background_rule = [name](const tablestore::row& r,
                                  std::size_t column) -> std::optional<rgb_colour> {
        if (std::string_view(trim_trailing(r.text("NAME"))).empty()) return heading_background;
        return name && column == *name ? name_background : comments_background;
    };
    // Ownership goes to the caller on return, so the handler holds a plain pointer to the dialog.
    e_dialog_list_form_view* shown = picker.get();
    list.choose = [shown, parent, chosen = std::move(chosen),
                   open_editor = std::move(open_editor)](e_dialog_list_readonly& l) {
        const auto row = l.current_row();
        // Without a current row nothing is hidden and neither callback runs.
        if (!row) return false;
        const std::string call(trim_trailing(l.row_at(*row).text("NAME")));
        shown->hide();
        if (trim_blanks(call).empty()) {
            if (open_editor) open_editor();
            return true;
        }
        // The sheet's window takes the keyboard back for the call's arguments.
        if (parent) parent->window()->activateWindow();
        chosen(call);
        return true;
    };
    picker->apply_columns();
    return picker;
}

}  // namespace numora::ui

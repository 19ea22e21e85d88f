// SPDX-License-Identifier: GPL-3.0-or-later
// The list dialogs: a modal window over one alias of the caller's data
// session with a grid of its records and the buttons "Ok" and "Cancel"
// (and "New", "Edit", "Delete" in the editable list).
//
// How a caller uses one:
//
//   auto list = ui::ES_Dialog_List_RO(context, form.session_ptr(), window,
//                                     "Numora patterns", "numora_pattern_headers");
//   if (!list) return false;                // the alias could not be opened
//   list->core().PForm = &receiver;        // receiver.set_found(alias) on "Ok"
//   list->List().column(0).width = 150;    // columns, captions, colours ...
//   list->Help_Item = "...";
//   bool chosen = list->Show_List();       // modal; RetValue
//
// During set_found the chosen record is the current record of the alias
// (current_record(session, alias) reads it). The alias may be a temporary
// table of the caller's session (session.open_temp / open_query).
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "_hollin/es_dialog/e_dialog_list_form.h"
#include "_hollin/es_dialog/ui/e_dialog_form.h"

class QLabel;
class QPushButton;

namespace numora::ui {

class e_dialog_grid;
class e_dialog_grid_model;

class e_dialog_list_form_view : public e_dialog_form {
    Q_OBJECT
public:
    // Makes the list container (e_dialog_list_readonly, e_dialog_list or a
    // subclass) over the dialog's own table access.
    using list_factory = std::function<std::unique_ptr<e_dialog_list_readonly>(es_form_data& form)>;

    e_dialog_list_form_view(const app_context& context,
                            std::shared_ptr<es_data_session> caller_session, list_factory make_list,
                            QWidget* parent = nullptr);
    ~e_dialog_list_form_view() override;

    // Caption, alias, key field, excluded fields and new-record action, as
    // e_dialog_list_form::Init; false when the alias cannot be opened.
    bool Init(std::string_view caption, std::string_view alias, std::string_view key = {},
              std::string_view except = {}, new_record_action action = {});

    e_dialog_list_form& core() { return *core_; }
    e_dialog_list_readonly& List() { return core_->List(); }
    e_dialog_grid* grid() const { return grid_; }
    e_dialog_grid_model* model() const { return model_; }

    // Shows the list modally; true after a choice.
    bool Show_List();

    // Applies the list's column captions, tool tips and widths to the grid;
    // runs by itself when the dialog is shown.
    void apply_columns();

    // Replaces the type-ahead window of the grid (ES_Grid_Search), which
    // opens for a letter or digit typed into the browsed list on a column it
    // is ordered by now.
    std::function<void(e_dialog_list_form_view& form, const e_dialog_list_form::search_request& r)>
        grid_search;

    void Check_sizes() override;

    // "Ok", "Cancel", "New", "Edit", "Delete".
    void select();
    void cancel();
    void new_record();
    void edit();
    void delete_record();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void show_current();
    void current_cell_moved(const QModelIndex& now);
    void editing_changed(bool editing);
    void focus_changed(QWidget* old, QWidget* now);
    void deactivated();
    QPushButton* add_button(const char* name, const QString& caption, std::string_view icon);

    std::unique_ptr<window_prefs<e_dialog_list_form>> core_;
    e_dialog_grid* grid_ = nullptr;
    e_dialog_grid_model* model_ = nullptr;
    QLabel* header_hint_ = nullptr;
    QLabel* search_hint_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

// The editable and the read-only list dialog, set up and still hidden;
// nothing when the alias cannot be opened (the reason has been shown).
std::unique_ptr<e_dialog_list_form_view> ES_Dialog_List(
    const app_context& context, std::shared_ptr<es_data_session> caller_session, QWidget* parent,
    std::string_view caption, std::string_view alias, std::string_view key = {},
    std::string_view except = {}, new_record_action action = {});
std::unique_ptr<e_dialog_list_form_view> ES_Dialog_List_RO(
    const app_context& context, std::shared_ptr<es_data_session> caller_session, QWidget* parent,
    std::string_view caption, std::string_view alias, std::string_view key = {},
    std::string_view except = {});

}  // namespace numora::ui

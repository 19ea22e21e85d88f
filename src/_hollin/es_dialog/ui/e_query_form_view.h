// SPDX-License-Identifier: GPL-3.0-or-later
// The query window ES_Query: a dialog on its caller's data session, above
// every other window, holding the query container named Query that fills
// it.
//
// How a caller uses one:
//
//   auto query = ui::ES_Query(context, form.session_ptr(), window, "numora_headers", view,
//   caption); if (!query) return;                 // the table could not be opened
//   query->Query().PForm = &receiver;   // receiver.set_found(view) on "Ok"
//   query->Query().Save = true;         // only hidden between uses
//   query->Show_Query();                // modal; true after a choice
//
// During set_found the chosen record is the current record of the result
// alias (current_record(session, alias) reads it).
#pragma once

#include <memory>
#include <string_view>

#include "_hollin/es_dialog/e_query_form.h"
#include "_hollin/es_dialog/ui/e_dialog_form.h"

namespace numora {
class es_doc_main_container;
class es_link;
class find_form;
}  // namespace numora

namespace numora::ui {

class e_query_view;

class e_query_form_view : public e_dialog_form {
    Q_OBJECT
public:
    e_query_form_view(const app_context& context, std::shared_ptr<es_data_session> caller_session,
                      QWidget* parent = nullptr);
    ~e_query_form_view() override;

    // The table to search, the result's name (a new one when empty), the
    // caption (empty keeps "Query") and an extra condition; false when the
    // table cannot be opened or its conditions cannot be built.
    bool Init(std::string_view table, std::string_view result_name = {},
              std::string_view caption = {}, filter_groups extra_filter = {});

    e_query_form& core() { return *core_; }
    e_query& Query() { return core_->Query(); }
    e_query_view* view() const { return view_; }

    // Shows the window modally; true after a choice.
    bool Show_Query();

    void Check_sizes() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void showEvent(QShowEvent* e) override;

private:
    // With Save the window is only hidden between uses and keeps its tables.
    void follow_save();

    std::unique_ptr<window_prefs<e_query_form>> core_;
    e_query_view* view_ = nullptr;
};

// The query window over the table, set up and still hidden; nothing when
// the table cannot be opened (the reason has been shown).
std::unique_ptr<e_query_form_view> ES_Query(const app_context& context,
                                            std::shared_ptr<es_data_session> caller_session,
                                            QWidget* parent, std::string_view table,
                                            std::string_view result_name = {},
                                            std::string_view caption = {},
                                            filter_groups extra_filter = {});

// "Find..." of a document: the query window over the document's Main_Table
// with its View as the result, kept hidden between uses; a choice loads the
// document through its Set_Found. It keeps its own caption "Query": the
// document's window caption would make it look like a second main window.
// Nothing when the table cannot be opened.
std::unique_ptr<find_form> make_document_find_form(const app_context& context,
                                                   std::shared_ptr<es_data_session> session,
                                                   QWidget* window,
                                                   es_doc_main_container& document);

// "Find" of a lookup control: the query window over its lookup table, with
// its View as the result and its select caption; a choice fills the control.
void open_lookup_query(const app_context& context, std::shared_ptr<es_data_session> session,
                       QWidget* parent, es_link& link);

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/e_fixedstru_explorer_grid.h"

#include "_hollin/es_dialog/es_current_record.h"
#include "_hollin/es_documents/es_doc_main_container.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/text.h"

namespace numora {

using namespace tablestore;

namespace {

// The folder grid shows every field but these.
constexpr std::string_view hidden_fields = "IDENT,ITEM_IDENT";

}  // namespace

// Keeps a folder grid in step with the folder chosen in the base explorer and opens the grid's
// current record in Associated_Object. Select_Folder swaps the grid from the blank alias to the
// folder alias around the base class call, and Show_After_Select turns the grid's position into
// CM_Modify_enabled. CM_Folder_Item_Properties loads a document by the Key_Field of the current
// record; document_deleted removes rows by that same field.
e_fixedstru_explorer_grid::e_fixedstru_explorer_grid(es_form_data& form)
    : e_fixedstru_explorer(form), folder_(std::make_unique<e_folder_grid>(form)) {}

e_fixedstru_explorer_grid::~e_fixedstru_explorer_grid() = default;

bool e_fixedstru_explorer_grid::Select_Folder(std::int64_t row, int level,
                                              std::optional<std::size_t> node, bool leave_grid) {
    if (level <= 0) return true;
    // The grid lets go of the folder list before it is made again.
    if (!leave_grid && session().is_open(blank_alias))
        folder_->show(blank_alias, hidden_fields, Table);
    // When the base call fails, the grid is not put back on the folder alias; it stays on the
    // blank list if that was open.
    if (!e_fixedstru_explorer::Select_Folder(row, level, node, leave_grid)) return false;
    if (!leave_grid) return folder_->show(folder_alias, hidden_fields, Table);
    return true;
}

void e_fixedstru_explorer_grid::Show_After_Select(int) {
    CM_Modify_enabled = folder_->alias_open() && folder_->positioned();
}

bool e_fixedstru_explorer_grid::CM_Folder_Item_Properties() {
    if (!folder_->alias_open() || !folder_->positioned()) return false;
    const auto chosen = current_record(session(), folder_->RecordSource);
    if (!chosen || !chosen->has(Key_Field)) return false;
    // The key is taken before QueryUnload runs, so the question cannot change which record is
    // loaded.
    const std::string key(trim_trailing(chosen->text(Key_Field)));
    if (!Associated_Object) return false;
    // Only a changed document asks; Cancel (or a Yes that did not store)
    // keeps the explorer open and loads nothing.
    if (Associated_Object->Modified && !Associated_Object->QueryUnload()) return false;
    if (!Associated_Object->Load_Chosen(key)) return false;
    notify_document_opened();
    return true;
}

void e_fixedstru_explorer_grid::document_deleted(std::string_view key) {
    try {
        if (!session().is_open(folder_alias)) return;
        if (database* db = session().database_of(folder_alias))
            (void)db->remove_where(session().table_of(folder_alias),
                                   {{Key_Field, compare::equal, value::of_text(std::string(key))}});
        // A grid that shows the blank alias has nothing to drop, so it is left alone.
        if (folder_->alias_open() && same_name(folder_->RecordSource, folder_alias))
            folder_->refresh();
        // Losing the last row leaves no position. CM_Modify_enabled is worked out again before the
        // observers are told, because they read it in their notice.
        Show_After_Select(0);
        notify_state_changed();
    } catch (...) {
    }
}

void e_fixedstru_explorer_grid::Destroy() {
    e_fixedstru_explorer::Destroy();
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer that shows the records of the selected folder in a grid
// (Folder) and opens the chosen one in the window it belongs to.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "_hollin/es_explorer/e_fixedstru_explorer.h"
#include "_hollin/es_explorer/e_folder_grid.h"

namespace numora {

class es_doc_main_container;

class e_fixedstru_explorer_grid : public e_fixedstru_explorer {
public:
    explicit e_fixedstru_explorer_grid(es_form_data& form);
    ~e_fixedstru_explorer_grid() override;

    // The folder grid: the folder list, or the blank list while the folder
    // list is being rebuilt. Linked fields (theme, group) show the code and
    // name of the record they name.
    e_folder_grid& Folder() { return *folder_; }
    const e_folder_grid& Folder() const { return *folder_; }

    // The document the chosen record is opened in (the main window's).
    es_doc_main_container* Associated_Object = nullptr;

    bool Select_Folder(std::int64_t row, int level, std::optional<std::size_t> node,
                       bool leave_grid = false) override;
    void Show_After_Select(int level) override;

    // "Open document": the record current in the folder list is loaded into
    // the associated document, after its unsaved-changes question. True
    // when it was loaded; the window then brings the document's window to
    // the front and hides itself (document_opened).
    bool CM_Folder_Item_Properties();

    // The document with that key was deleted from the table: it leaves the
    // folder list at once. Errors are ignored.
    void document_deleted(std::string_view key);

    void Destroy() override;

private:
    std::unique_ptr<e_folder_grid> folder_;
};

}  // namespace numora

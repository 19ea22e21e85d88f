// SPDX-License-Identifier: GPL-3.0-or-later
// The type-ahead window of a grid ("Seach by first simbols"): a search box
// that moves the grid to the first matching record at every change, and
// for text fields the choice of the mode ("by first symbols", "by
// substring"). Esc or Enter in the box closes it.
#pragma once

#include <string_view>

#include "_hollin/es_objects/es_grid_search.h"
#include "_hollin/es_objects/ui/es_form.h"

class QLineEdit;

namespace numora::ui {

class es_grid_view;
class es_optiongroup;

class es_grid_search_view : public es_form_dialog {
    Q_OBJECT
public:
    // The field (also the tag the grid is ordered by), its type ("C" or
    // "N"), the first typed character and the grid's key field.
    es_grid_search_view(const app_context& context, es_grid_view& view, std::string_view field,
                        char type, char typed, std::string_view key = {});

    es_grid_search& core() { return core_; }
    QLineEdit* search_box() const { return text_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void search();

    es_grid_view& view_;
    es_grid_search core_;
    QLineEdit* text_ = nullptr;
    es_optiongroup* modes_ = nullptr;
    bool escaped_ = false;
};

// Opens the type-ahead window over the grid and waits until it closes.
void ES_Grid_Search(const app_context& context, es_grid_view& view, std::string_view field,
                    char type, char typed, std::string_view key = {});

}  // namespace numora::ui

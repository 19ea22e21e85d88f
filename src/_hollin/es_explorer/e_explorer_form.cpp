// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/e_explorer_form.h"

#include <cmath>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"

namespace numora {

// Connects an explorer with its window's remembered settings. The constructor registers the form
// as the explorer's preferences, so the explorer's build calls back twice: load_preferences before
// the tree is made and apply_preferences after it. Between the two calls the separator waits in
// stored_separator_, while the level order goes to the explorer at once.
e_explorer_form::e_explorer_form(es_form_data& form,
                                 std::unique_ptr<e_fixedstru_explorer_grid> explorer)
    : es_form_prefs(form.session().registry()), form_(form), explorer_(std::move(explorer)) {
    explorer_->set_preferences(this);
}

e_explorer_form::~e_explorer_form() = default;

bool e_explorer_form::Start(bool defer_build, std::vector<tablestore::condition> filter,
                            std::string_view caption) {
    if (!caption.empty()) Caption = std::string(caption);
    if (!filter.empty()) explorer_->Filter = std::move(filter);
    if (defer_build) return true;
    return Init_Explorer();
}

bool e_explorer_form::Init_Explorer() {
    return explorer_->Init_Explorer();
}

void e_explorer_form::load_preferences() {
    // The level order is part of what the tree is built from, so it is
    // taken as it is read; the separator waits for the layout.
    ES_Prefs_Init(form_.session());
    // While this flag is set, Preferences_load_from_memvar does not apply what it read, since the
    // tree is not built yet.
    loading_ = true;
    (void)Preferences_Load(form_.session());
    loading_ = false;
}

void e_explorer_form::apply_preferences() {
    if (stored_separator_) explorer_->separator_left = *stored_separator_;
    // Emptied after use, so that a later call does not move the separator back to an old stored
    // place.
    stored_separator_.reset();
    Check_sizes();
    Preferences = true;
}

void e_explorer_form::Destroy() {
    explorer_->Destroy();
}

void e_explorer_form::Preferences_declare_memvars(std::string_view mask) {
    es_form_prefs::Preferences_declare_memvars(mask);
    registry().set_number(memvar(mask, "Separator"), explorer_->separator_left);
    registry().set_text(memvar(mask, levels_suffix()), explorer_->level_order());
}

void e_explorer_form::Preferences_store_to_memvar(std::string_view mask) {
    es_form_prefs::Preferences_store_to_memvar(mask);
    registry().set_number(memvar(mask, "Separator"), explorer_->separator_left);
    registry().set_text(memvar(mask, levels_suffix()), explorer_->level_order());
}

void e_explorer_form::Preferences_load_from_memvar(std::string_view mask) {
    es_form_prefs::Preferences_load_from_memvar(mask);
    // A missing, non-numeric or infinite entry leaves stored_separator_ as it is; converting a
    // number that is not finite to int would be undefined.
    if (const value* v = registry().find(memvar(mask, "Separator"));
        v && v->is_number() && std::isfinite(v->number))
        stored_separator_ = static_cast<int>(v->number);
    // The result is dropped on purpose: an order that does not fit the present levels is refused
    // whole, and the levels stay as they were.
    if (const value* v = registry().find(memvar(mask, levels_suffix())); v && v->is_text())
        (void)explorer_->apply_level_order(v->text);
    // A load outside the build takes effect immediately.
    if (!loading_) apply_preferences();
}

}  // namespace numora

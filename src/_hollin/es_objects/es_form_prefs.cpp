// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/es_form_prefs.h"

#include <algorithm>
#include <cmath>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/program_registry.h"

namespace numora {

// Carries a form's placement and its controls' settings to and from the preference store by way of
// registry variables that share a mask. Preferences_Save declares the variables, fills them, has
// them stored and releases them; Preferences_Load declares them, has them loaded, applies them and
// releases them. The declare, store and load steps are virtual, so a subclass can add its own
// variables, and each passes the call on to the registered controls after the form's own part.
std::string es_form_prefs::memvar(std::string_view mask, std::string_view suffix) {
    std::string name(mask);
    name += '_';
    name += suffix;
    return name;
}

std::string es_form_prefs::Get_prefs_object() const {
    return Preferences_object.empty() ? form_name() : Preferences_object;
}

void es_form_prefs::put_placement(std::string_view mask) {
    const form_placement p = placement();
    registry_.set_number(memvar(mask, "Top"), p.top);
    registry_.set_number(memvar(mask, "Left"), p.left);
    registry_.set_number(memvar(mask, "Height"), p.height);
    registry_.set_number(memvar(mask, "Width"), p.width);
    registry_.set_number(memvar(mask, "State"), p.state);
}

void es_form_prefs::add_prefs_control(es_prefs_control* control) {
    // Null and repeated controls are ignored, so a control gets each call once. The list holds
    // plain pointers and does not own them.
    if (control && std::find(controls_.begin(), controls_.end(), control) == controls_.end())
        controls_.push_back(control);
}

void es_form_prefs::remove_prefs_control(es_prefs_control* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void es_form_prefs::Preferences_declare_memvars(std::string_view mask) {
    put_placement(mask);
    for (es_prefs_control* c : controls_) c->Preferences_declare_memvars(registry_, mask);
}

void es_form_prefs::Preferences_store_to_memvar(std::string_view mask) {
    put_placement(mask);
    for (es_prefs_control* c : controls_) c->Preferences_store_to_memvar(registry_, mask);
}

void es_form_prefs::Preferences_load_from_memvar(std::string_view mask) {
    if (!top_level()) {
        auto number = [&](std::string_view suffix) -> std::optional<double> {
            const value* v = registry_.find(memvar(mask, suffix));
            // A variable that is missing, not a number or not finite leaves its part of the update
            // empty.
            if (!v || !v->is_number() || !std::isfinite(v->number)) return std::nullopt;
            return v->number;
        };
        auto size = [&](std::string_view suffix) -> std::optional<double> {
            auto n = number(suffix);
            // The fraction is cut only for the test: 0.5 is refused as a size, while 1.9 passes
            // and is applied as 1.9.
            if (n && std::trunc(*n) > 0) return n;
            return std::nullopt;
        };
        form_placement_update u;
        u.top = number("Top");
        u.left = number("Left");
        u.height = size("Height");
        u.width = size("Width");
        if (auto s = number("State")) u.state = static_cast<int>(*s);
        apply_placement(u);
    }
    for (es_prefs_control* c : controls_) c->Preferences_load_from_memvar(registry_, mask);
    Check_sizes();
}

void es_form_prefs::release_memvars(std::string_view mask) {
    for (const auto& [name, v] : registry_.with_prefix(mask)) registry_.erase(name);
}

bool es_form_prefs::Preferences_Save(es_data_session& session, std::string_view mask) {
    const std::string object = Get_prefs_object();
    Preferences_declare_memvars(mask);
    Preferences_store_to_memvar(mask);
    const bool ok = ES_Prefs_Save(session, object, std::nullopt, mask);
    // Released whether or not the store succeeded, so the variables do not outlive the save.
    release_memvars(mask);
    return ok;
}

bool es_form_prefs::Preferences_Load(es_data_session& session, std::string_view mask) {
    const std::string object = Get_prefs_object();
    // Declared before loading, so a variable the load does not touch still holds the form's
    // current value.
    Preferences_declare_memvars(mask);
    if (!ES_Prefs_Load(session, object, std::nullopt)) {
        release_memvars(mask);
        // On success Preferences_load_from_memvar does the layout; this path skips it and must
        // call Check_sizes itself.
        Check_sizes();
        return false;
    }
    Preferences_load_from_memvar(mask);
    release_memvars(mask);
    return true;
}

}  // namespace numora

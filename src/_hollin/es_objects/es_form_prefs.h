// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered settings of a form: when its Preferences flag is set, the
// form loads its values when it starts and saves them when it is released.
// The values are program-wide variables whose names begin with a mask; they
// exist only while a save or a load is under way. The base form keeps
// {mask}_Top, _Left, _Height, _Width and _State; subclasses add their own
// names by extending the three memory-variable methods (calling the base
// method first).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

class es_data_session;
class program_registry;

// A control that keeps settings of its own among its form's preferences (a
// query condition, the explorer's separator): the form passes it the three
// memory-variable calls after its own, with the form's mask. Containers of
// such controls (the scroll container) pass the calls on to each of them.
class es_prefs_control {
public:
    virtual ~es_prefs_control() = default;
    // Creates the control's variables, each holding its current value.
    virtual void Preferences_declare_memvars(program_registry& registry, std::string_view mask) = 0;
    // Copies the control's current values into its variables.
    virtual void Preferences_store_to_memvar(program_registry& registry, std::string_view mask) = 0;
    // Applies the variables that hold values of the right type.
    virtual void Preferences_load_from_memvar(program_registry& registry,
                                              std::string_view mask) = 0;
};

// Where a window stands. The state is 0 normal, 1 minimised, 2 maximised.
struct form_placement {
    double top = 0;
    double left = 0;
    double height = 0;
    double width = 0;
    int state = 0;
};

// What a load applies to a window that is not a top-level window of its own:
// only the values that were stored as numbers (and sizes above zero).
struct form_placement_update {
    std::optional<double> top;
    std::optional<double> left;
    std::optional<double> height;
    std::optional<double> width;
    std::optional<int> state;
};

class es_form_prefs {
public:
    static constexpr std::string_view default_mask = "ESPREFS";

    explicit es_form_prefs(program_registry& registry) : registry_(registry) {}
    virtual ~es_form_prefs() = default;
    es_form_prefs(const es_form_prefs&) = delete;
    es_form_prefs& operator=(const es_form_prefs&) = delete;

    bool Preferences = false;
    // The name the values are stored under; empty means the form's own name.
    std::string Preferences_object;

    // The preference object: Preferences_object, else the form's name.
    virtual std::string Get_prefs_object() const;

    // Creates the variables, each holding the form's current value.
    virtual void Preferences_declare_memvars(std::string_view mask);
    // Copies the form's current values into the variables.
    virtual void Preferences_store_to_memvar(std::string_view mask);
    // Applies the variables to the form, then lays it out (Check_sizes).
    virtual void Preferences_load_from_memvar(std::string_view mask);

    // Stores every variable of the mask under the preference object. False
    // when the store is not open in the session or cannot be written.
    bool Preferences_Save(es_data_session& session, std::string_view mask = default_mask);
    // Loads the stored values and applies them. False, after laying the
    // form out once, when nothing is stored for the form or the store is not
    // open.
    bool Preferences_Load(es_data_session& session, std::string_view mask = default_mask);

    // Layout hook; empty in the base.
    virtual void Check_sizes() {}

    // Controls whose settings are kept with the form's: the base
    // memory-variable methods pass each call on to them, in the order they
    // were added, after the form's own values (and, on loading, before the
    // layout). A control must be removed before it goes.
    void add_prefs_control(es_prefs_control* control);
    void remove_prefs_control(es_prefs_control* control);

    // The program-wide variable of a value: "{mask}_{suffix}".
    static std::string memvar(std::string_view mask, std::string_view suffix);
    // Releases every variable whose name begins with the mask.
    void release_memvars(std::string_view mask);

    program_registry& registry() const { return registry_; }

protected:
    // The window as the preferences see it; the windows of the desktop
    // program supply it (without one, a form has no name, stands at 0, 0 and
    // counts as a top-level window).
    virtual std::string form_name() const { return {}; }
    virtual form_placement placement() const { return {}; }
    virtual void apply_placement(const form_placement_update& update) {}
    // A window that stands on the desktop by itself keeps the position and
    // size the system gives it; only what subclasses add is applied to it.
    virtual bool top_level() const { return true; }

private:
    void put_placement(std::string_view mask);
    program_registry& registry_;
    std::vector<es_prefs_control*> controls_;
};

}  // namespace numora

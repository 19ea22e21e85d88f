// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer window as core sees it: its caption, the filter, the
// explorer it holds (Explorer), the start with the build deferred or not,
// and its remembered settings: besides what every window keeps, where the
// separator stands ({mask}_Separator) and the order of the levels
// ({mask}_Levels).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_explorer/e_fixedstru_explorer_grid.h"
#include "_hollin/es_objects/es_form_prefs.h"

namespace numora {

class es_form_data;

class e_explorer_form : public es_form_prefs, private explorer_preferences {
public:
    static constexpr std::string_view default_caption = "Explorer";
    static constexpr int minimum_width = 150;
    static constexpr int minimum_height = 150;

    e_explorer_form(es_form_data& form, std::unique_ptr<e_fixedstru_explorer_grid> explorer);
    ~e_explorer_form() override;

    std::string Caption{default_caption};
    std::string Help_Item;

    e_fixedstru_explorer_grid& Explorer() { return *explorer_; }
    const e_fixedstru_explorer_grid& Explorer() const { return *explorer_; }
    es_form_data& form() { return form_; }

    // Sets the caption and the filter when they are given and builds the
    // explorer unless the build is deferred. False when the build fails.
    bool Start(bool defer_build, std::vector<tablestore::condition> filter = {},
               std::string_view caption = {});
    // Builds levels, tree and the first folder list, loading the remembered
    // settings on the way; false when it fails. After a build the window
    // saves its settings when it goes.
    bool Init_Explorer();

    // Releases the explorer's tables and lists.
    void Destroy();

    void Preferences_declare_memvars(std::string_view mask) override;
    void Preferences_store_to_memvar(std::string_view mask) override;
    void Preferences_load_from_memvar(std::string_view mask) override;

protected:
    // The name of the level order among the remembered settings; the
    // explorer of calculations keeps one per tree (default and calorie).
    virtual std::string levels_suffix() const { return "Levels"; }

private:
    void load_preferences() override;
    void apply_preferences() override;

    es_form_data& form_;
    std::unique_ptr<e_fixedstru_explorer_grid> explorer_;
    // What a load found, applied once the tree is built.
    std::optional<int> stored_separator_;
    bool loading_ = false;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The container of the dialog "Public settings": the data folder that the
// next start uses. The dialog shows Path, lets the folder picker change it
// and calls set(); every decision is made here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numora {

class program_registry;
class prompter;

class es_app_local_settings {
public:
    // Caption of the dialog and of the folder picker, and the picker's text.
    static constexpr std::string_view dialog_caption = "Public settings";
    static constexpr std::string_view folder_label = "Directory with data";
    static constexpr std::string_view picker_text = "Path";

    // Determines the data folder (E_GetDataPath when HOLLINSET_Path does not
    // exist yet), remembers it as the last path and shows it.
    es_app_local_settings(program_registry& registry, prompter& p);

    // The folder shown.
    const std::string& Path() const { return path_; }
    const std::string& last_path() const { return last_path_; }
    bool changed() const { return changed_; }

    // What the folder picker gave: a folder shows it and marks the container
    // changed; nothing (the picker was cancelled) changes nothing.
    void folder_chosen(const std::optional<std::string>& folder);

    // Stores the folder as the data folder of the next start: creates it when
    // missing, writes DATA_PATH into the local settings table and clears the
    // changed mark. False, with the reason shown, when it could not.
    bool save();

    // The button "Set": saves when changed. True when the dialog may close.
    bool set();

private:
    program_registry& registry_;
    prompter& prompter_;
    std::string path_;
    std::string last_path_;
    bool changed_ = false;
};

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// Commands of the main window that belong to the shell rather than to the
// calculation: the rebuild of the indexes, the data folder and the help.
// The web pages are in web_pages.h, the help in help.h.
#pragma once

#include <functional>
#include <string_view>

namespace numora {

class program_registry;
class prompter;

inline constexpr std::string_view recreate_indexes_flag = "__Recreate_Indexes";
inline constexpr std::string_view recreate_indexes_question =
    "Calculator will be closed ! Continue ?";

// "Recreate indexes and pack tables": asks whether the calculator may close,
// then the document's unsaved-changes question (query_unload); when both
// agree, sets __Recreate_Indexes and closes the main window, so that the
// entry routine rebuilds the indexes and packs the tables once the event
// loop has ended. False when the user declined either question.
bool Recreate_Indexes(prompter& p, program_registry& registry,
                      const std::function<bool()>& query_unload,
                      const std::function<void()>& close_main_window);

}  // namespace numora

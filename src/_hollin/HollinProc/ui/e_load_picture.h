// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures by name, as the tree and list views fill their image lists: the
// file "{NAME}.BMP" in the working folder or the program folder, else the
// program's own drawing of that name.
#pragma once

#include <QIcon>
#include <filesystem>
#include <string_view>

namespace numora::ui {

QIcon E_LoadPicture(std::string_view name, const std::filesystem::path& working_folder,
                    const std::filesystem::path& program_folder);

}  // namespace numora::ui

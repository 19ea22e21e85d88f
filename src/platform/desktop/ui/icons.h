// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <string_view>

namespace numora::ui {

// The picture of a command by the name the program gives it ("save",
// "new", "delrec16", ...): the desktop's icon theme where an icon fits,
// else the program's own drawing in data/icons (compiled in as :/icons/NAME.svg).
QIcon command_icon(std::string_view name);

}  // namespace numora::ui

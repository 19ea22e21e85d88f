// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/ui/e_load_picture.h"

#include <QFile>
#include <QPixmap>
#include <string>

#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"
#include "platform/text.h"

namespace numora::ui {

// Finds a picture by name in a fixed order: a bitmap in the working folder, one in the program
// folder, then the program's own drawing. A blank name gives a null icon.
QIcon E_LoadPicture(std::string_view name, const std::filesystem::path& working_folder,
                    const std::filesystem::path& program_folder) {
    const std::string upper = to_upper_ascii(trim_blanks(name));
    std::string lower = to_lower_ascii(trim_blanks(name));
    if (upper.empty()) return {};
    for (const auto& folder : {working_folder, program_folder}) {
        if (folder.empty()) continue;
        // Only these two spellings are tried; where file names are case-sensitive, "Folder.bmp" is
        // not found.
        for (const std::string& file : {upper + ".BMP", lower + ".bmp"}) {
            const QString path = to_qstring((folder / file).string());
            if (QFile::exists(path)) {
                QPixmap p(path);
                // An unreadable picture does not end the search.
                if (!p.isNull()) return QIcon(p);
            }
        }
    }
    // The program's own drawings; its folder picture has no size in its name.
    if (lower == "folder16") lower = "folder";
    return command_icon(lower);
}

}  // namespace numora::ui

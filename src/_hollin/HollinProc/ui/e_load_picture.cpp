// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/ui/e_load_picture.h"

#include <QFile>
#include <QPixmap>
#include <cctype>
#include <string>

#include "platform/desktop/ui/icons.h"
#include "platform/text.h"

namespace numora::ui {

namespace {}  // namespace

QIcon E_LoadPicture(std::string_view name, const std::filesystem::path& working_folder,
                    const std::filesystem::path& program_folder) {
    std::string upper = trimmed(name), lower = upper;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (upper.empty()) return {};
    for (const auto& folder : {working_folder, program_folder}) {
        if (folder.empty()) continue;
        for (const std::string& file : {upper + ".BMP", lower + ".bmp"}) {
            const QString path = QString::fromStdString((folder / file).string());
            if (QFile::exists(path)) {
                QPixmap p(path);
                if (!p.isNull()) return QIcon(p);
            }
        }
    }
    // The program's own drawings; its folder picture has no size in its name.
    if (lower == "folder16") lower = "folder";
    return command_icon(lower);
}

}  // namespace numora::ui

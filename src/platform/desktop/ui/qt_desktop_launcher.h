// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/desktop_launcher.h"

namespace numora::ui {

// Opens pages, files and mail through the desktop (QDesktopServices;
// xdg-email for a mail with an attachment, which fails without it).
class qt_desktop_launcher final : public desktop_launcher {
public:
    bool open_url(std::string_view url) override;
    bool open_file(const std::filesystem::path& file) override;
    bool compose_mail(const mail_message& mail) override;
};

// The launcher for this run: the log of NUMORA_DESKTOP_LOG when it is set,
// else the desktop.
std::unique_ptr<desktop_launcher> make_desktop_launcher();

}  // namespace numora::ui

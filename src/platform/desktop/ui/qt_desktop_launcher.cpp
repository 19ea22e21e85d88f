// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ui/qt_desktop_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace numora::ui {

bool qt_desktop_launcher::open_url(std::string_view url) {
    return QDesktopServices::openUrl(
        QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
}

bool qt_desktop_launcher::open_file(const std::filesystem::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

bool qt_desktop_launcher::compose_mail(const mail_message& mail) {
    if (!mail.attachment.empty()) {
        const QString xdg_email = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (!xdg_email.isEmpty()) {
            // Arguments are passed one by one, never through a shell.
            return QProcess::startDetached(
                xdg_email,
                {QStringLiteral("--subject"), QString::fromStdString(mail.subject),
                 QStringLiteral("--body"), QString::fromStdString(mail.body),
                 QStringLiteral("--attach"), QString::fromStdString(mail.attachment.string())});
        }
    }
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(mailto_url(mail))));
}

std::unique_ptr<desktop_launcher> make_desktop_launcher() {
    if (auto logged = launcher_from_environment()) return logged;
    return std::make_unique<qt_desktop_launcher>();
}

}  // namespace numora::ui

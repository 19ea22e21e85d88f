// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ui/qt_desktop_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

bool qt_desktop_launcher::open_url(std::string_view url) {
    return QDesktopServices::openUrl(QUrl(to_qstring(url)));
}

bool qt_desktop_launcher::open_file(const std::filesystem::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(to_qstring(file.string())));
}

bool qt_desktop_launcher::compose_mail(const mail_message& mail) {
    if (!mail.attachment.empty()) {
        // A mailto: address cannot carry an attachment: without xdg-email
        // the mail cannot be made as asked, and the caller says where the
        // file lies.
        const QString xdg_email = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (xdg_email.isEmpty()) return false;
        // Arguments are passed one by one, never through a shell.
        QStringList arguments;
        if (!mail.cc.empty()) arguments << QStringLiteral("--cc") << to_qstring(mail.cc);
        QString body = to_qstring(mail.body);
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        arguments << QStringLiteral("--subject") << to_qstring(mail.subject)
                  << QStringLiteral("--body") << body << QStringLiteral("--attach")
                  << to_qstring(mail.attachment.string());
        return QProcess::startDetached(xdg_email, arguments);
    }
    return QDesktopServices::openUrl(QUrl(to_qstring(mailto_url(mail)), QUrl::StrictMode));
}

std::unique_ptr<desktop_launcher> make_desktop_launcher() {
    if (auto logged = launcher_from_environment()) return logged;
    return std::make_unique<qt_desktop_launcher>();
}

}  // namespace numora::ui

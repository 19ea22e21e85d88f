// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ui/icons.h"

#include <QFile>
#include <QString>
#include <map>

#include "platform/desktop/ui/qt_text.h"

// The drawings are compiled into the static library numora_ui, whose
// resources are registered only when asked for.
static void register_drawings() {
    Q_INIT_RESOURCE(numora);
}

namespace numora::ui {

namespace {

// Pictures of the program mapped to icons of the freedesktop naming
// scheme; the rest are drawn by the program.
const std::map<std::string_view, const char*>& theme_names() {
    static const std::map<std::string_view, const char*> names = {
        {"new", "document-new"},     {"save", "document-save"},           {"open", "document-open"},
        {"find16", "edit-find"},     {"property", "document-properties"}, {"deldoc", "edit-delete"},
        {"print", "document-print"}, {"outlook16", "mail-message-new"},   {"scrollup", "go-up"},
        {"scrolldn", "go-down"},     {"help", "help-contents"},
    };
    return names;
}

}  // namespace

QIcon command_icon(std::string_view name) {
    static const bool registered = (register_drawings(), true);
    (void)registered;
    const QString own = QStringLiteral(":/icons/") + to_qstring(name) + QStringLiteral(".svg");
    const auto it = theme_names().find(name);
    if (it != theme_names().end() && QIcon::hasThemeIcon(QString::fromLatin1(it->second)))
        return QIcon::fromTheme(QString::fromLatin1(it->second));
    if (QFile::exists(own)) return QIcon(own);
    return {};
}

}  // namespace numora::ui

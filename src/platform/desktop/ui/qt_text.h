// SPDX-License-Identifier: GPL-3.0-or-later
// Texts between the core, which keeps UTF-8 in std::string, and Qt's
// QString: every widget converts through these two.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace numora::ui {

inline QString to_qstring(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string to_std_string(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_launcher.h"

#include <cstdlib>
#include <fstream>

namespace numora {

bool logging_launcher::append(const std::string& line) {
    std::ofstream out(log_, std::ios::app | std::ios::binary);
    out << line << '\n';
    return static_cast<bool>(out);
}

bool logging_launcher::open_url(std::string_view url) {
    return append("url " + std::string(url));
}

bool logging_launcher::open_file(const std::filesystem::path& file) {
    return append("file " + file.string());
}

bool logging_launcher::compose_mail(const mail_message& mail) {
    return append("mail " + mail.subject + "\t" + mail.attachment.string());
}

std::unique_ptr<desktop_launcher> launcher_from_environment() {
    const char* log = std::getenv("NUMORA_DESKTOP_LOG");
    if (!log || !*log) return nullptr;
    return std::make_unique<logging_launcher>(log);
}

namespace {
std::string percent_encoded(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string mailto_url(const mail_message& mail) {
    return "mailto:?subject=" + percent_encoded(mail.subject) +
           "&body=" + percent_encoded(mail.body);
}

}  // namespace numora

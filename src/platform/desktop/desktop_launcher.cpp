// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_launcher.h"

#include <cstdlib>
#include <fstream>

namespace numora {

// Records requests to open pages, files and mail as lines of a log, and builds the mailto address
// that a mail line carries. Each request opens the log anew and adds to its end; one that cannot
// be opened makes the request return false.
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
    return append("mail " + mailto_url(mail) + "\t" + mail.attachment.string());
}

std::unique_ptr<desktop_launcher> launcher_from_environment() {
    const char* log = std::getenv("NUMORA_DESKTOP_LOG");
    // A variable that is set but empty counts as not set.
    if (!log || !*log) return nullptr;
    return std::make_unique<logging_launcher>(log);
}

namespace {
std::string percent_encoded(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 0x7F: 0xC3 becomes %C3.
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

std::string mail_line_ends(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            out += "\r\n";
            // A CR LF pair is taken as one line end, otherwise it would come out as two.
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

std::string mailto_url(const mail_message& mail) {
    std::string url = "mailto:";
    // The first field that has text follows "?", the later ones "&"; empty fields are left out.
    char separator = '?';
    auto add = [&](std::string_view field, std::string_view text) {
        if (text.empty()) return;
        url += separator;
        url += field;
        url += '=';
        url += percent_encoded(text);
        separator = '&';
    };
    add("cc", mail.cc);
    add("subject", mail.subject);
    add("body", mail_line_ends(mail.body));
    return url;
}

}  // namespace numora

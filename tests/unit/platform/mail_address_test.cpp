// SPDX-License-Identifier: GPL-3.0-or-later
// The mailto: address of a new mail message: every field percent-encoded,
// so that no text of the user adds, ends or changes a field, and read back
// by a mail program as it was given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/desktop/desktop_launcher.h"

namespace numora {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The fields of a mailto: address as a mail program splits and decodes
// them (RFC 6068): the address is cut at "?", the fields at "&" and "=",
// and only then is each part decoded. An empty map when the address is
// not one the program could have written: a reserved character left as it
// is, or a malformed escape.
std::map<std::string, std::string> read_mailto(const std::string& url) {
    std::map<std::string, std::string> fields;
    if (url.rfind("mailto:", 0) != 0) return {};
    const std::size_t query = url.find('?');
    fields["to"] = url.substr(7, query == std::string::npos ? std::string::npos : query - 7);
    if (query == std::string::npos) return fields;
    std::stringstream pairs(url.substr(query + 1));
    std::string pair;
    while (std::getline(pairs, pair, '&')) {
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos) return {};
        std::string decoded;
        const std::string raw = pair.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                    (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                                    c == '~';
            if (c == '%') {
                if (i + 2 >= raw.size()) return {};
                const int hi = hex_digit(raw[i + 1]), lo = hex_digit(raw[i + 2]);
                if (hi < 0 || lo < 0) return {};
                decoded += static_cast<char>(hi * 16 + lo);
                i += 2;
            } else if (unreserved) {
                decoded += c;
            } else {
                return {};
            }
        }
        if (fields.count(pair.substr(0, eq))) return {};  // a field given twice
        fields[pair.substr(0, eq)] = decoded;
    }
    return fields;
}

TEST(MailtoAddress, EveryFieldRoundTripsWhateverItHolds) {
    mail_message m;
    m.cc = "boss@example.com&to=evil@example.com";
    m.subject = "Calculation: Q&A? 100% #1 + more = fün € 日本";
    m.body = "A\t\t2.5\t\t2.5\t&body=x#frag?y=%20\x7f";
    const std::string url = mailto_url(m);
    const auto fields = read_mailto(url);
    ASSERT_FALSE(fields.empty()) << url;
    EXPECT_EQ(fields.at("to"), "");
    EXPECT_EQ(fields.at("cc"), m.cc);
    EXPECT_EQ(fields.at("subject"), m.subject);
    EXPECT_EQ(fields.at("body"), m.body);
    EXPECT_EQ(fields.size(), 4u);  // to, cc, subject, body: nothing injected
    // Nothing outside the unreserved characters and the escapes is left.
    EXPECT_EQ(url.find_first_of("#&=?", 7), url.find('?'));
}

TEST(MailtoAddress, LineEndsOfTheBodyBecomeCrLf) {
    mail_message m;
    m.subject = "s";
    m.body = "Calculation\r\rA\nB\r\nC\r";
    EXPECT_EQ(read_mailto(mailto_url(m)).at("body"), "Calculation\r\n\r\nA\r\nB\r\nC\r\n");
}

TEST(MailtoAddress, EmptyFieldsAreLeftOut) {
    EXPECT_EQ(mailto_url({}), "mailto:");
    mail_message m;
    m.body = "only";
    EXPECT_EQ(mailto_url(m), "mailto:?body=only");
    m.cc = "a@b.c";
    EXPECT_EQ(mailto_url(m), "mailto:?cc=a%40b.c&body=only");
}

TEST(LoggingLauncher, WritesTheMailtoAddressAndTheAttachment) {
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("numora-mail-log-" + std::to_string(::getpid()));
    std::filesystem::remove(log);
    logging_launcher desktop(log);
    mail_message m;
    m.subject = "Calculation: ";
    m.body = "x\r";
    m.attachment = "/tmp/a b.xlsx";
    ASSERT_TRUE(desktop.compose_mail(m));
    std::ifstream in(log, std::ios::binary);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "mail mailto:?subject=Calculation%3A%20&body=x%0D%0A\t/tmp/a b.xlsx");
    std::filesystem::remove(log);
}

}  // namespace
}  // namespace numora

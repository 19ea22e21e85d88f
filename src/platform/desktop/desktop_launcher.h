// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace numora {

// A new mail message for the desktop's mail program to show; it is never
// sent by us.
struct mail_message {
    std::string cc;  // the copy line; the To line stays empty
    std::string subject;
    std::string body;
    std::filesystem::path attachment;  // empty for none
};

// Everything the program opens outside itself: web pages in the browser,
// files in the program the desktop chooses for them (spreadsheets, word
// processor documents), new mail messages.
class desktop_launcher {
public:
    virtual ~desktop_launcher() = default;
    virtual bool open_url(std::string_view url) = 0;
    virtual bool open_file(const std::filesystem::path& file) = 0;
    virtual bool compose_mail(const mail_message& mail) = 0;
};

// Appends one line per request to a file instead of opening anything:
// "url <address>", "file <path>", "mail <mailto address>\t<attachment>". Used when
// NUMORA_DESKTOP_LOG names a file, by tests and headless runs.
class logging_launcher final : public desktop_launcher {
public:
    explicit logging_launcher(std::filesystem::path log) : log_(std::move(log)) {}
    bool open_url(std::string_view url) override;
    bool open_file(const std::filesystem::path& file) override;
    bool compose_mail(const mail_message& mail) override;

private:
    bool append(const std::string& line);
    std::filesystem::path log_;
};

// The logging launcher when NUMORA_DESKTOP_LOG is set, else nothing.
std::unique_ptr<desktop_launcher> launcher_from_environment();

// A mailto: address with the copy line, subject and body, each part
// percent-encoded so that no text of the user changes the address's meaning
// (an "&" or "#" in a subject starts no new field). Line ends of the body,
// whatever they were, become CR LF, as mail wants them.
std::string mailto_url(const mail_message& mail);

}  // namespace numora

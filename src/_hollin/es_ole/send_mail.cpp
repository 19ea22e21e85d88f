// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_ole/send_mail.h"

#include "_hollin/es_ole/desktop_files.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/prompter.h"
#include "platform/text.h"

namespace numora {

// Fills a mail message, with the address in the copy line, and hands it to the desktop's mail
// program. When that fails, the user gets a warning, with a further line about the attachment if
// one was given, and the caller gets false.
bool E_Send_Mail(prompter& p, desktop_launcher& desktop, std::string_view address,
                 std::string_view subject, std::string_view text,
                 const std::filesystem::path& attachment) {
    mail_message mail;
    mail.cc = trimmed(address);
    mail.subject = std::string(subject);
    mail.body = std::string(text);
    mail.attachment = attachment;
    if (desktop.compose_mail(mail)) return true;
    std::string warning(mail_failure_text);
    if (!attachment.empty()) warning += "\n" + written_file_note(attachment);
    p.warning(warning, office_failure_title);
    return false;
}

}  // namespace numora

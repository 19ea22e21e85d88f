// SPDX-License-Identifier: GPL-3.0-or-later
// What goes to the desktop's mail program and word processor (E_Send_Mail,
// E_Word_Document), and what the user is told when the desktop cannot
// start them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "_hollin/es_ole/send_mail.h"
#include "_hollin/es_ole/word_document.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/office/text_document_writer.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;

// Exercises E_Send_Mail, E_Word_Document and new_document_file without starting a real mail
// program or word processor. The desktop fake records what it is handed and answers with one
// switch, the writer fake puts real bytes into a temporary folder, and the scripted prompter
// collects what the user would be told. A test sets the switches it needs first, then makes the
// calls and compares the recorded requests, the folder's contents and the messages. Google Test
// builds the fixture anew for each test, so nothing recorded passes from one to the next.
class fake_desktop final : public desktop_launcher {
public:
    // The answer to every request. Mails and files are recorded before it is given, so a test that
    // sets false can still see what was attempted.
    bool works = true;
    std::vector<mail_message> mails;
    std::vector<fs::path> files;
    bool open_url(std::string_view) override { return works; }
    bool open_file(const fs::path& file) override {
        files.push_back(file);
        return works;
    }
    bool compose_mail(const mail_message& mail) override {
        mails.push_back(mail);
        return works;
    }
};

// Writes the text as it is; fails on request, leaving half a file behind
// as a crashed writer would.
class fake_writer final : public office::text_document_writer {
public:
    bool fails = false;
    std::string extension() const override { return ".odt"; }
    std::string write(std::string_view text, const fs::path& file) override {
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // its bytes can be read as soon as write returns. Binary mode keeps "\r" as it is on every
        // platform. When failing, "text" leaves "te" on the disk.
        std::ofstream(file, std::ios::binary)
            << text.substr(0, fails ? text.size() / 2 : text.size());
        // An empty string means success; any other text is the reason, which the caller adds to
        // the user's message.
        return fails ? "Disk full" : "";
    }
};

std::string read_file(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    // The {} is the end-of-stream iterator. A file that cannot be opened reads as an empty string,
    // just like an empty file.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted before they are compared. By
    // bytes a space comes before a dot, which puts "Calculation (2).odt" ahead of
    // "Calculation.odt".
    std::sort(out.begin(), out.end());
    return out;
}

class OfficeHandover : public ::testing::Test {
protected:
    testing::scripted_prompter prompter_;
    fake_desktop desktop_;
    fake_writer writer_;
    testing::temp_folder folder_;
};

TEST_F(OfficeHandover, MailPutsTheTrimmedAddressIntoTheCopyLine) {
    ASSERT_TRUE(E_Send_Mail(prompter_, desktop_, "  boss@example.com  ", "Calculation: Loan",
                            "Calculation\r", "/tmp/report.xlsx"));
    ASSERT_EQ(desktop_.mails.size(), 1u);
    const mail_message& m = desktop_.mails[0];
    EXPECT_EQ(m.cc, "boss@example.com");
    EXPECT_EQ(m.subject, "Calculation: Loan");
    // Only the address is trimmed: the body keeps its closing "\r".
    EXPECT_EQ(m.body, "Calculation\r");
    EXPECT_EQ(m.attachment, fs::path("/tmp/report.xlsx"));
    EXPECT_TRUE(prompter_.messages().empty());
}

TEST_F(OfficeHandover, MailWithoutAMailProgramWarnsAndNamesTheAttachment) {
    desktop_.works = false;
    // No attachment is passed here, so the message ends after the general text; the second call
    // adds the line with the file's path.
    EXPECT_FALSE(E_Send_Mail(prompter_, desktop_, {}, "Calculation: ", "x"));
    EXPECT_FALSE(E_Send_Mail(prompter_, desktop_, {}, "s", "x", "/tmp/report.xlsx"));
    ASSERT_EQ(prompter_.messages().size(), 2u);
    EXPECT_EQ(prompter_.lines()[0],
              "Problem !\tCould not call MS OutLook ! Check MS Office installed on your "
              "computer !");
    EXPECT_EQ(prompter_.lines()[1],
              "Problem !\tCould not call MS OutLook ! Check MS Office installed on your "
              "computer !\nThe file was written to /tmp/report.xlsx");
}

TEST_F(OfficeHandover, TheDocumentIsWrittenWholeAndHandedToTheDesktop) {
    ASSERT_TRUE(E_Word_Document(prompter_, desktop_, &writer_, folder_.path(), "Loan", "text\r"));
    ASSERT_EQ(desktop_.files.size(), 1u);
    EXPECT_EQ(desktop_.files[0], folder_.path() / "Loan.odt");
    EXPECT_EQ(read_file(desktop_.files[0]), "text\r");
    // A single entry also shows that no helper file is left beside the document.
    EXPECT_EQ(names_in(folder_.path()), std::vector<std::string>{"Loan.odt"});
    EXPECT_TRUE(prompter_.messages().empty());
}

TEST_F(OfficeHandover, AnEarlierDocumentIsNeverOverwritten) {
    // The user may have edited and saved the first one in the word processor.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            E_Word_Document(prompter_, desktop_, &writer_, folder_.path(), "", std::to_string(i)));
    // An empty stem becomes "Calculation", and a name already taken gets a number from 2 upwards:
    // the texts 0, 1 and 2 go to "Calculation", "Calculation (2)" and "Calculation (3)".
    EXPECT_EQ(names_in(folder_.path()),
              (std::vector<std::string>{"Calculation (2).odt", "Calculation (3).odt",
                                        "Calculation.odt"}));
    EXPECT_EQ(read_file(folder_.path() / "Calculation.odt"), "0");
    EXPECT_EQ(read_file(folder_.path() / "Calculation (3).odt"), "2");
}

TEST_F(OfficeHandover, NamesThatNoFileCanHaveAreMadeSafe) {
    struct {
        const char* stem;
        const char* file;
    } const cases[] = {
        {"../../etc/passwd", ".._.._etc_passwd.odt"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.odt"},
        {"..", "Calculation.odt"},
        {"  Loan 2024  ", "Loan 2024.odt"},
        {"Tab\there", "Tab_here.odt"},
        {"Überblick", "Überblick.odt"},
    };
    // Only the name is worked out and no file is created, so the cases cannot push each other to a
    // numbered name. Each forbidden or control character becomes one underscore, outer spaces go,
    // and ".." falls back to "Calculation".
    for (const auto& c : cases)
        EXPECT_EQ(new_document_file(folder_.path(), c.stem, ".odt"), folder_.path() / c.file)
            << c.stem;
}

TEST_F(OfficeHandover, AFailedWriteWarnsAndLeavesNoFile) {
    writer_.fails = true;
    EXPECT_FALSE(E_Word_Document(prompter_, desktop_, &writer_, folder_.path(), "Loan", "text"));
    EXPECT_TRUE(desktop_.files.empty());
    // The writer has already put "te" on the disk when it reports the failure, so the folder is
    // empty only if E_Word_Document clears up after it.
    EXPECT_TRUE(names_in(folder_.path()).empty());
    ASSERT_EQ(prompter_.lines().size(), 1u);
    EXPECT_EQ(prompter_.lines()[0],
              "Problem !\tCould not create a MS Word document ! Check MS Office installed on your "
              "computer !\nDisk full");
}

TEST_F(OfficeHandover, WithoutAWordProcessorTheUserLearnsWhereTheDocumentLies) {
    desktop_.works = false;
    EXPECT_FALSE(E_Word_Document(prompter_, desktop_, &writer_, folder_.path(), "Loan", "text"));
    ASSERT_EQ(prompter_.lines().size(), 1u);
    EXPECT_EQ(prompter_.lines()[0],
              "Problem !\tCould not create a MS Word document ! Check MS Office installed on your "
              "computer !\nThe file was written to " +
                  (folder_.path() / "Loan.odt").string());
    // Only the opening failed, so unlike after a failed write the finished document stays for the
    // user to find.
    EXPECT_EQ(read_file(folder_.path() / "Loan.odt"), "text");
}

TEST_F(OfficeHandover, WithoutAWriterOrAFolderNothingIsWritten) {
    EXPECT_FALSE(E_Word_Document(prompter_, desktop_, nullptr, folder_.path(), "Loan", "text"));
    EXPECT_FALSE(E_Word_Document(prompter_, desktop_, &writer_, {}, "Loan", "text"));
    EXPECT_TRUE(desktop_.files.empty());
    ASSERT_EQ(prompter_.messages().size(), 2u);
    for (const auto& m : prompter_.messages()) {
        EXPECT_EQ(m.title, "Problem !");
        // rfind with position 0 tests whether the text begins with word_failure_text; what follows
        // it may differ between the two causes.
        EXPECT_EQ(m.text.rfind(word_failure_text, 0), 0u) << m.text;
    }
}

}  // namespace
}  // namespace numora

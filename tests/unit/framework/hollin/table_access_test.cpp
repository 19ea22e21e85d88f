// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cctype>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using namespace tablestore;
using numora::testing::scripted_prompter;
using numora::testing::temp_folder;
using numora::testing::write_text_file;

// Gives each test a fresh data folder with the tables of the data kind, a registry that points to
// it and one session. Members are destroyed in reverse order, so the session goes before the
// prompter and registry it was built with, and the temporary folder goes last.
class TableAccess : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = folder_.path() / "DATA";
        fs::create_directories(data_);
        registry_.set_text("HOLLINSET_Path", data_.string() + "/");
        open_options o;
        o.create = true;
        auto db = database::open(data_ / "numora.db", o);
        ASSERT_TRUE(db) << db.error().message;
        ASSERT_TRUE(create_missing_tables(*db, database_kind::data));
        session_ = std::make_shared<es_data_session>(registry_, prompter_);
    }

    // Joined as text with a forward slash, in the same form as HOLLINSET_Path, because messages
    // and alias rows are compared with it letter by letter.
    std::string file_of(const std::string& table) { return data_.string() + "/" + table; }

    temp_folder folder_;
    fs::path data_;
    program_registry registry_;
    scripted_prompter prompter_;
    std::shared_ptr<es_data_session> session_;
};

// The form counts uses per alias, and the name is matched without regard to case or outer blanks.
// Two uses of THEMES therefore give one row with a count of 2. The first close brings it to 1 and
// leaves the table open, the second closes it and removes the row.
TEST_F(TableAccess, TwoUsesNeedTwoClosesAndAnUnknownCloseDoesNothing) {
    es_form_data form(session_);
    ASSERT_TRUE(form.Use("themes"));
    ASSERT_TRUE(form.Use(" THEMES "));
    ASSERT_EQ(form.AliasList().size(), 1u);
    const auto& row = form.AliasList()[0];
    EXPECT_EQ(row.table, "THEMES");
    EXPECT_EQ(row.alias, "THEMES");
    EXPECT_EQ(row.file, file_of("THEMES"));
    EXPECT_EQ(row.use_count, 2);
    EXPECT_FALSE(row.keep_open);

    // A name that was never opened must not lower the count of another row, or the next close
    // would already shut THEMES.
    form.Close("never_opened");
    form.Close("THEMES");
    EXPECT_TRUE(session_->is_open("themes"));
    form.Close("THEMES");
    EXPECT_FALSE(session_->is_open("themes"));
    EXPECT_TRUE(form.AliasList().empty());
    EXPECT_TRUE(prompter_.messages().empty());
}

// An alias belongs to one table at a time. The second Use asks for "look" on another table, fails
// with one message naming both files, and leaves the first table and its count of 1 untouched.
TEST_F(TableAccess, AnAliasOpenOnAnotherTableIsRefusedAndLeftOpen) {
    es_form_data form(session_);
    ASSERT_TRUE(form.Use("themes", "look"));
    EXPECT_FALSE(form.Use("groups", "look"));
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].title, "Error !");
    EXPECT_EQ(prompter_.messages()[0].text, "Could not open " + file_of("GROUPS") +
                                                " ! Another file " + file_of("THEMES") +
                                                " is used with alias look !");
    EXPECT_EQ(session_->table_of("look"), "themes");
    ASSERT_EQ(form.AliasList().size(), 1u);
    EXPECT_EQ(form.AliasList()[0].use_count, 1);
}

// One situation of a dialog that shares its caller's session: whether the caller opened the table
// first, whether the dialog is modal, and whether the table should still be open once the dialog
// has closed it.
struct keep_case {
    const char* name;
    bool caller_has_it;
    bool modal;
    bool open_after_dialog;
};

class KeepOpen : public TableAccess, public ::testing::WithParamInterface<keep_case> {};

TEST_P(KeepOpen, ADialogClosesOnlyWhatIsNotItsCallers) {
    const auto& c = GetParam();
    es_form_data caller(session_);
    if (c.caller_has_it) {
        ASSERT_TRUE(caller.Use("groups"));
    }
    {
        // Sharing the session means sharing the aliases, so a close in the dialog can reach a
        // table the caller is using.
        es_form_data dialog(caller.session_ptr(), c.modal);
        EXPECT_EQ(dialog.DataSessionId(), caller.DataSessionId());
        ASSERT_TRUE(dialog.Use("groups"));
        // The keep_open mark needs both conditions: a table found open already and a modal dialog.
        // With the mark set, the dialog's Close leaves the table open. The modeless dialog has no
        // mark and closes it for the caller too.
        EXPECT_EQ(dialog.AliasList()[0].keep_open, c.caller_has_it && c.modal);
        dialog.Close("groups");
        EXPECT_EQ(session_->is_open("groups"), c.open_after_dialog);
        // Two uses without a close leave the work to the destructor, which has to give the same
        // result as the explicit Close above.
        ASSERT_TRUE(dialog.Use("groups"));
        ASSERT_TRUE(dialog.Use("groups"));
    }  // the dialog is released with its use count at 2
    EXPECT_EQ(session_->is_open("groups"), c.open_after_dialog);
}

// The name of each case becomes part of the test name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dialogs, KeepOpen,
                         ::testing::Values(keep_case{"ModalOverCallersTable", true, true, true},
                                           keep_case{"ModelessOverCallersTable", true, false,
                                                     false},
                                           keep_case{"ModalOnItsOwn", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Aliases live in the session, not in the program as a whole. T stands for themes in one session
// and for groups in the other, and each session can be found by its own number.
TEST_F(TableAccess, AWindowWithAPrivateSessionHasItsOwnAliases) {
    es_form_data main_window(session_);
    ASSERT_TRUE(main_window.Use("themes", "T"));
    es_form_data editor(std::make_shared<es_data_session>(registry_, prompter_));
    EXPECT_NE(editor.DataSessionId(), main_window.DataSessionId());
    EXPECT_FALSE(editor.session().is_open("T"));
    ASSERT_TRUE(editor.Use("groups", "T"));  // no clash: another session
    EXPECT_EQ(main_window.session().table_of("T"), "themes");
    EXPECT_EQ(es_data_session::find(editor.DataSessionId()), &editor.session());
}

// The inner block ends the form's life while the session lives on, so what is checked afterwards
// is the work of the form's destructor: tables with any use count, registered cursors and
// temporary files.
TEST_F(TableAccess, ReleaseClosesEverythingRegisteredAndErasesTemporaryFiles) {
    fs::path tmp_file;
    {
        es_form_data form(session_);
        form.set_temp_folder(folder_.path());
        ASSERT_TRUE(form.Use("themes"));
        ASSERT_TRUE(form.Use("themes"));
        ASSERT_TRUE(form.Use("groups", "G2"));
        ASSERT_TRUE(session_->open_temp("work", {char_field("NAME", 20)}));
        form.reg_cursor("work");
        // The second registration is the same cursor after trimming and upper-casing, so the list
        // keeps one entry.
        form.reg_cursor(" WORK ");
        EXPECT_EQ(form.CursorList(), std::vector<std::string>{"WORK"});
        tmp_file = form.TmpName("scratch");
        write_text_file(tmp_file, "x");
        // The name of a SQLite rollback journal is the database name with "-journal" added, and it
        // has to vanish together with its file.
        write_text_file(tmp_file.string() + "-journal", "x");
        EXPECT_TRUE(session_->is_open("themes"));
    }
    EXPECT_TRUE(session_->aliases().empty());
    EXPECT_FALSE(fs::exists(tmp_file));
    EXPECT_FALSE(fs::exists(tmp_file.string() + "-journal"));
    auto db = session_->data_connection();
    ASSERT_TRUE(db);
    // The outer star unwraps the answer of has_table. Without it the line would test whether the
    // query succeeded, not whether the table exists.
    EXPECT_FALSE(*(*db)->has_table("work"));
}

// Registering under "cur" and removing under "CUR" must meet the same entry, and removing it also
// closes the alias in the session.
TEST_F(TableAccess, UnregisteringACursorClosesIt) {
    es_form_data form(session_);
    ASSERT_TRUE(session_->open_temp("cur", {char_field("NAME", 20)}));
    form.reg_cursor("cur");
    form.unreg_cursor("CUR");
    EXPECT_TRUE(form.CursorList().empty());
    EXPECT_FALSE(session_->is_open("cur"));
}

TEST_F(TableAccess, TemporaryNamesBeginWithALetterAndAreNotInUse) {
    es_form_data form(session_);
    form.set_temp_folder(folder_.path());
    std::set<std::string> stems;
    for (int i = 0; i < 200; ++i) {
        const fs::path p = form.TmpName();
        const std::string name = p.filename().string();
        // Eight characters of stem and the four of ".TMP" make 12.
        ASSERT_EQ(name.size(), 12u) << name;
        EXPECT_EQ(name.substr(8), ".TMP");
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        // The casts matter because isupper and isdigit are undefined for negative char values.
        for (char c : name.substr(0, 8))
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) ||
                        std::isdigit(static_cast<unsigned char>(c)))
                << name;
        EXPECT_EQ(p.parent_path(), folder_.path());
        EXPECT_FALSE(fs::exists(p));
        EXPECT_TRUE(stems.insert(name).second);
        write_text_file(p, "");  // taken from now on
    }
    // With no alias given, the stem serves as the alias, and the row carries the number of the
    // form's own session.
    const auto& row = form.TmpList().back();
    EXPECT_EQ(row.alias, row.stem);
    EXPECT_EQ(row.session, form.DataSessionId());
}

// TmpErase finds a row by alias, second alias or stem, deletes its file and returns the session
// number stored in the row. It returns -1 when no row matches.
TEST_F(TableAccess, ErasingATemporaryNameByAnyOfItsAliases) {
    es_form_data form(session_);
    form.set_temp_folder(folder_.path());
    const fs::path a = form.TmpName("first", "Other", 77);
    const fs::path b = form.TmpName("second");
    write_text_file(a, "a");
    write_text_file(b, "b");
    EXPECT_EQ(form.TmpList()[0].alias, "FIRST");
    EXPECT_EQ(form.TmpList()[0].second_alias, "Other");

    EXPECT_EQ(form.TmpErase("other"), 77);  // by the second alias; session 77 no longer exists
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    // The first row is gone by now, so index 0 is the row of "second".
    const std::string stem = form.TmpList()[0].stem;
    EXPECT_EQ(form.TmpErase(stem), form.DataSessionId());
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(form.TmpList().empty());

    // An unknown alias is closed when open, and nothing is deleted.
    ASSERT_TRUE(session_->open_temp("LOOSE", {char_field("NAME", 5)}));
    EXPECT_EQ(form.TmpErase("loose"), -1);
    EXPECT_FALSE(session_->is_open("LOOSE"));
}

// With no error on record Show_Error shows nothing and still returns 1. After a failed Use it can
// show the stored message again.
TEST_F(TableAccess, AMissingTableGoesToTheErrorHandlerAndShowErrorShowsItAgain) {
    es_form_data form(session_);
    EXPECT_EQ(form.Show_Error(), 1);
    EXPECT_TRUE(prompter_.messages().empty());

    // The answer is queued beforehand because Use itself puts the question.
    prompter_.answer_no();  // "Cancel a program ?"
    EXPECT_FALSE(form.Use("numora_nothing"));
    EXPECT_TRUE(form.AliasList().empty());
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].title, "Error !");
    const std::string message = "The table NUMORA_NOTHING does not exist in the data file " +
                                (data_ / "numora.db").string() + ".";
    // A result of 0 from rfind with start 0 means that the text begins with the message; more text
    // may follow it.
    EXPECT_EQ(prompter_.messages()[0].text.rfind(message, 0), 0u) << prompter_.messages()[0].text;
    EXPECT_FALSE(session_->end_requested());

    // The given text is trimmed and put in front of the stored message.
    EXPECT_EQ(form.Show_Error(55, "  Line 3 - syntax error (A+) !  "), 1);
    ASSERT_EQ(prompter_.messages().size(), 2u);
    EXPECT_EQ(prompter_.messages()[1].title, "!");
    EXPECT_EQ(prompter_.messages()[1].text, "Line 3 - syntax error (A+) ! " + message + " (1)");
}

TEST_F(TableAccess, ADamagedDataFileIsReportedAndLeftAsItIs) {
    // 4096 letters "z" lack the header of a SQLite file, so the file exists but cannot be read as
    // a database.
    const fs::path other = folder_.path() / "OTHER";
    write_text_file(other / "numora.db", std::string(4096, 'z'));
    es_form_data form(session_);
    prompter_.answer_yes();  // end the program
    EXPECT_FALSE(form.Use("themes", "T", other));
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_NE(prompter_.messages()[0].text.find("is damaged and was left as it is"),
              std::string::npos)
        << prompter_.messages()[0].text;
    // The "yes" queued above becomes a request to end, which the session only records; the test
    // carries on.
    EXPECT_TRUE(session_->end_requested());
    EXPECT_EQ(numora::testing::read_text_file(other / "numora.db"), std::string(4096, 'z'));
}

// The kind of table decides the file: es_local_settings is looked up in local.db even though a
// folder is passed. The last check makes sure that the lookup did not create a numora.db beside
// it.
TEST_F(TableAccess, LocalTablesAreFoundInLocalDbOfTheirFolder) {
    const fs::path working = folder_.path() / "Numora2";
    fs::create_directories(working);
    {
        open_options o;
        o.create = true;
        auto local = database::open(working / "local.db", o);
        ASSERT_TRUE(local);
        ASSERT_TRUE(create_missing_tables(*local, database_kind::local));
    }
    es_form_data form(session_);
    ASSERT_TRUE(form.Use("es_local_settings", {}, working));
    EXPECT_EQ(session_->find_alias("es_local_settings")->database, working / "local.db");
    EXPECT_FALSE(fs::exists(working / "numora.db"));
}

// These free functions work on a session without a form. A failed E_Use keeps its reason in
// last_error and shows no message.
TEST_F(TableAccess, E_UseAndE_TableExist) {
    EXPECT_TRUE(E_Use(*session_, "themes"));
    EXPECT_TRUE(E_Use(*session_, "themes", "second"));  // the same table under two aliases
    EXPECT_EQ(session_->table_of("second"), "themes");
    EXPECT_FALSE(E_Use(*session_, "nothing"));
    EXPECT_TRUE(prompter_.messages().empty());  // no message of its own
    ASSERT_TRUE(session_->last_error());

    EXPECT_TRUE(E_TableExist("NUMORA_HEADERS", data_));
    EXPECT_TRUE(E_TableExist(*session_, "numora_headers "));
    // SetUp does not create sys_dlinks, so this is a table absent from a database that does exist.
    EXPECT_FALSE(E_TableExist("sys_dlinks", data_));
    const fs::path empty = folder_.path() / "EMPTY";
    fs::create_directories(empty);
    EXPECT_FALSE(E_TableExist("themes", empty));
    // Asking about a table in an empty folder must not leave a new database file behind.
    EXPECT_FALSE(fs::exists(empty / "numora.db"));
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The way out of the program: the unsaved work of every open document is
// asked about first, and what cannot be stored is kept in a recovery file.
#include "_hollin/es_app/program_end.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "_hollin/es_app/program_registry.h"
#include "support/app_folders.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A document's work as program_end sees it: the answer to its question is
// the prompter's, and Yes stores only when the test says so.
class fake_work final : public unsaved_work {
public:
    fake_work(prompter& p, std::string name) : prompter_(p), name_(std::move(name)) {}

    bool has_unsaved_changes() const override { return modified; }
    save_changes_answer ask_to_save() override {
        save_changes_answer a;
        a.choice = prompter_.ask_yes_no_cancel("Save changes ?", "Document was modified !");
        if (a.choice == answer::yes && store_works) {
            modified = false;
            a.stored = true;
        }
        return a;
    }
    std::string recovery_file_name() const override { return "Unsaved_" + name_ + ".txt"; }
    bool write_recovery(const fs::path& file) const override {
        if (!writable(file.parent_path())) return false;
        testing::write_text_file(file, name_);
        return true;
    }

    bool modified = true;
    bool store_works = false;
    std::function<bool(const fs::path& folder)> writable = [](const fs::path&) { return true; };

private:
    prompter& prompter_;
    std::string name_;
};

class ProgramEnd : public testing::app_folders_test {
protected:
    ProgramEnd() {
        fs::create_directories(data_folder());
        registry_.set_text("HOLLINSET_Path", data_folder().string() + "/");
    }
    fs::path data_folder() const { return appdata() / "tables"; }
    std::vector<std::string> kept(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    program_registry registry_;
    testing::scripted_prompter prompter_;
    program_end ending_{prompter_, registry_};
};

// The error handler's Yes, by the answer to "Save changes ?".
TEST_F(ProgramEnd, TheEndAsksEachDocumentAndKeepsWhatYesCouldNotStore) {
    struct {
        const char* name;
        answer reply;
        bool store_works;
        bool ends;
        std::vector<std::string> kept;
    } cases[] = {
        {"yes stores", answer::yes, true, true, {}},
        {"yes, but the store failed: kept", answer::yes, false, true, {"Unsaved_calc.txt"}},
        {"no drops the changes", answer::no, false, true, {}},
        {"cancel goes on running", answer::cancel, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data_folder());
        fs::create_directories(data_folder());
        program_end ending(prompter_, registry_);
        fake_work work(prompter_, "calc");
        work.store_works = c.store_works;
        const subscription s = ending.add(work);
        prompter_.answer_next(c.reply);
        prompter_.clear();
        EXPECT_EQ(ending.may_end(), c.ends);
        EXPECT_THAT(prompter_.lines(), ElementsAre("Document was modified !\tSave changes ?"));
        EXPECT_EQ(kept(data_folder()), c.kept);
    }
}

TEST_F(ProgramEnd, NothingIsAskedWithoutChangesOrAfterTheDocumentWent) {
    fake_work unchanged(prompter_, "a");
    unchanged.modified = false;
    fake_work closed(prompter_, "b");
    const subscription s = ending_.add(unchanged);
    { const subscription gone = ending_.add(closed); }
    EXPECT_TRUE(ending_.may_end());
    EXPECT_TRUE(ending_.keep_unsaved());
    EXPECT_THAT(prompter_.messages(), IsEmpty());
    EXPECT_THAT(kept(data_folder()), IsEmpty());
}

TEST_F(ProgramEnd, CancelInOneDocumentAsksNoOtherAndEndsNothing) {
    fake_work first(prompter_, "first");
    fake_work second(prompter_, "second");
    const subscription a = ending_.add(first);
    const subscription b = ending_.add(second);
    prompter_.answer_next(answer::cancel);
    EXPECT_FALSE(ending_.may_end());
    EXPECT_EQ(prompter_.messages().size(), 1u);
    EXPECT_TRUE(first.modified);
    EXPECT_TRUE(second.modified);
}

// A session that allows no question: the changes are kept, nothing asked.
// Once the user has answered, what the answer dropped is not kept later.
TEST_F(ProgramEnd, ASessionWithoutQuestionsKeepsTheChangesAndAnAnswerStands) {
    fake_work work(prompter_, "calc");
    const subscription s = ending_.add(work);
    EXPECT_TRUE(ending_.session_ends(false));
    EXPECT_THAT(prompter_.messages(), IsEmpty());
    EXPECT_THAT(kept(data_folder()), ElementsAre("Unsaved_calc.txt"));

    fs::remove(data_folder() / "Unsaved_calc.txt");
    prompter_.answer_no();
    EXPECT_TRUE(ending_.session_ends(true));
    EXPECT_TRUE(ending_.keep_unsaved());  // the end of the event loop after it
    EXPECT_THAT(kept(data_folder()), IsEmpty());
}

// The data folder may be what failed: the working folder takes the file.
// Where neither can be written, the program must not end.
TEST_F(ProgramEnd, WhatTheDataFolderCannotTakeGoesToTheWorkingFolderOrTheEndIsRefused) {
    fake_work work(prompter_, "calc");
    const subscription s = ending_.add(work);
    work.writable = [&](const fs::path& folder) { return folder == working(); };
    prompter_.answer_yes();
    EXPECT_TRUE(ending_.may_end());
    EXPECT_TRUE(fs::exists(working() / "Unsaved_calc.txt"));
    EXPECT_EQ(ending_.recovery_folders().size(), 2u);

    program_end again(prompter_, registry_);
    const subscription t = again.add(work);
    work.writable = [](const fs::path&) { return false; };
    prompter_.answer_yes();
    prompter_.clear();
    EXPECT_FALSE(again.may_end());
    EXPECT_THAT(prompter_.lines(), ElementsAre("Document was modified !\tSave changes ?",
                                               "Error !\t" + std::string(recovery_failed_text)));
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// What a document needs around it in a test: a data folder of its own with
// every data table, the program-wide values, a scripted prompter, a fixed
// clock, a desktop that only records what it was asked to open, and the
// window's table access. The application-data folder (NUMORA_APPDATA) lies
// in the same temporary folder while the fixture lives. No test framework in
// here: the unit and the GUI tests both use it.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/desktop_launcher.h"
#include "support/scripted_prompter.h"

namespace numora::testing {

// Remembers every page, file and mail it is asked to open.
class recording_launcher final : public desktop_launcher {
public:
    bool open_url(std::string_view url) override {
        opened.push_back("url " + std::string(url));
        return true;
    }
    bool open_file(const std::filesystem::path& file) override {
        opened.push_back("file " + file.string());
        return true;
    }
    bool compose_mail(const mail_message& mail) override {
        opened.push_back("mail " + mail.subject);
        mails.push_back(mail);
        return true;
    }
    std::vector<std::string> opened;
    std::vector<mail_message> mails;
};

class document_fixture {
public:
    // The clock shows 2024-03-15.
    document_fixture() : clock_(civil_date{2024, 3, 15}) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "numora-doc-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        if (const char* old = std::getenv("NUMORA_APPDATA")) previous_appdata_ = old;
        ::setenv("NUMORA_APPDATA", root_.c_str(), 1);
        data_ = root_ / "DATA";
        std::filesystem::create_directories(data_);
        registry_.set_text("HOLLINSET_Path", data_.string() + "/");
        tablestore::open_options o;
        o.create = true;
        auto db = tablestore::database::open(data_ / data_database_file, o);
        if (!db || !create_missing_tables(db.value(), database_kind::data))
            throw std::runtime_error("could not create the data tables");
        session_ = std::make_shared<es_data_session>(registry_, prompter_);
        form_ = std::make_unique<es_form_data>(session_);
        context_ = std::make_unique<app_context>(app_context{
            prompter_, registry_, clock_, launcher_, std::filesystem::path(NUMORA_SOURCE_DIR)});
    }
    ~document_fixture() {
        form_.reset();
        session_.reset();
        if (previous_appdata_)
            ::setenv("NUMORA_APPDATA", previous_appdata_->c_str(), 1);
        else
            ::unsetenv("NUMORA_APPDATA");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    document_fixture(const document_fixture&) = delete;
    document_fixture& operator=(const document_fixture&) = delete;

    scripted_prompter& prompter() { return prompter_; }
    program_registry& registry() { return registry_; }
    fixed_clock& time() { return clock_; }
    recording_launcher& launcher() { return launcher_; }
    const app_context& context() const { return *context_; }
    // The word processor documents' writer of the context (none at first).
    void set_word_processor(office::text_document_writer* writer) {
        context_->word_processor = writer;
    }
    es_data_session& session() { return *session_; }
    es_form_data& form() { return *form_; }
    const std::filesystem::path& data_folder() const { return data_; }

    // A connection of its own to the data tables, as another program would
    // look at them.
    tablestore::database open_data() {
        auto db = tablestore::database::open(data_ / data_database_file);
        if (!db) throw std::runtime_error(db.error().message);
        return std::move(db.value());
    }
    // The working folder, Numora2 in the application-data folder.
    std::filesystem::path working_folder() const { return root_ / "Numora2"; }

    // The number of records of a table that meet the conditions.
    std::int64_t count(const std::string& table,
                       const std::vector<tablestore::condition>& where = {}) {
        auto db = open_data();
        auto n = db.count(table, where);
        if (!n) throw std::runtime_error(n.error().message);
        return n.value();
    }

private:
    std::filesystem::path root_;
    std::optional<std::string> previous_appdata_;
    std::filesystem::path data_;
    program_registry registry_;
    scripted_prompter prompter_;
    fixed_clock clock_;
    recording_launcher launcher_;
    std::shared_ptr<es_data_session> session_;
    std::unique_ptr<es_form_data> form_;
    std::unique_ptr<app_context> context_;
};

}  // namespace numora::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary application-data folder (NUMORA_APPDATA) with a data folder
// that holds every table of the program, a registry that names it, a
// scripted prompter and a data session over them: what the tests of forms,
// list dialogs and lookup controls start from. No test framework in here,
// so that both the unit and the GUI tests can use it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "support/scripted_prompter.h"

namespace numora::testing {

class framework_tables {
public:
    framework_tables() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "numora-framework-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        if (const char* old = std::getenv("NUMORA_APPDATA")) old_appdata_ = old;
        ::setenv("NUMORA_APPDATA", root_.c_str(), 1);
        data_ = root_ / "Numora2" / "DATA";
        std::filesystem::create_directories(data_);
        registry.set_text("HOLLINSET_Path", data_.string() + "/");
        tablestore::open_options o;
        o.create = true;
        auto d = tablestore::database::open(data_ / data_database_file, o);
        if (!d) throw std::runtime_error(d.error().message);
        db_.emplace(std::move(*d));
        if (!create_missing_tables(*db_, database_kind::data))
            throw std::runtime_error("no tables");
        session = std::make_shared<es_data_session>(registry, prompter);
    }
    ~framework_tables() {
        session.reset();
        db_.reset();
        if (old_appdata_)
            ::setenv("NUMORA_APPDATA", old_appdata_->c_str(), 1);
        else
            ::unsetenv("NUMORA_APPDATA");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    framework_tables(const framework_tables&) = delete;
    framework_tables& operator=(const framework_tables&) = delete;

    tablestore::database& db() { return *db_; }
    const std::filesystem::path& data_folder() const { return data_; }
    std::filesystem::path working_folder() const { return root_ / "Numora2"; }

    // Adds a record and gives its rowid.
    std::int64_t add(const std::string& table, const tablestore::record& r) {
        auto id = db_->insert(table, r);
        if (!id) throw std::runtime_error(id.error().message);
        return *id;
    }
    // Adds a lookup record (themes, groups, styles, ...) and gives its IDENT.
    std::string add_lookup(const std::string& table, const std::string& code,
                           const std::string& name) {
        const std::string ident = new_identifier();
        add(table, {{"IDENT", value::of_text(ident)},
                    {"CODE", value::of_text(code)},
                    {"NAME", value::of_text(name)}});
        return ident;
    }
    // The text of a field of the record with that IDENT.
    std::string text_of(const std::string& table, const std::string& ident,
                        const std::string& field) {
        auto r = db_->first(tablestore::query(table).where_equal("IDENT", value::of_text(ident)));
        if (!r || !*r) return "<none>";
        return (*r)->text(field);
    }

    // Declared after the folders so that they go first.
    program_registry registry;
    scripted_prompter prompter;
    std::shared_ptr<es_data_session> session;

private:
    std::filesystem::path root_;
    std::filesystem::path data_;
    std::optional<std::string> old_appdata_;
    std::optional<tablestore::database> db_;
};

}  // namespace numora::testing

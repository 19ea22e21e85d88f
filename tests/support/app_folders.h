// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary folders and environment variables for tests that touch files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace numora::testing {

// A new empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class temp_folder {
public:
    temp_folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "numora-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~temp_folder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Sets (or, with nothing, unsets) an environment variable for the life of
// the object, and restores what was there before.
class scoped_env {
public:
    scoped_env(const char* name, std::optional<std::string> v) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~scoped_env() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline void write_text_file(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

inline std::string read_text_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A test with its own application-data folder (NUMORA_APPDATA); the working
// folder is Numora2 in it.
class app_folders_test : public ::testing::Test {
protected:
    app_folders_test() : appdata_env_("NUMORA_APPDATA", appdata_.str()) {}

    std::filesystem::path appdata() const { return appdata_.path(); }
    std::filesystem::path working() const { return appdata_.path() / "Numora2"; }

    temp_folder appdata_;
    scoped_env appdata_env_;
};

}  // namespace numora::testing

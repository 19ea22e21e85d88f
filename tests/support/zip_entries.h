// SPDX-License-Identifier: GPL-3.0-or-later
// Reads back the files the program writes as zip archives (workbooks, odt
// documents), through libzip.
#pragma once

#include <zip.h>

#include <filesystem>
#include <optional>
#include <string>

namespace numora::testing {

// The entry's uncompressed content; nothing when the file is no zip
// archive or has no such entry.
inline std::optional<std::string> read_zip_entry(const std::filesystem::path& file,
                                                 const std::string& entry) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!archive) return std::nullopt;
    std::optional<std::string> out;
    zip_stat_t st;
    if (zip_stat(archive, entry.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* f = zip_fopen(archive, entry.c_str(), 0)) {
            std::string content(static_cast<std::size_t>(st.size), '\0');
            if (zip_fread(f, content.data(), st.size) == static_cast<zip_int64_t>(st.size))
                out = std::move(content);
            zip_fclose(f);
        }
    }
    zip_close(archive);
    return out;
}

}  // namespace numora::testing

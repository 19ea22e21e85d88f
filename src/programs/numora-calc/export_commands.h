// SPDX-License-Identifier: GPL-3.0-or-later
// numora-calc --export FORMAT FILE OUT: a computed sheet written as one of
// the documents the desktop program hands to the office programs. Each
// format is one row of export_formats(); a new format is a function of its
// own file and one row there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

class e_calculator_items;

struct export_options {
    std::string caption;  // the calculation's name (--name, else FILE's)
    bool named = false;   // given with --name
    int layout = 0;       // the printed form of pdf (--layout), 0: the first
};

struct export_request {
    const e_calculator_items& sheet;  // computed
    const export_options& options;
    std::filesystem::path out;
};

// Writes the document; an empty text when it was written, else what went
// wrong, for standard error.
using export_writer = std::string (*)(const export_request& request);

struct export_format {
    std::string_view name;
    export_writer write;
};

// The formats of this build, in the order the usage lists them.
const std::vector<export_format>& export_formats();
const export_format* find_export_format(std::string_view name);
// "odt|text|xlsx", for the usage and the messages.
std::string export_format_names();

// The export text of the sheet (carriage returns, tabs), as the desktop
// program puts it into a word processor document or a mail message.
std::string write_export_text(const export_request& request);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace numora {

class clock;
class desktop_launcher;
class help_viewer;
class program_registry;
class program_end;
class prompter;
// The library of user-defined functions, made by the functions layer above;
// the framework only hands it on.
class udf_library;
namespace office {
class text_document_writer;
}

// What the program hands to every window and document it makes: the
// user's messages, the program-wide values, the time, the desktop, and
// where the program's own files lie. Owned by the program's entry routine;
// never global.
struct app_context {
    prompter& messages;
    program_registry& registry;
    const clock& time;
    desktop_launcher& desktop;
    std::filesystem::path program_folder;  // the data files of the program lie in its data/
    help_viewer* help = nullptr;           // F1 and the Help command; none in headless runs
    program_end* ending = nullptr;         // where open documents keep unsaved work
    udf_library* functions = nullptr;      // shared by every window; none in some tests
    // Writes the documents handed to the word processor; none in headless runs.
    office::text_document_writer* word_processor = nullptr;
};

}  // namespace numora

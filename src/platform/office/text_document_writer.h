// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace numora::office {

// Writes plain text as a word processor document (the desktop program's
// writes OpenDocument text). Tabs and line ends are kept as the word
// processor's tabs and paragraphs.
class text_document_writer {
public:
    virtual ~text_document_writer() = default;
    // The file's name ending of this kind of document, with its dot.
    virtual std::string extension() const = 0;
    // Writes the text into the file; an empty text when it was written,
    // else what went wrong.
    virtual std::string write(std::string_view text, const std::filesystem::path& file) = 0;
};

// Writes the document under a temporary name beside the file, flushed to
// the disk, and then gives it the file's name, so that a failure or a crash
// never leaves half a document (nor replaces a whole one with it). An empty
// text when it was written, else what went wrong.
std::string write_whole_document(text_document_writer& writer, std::string_view text,
                                 const std::filesystem::path& file);

}  // namespace numora::office

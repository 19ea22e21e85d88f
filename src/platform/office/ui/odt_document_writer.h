// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/office/text_document_writer.h"

namespace numora::office::ui {

// OpenDocument text through QTextDocumentWriter, in a plain, readable font.
// Needs a QGuiApplication.
class odt_document_writer final : public text_document_writer {
public:
    std::string extension() const override { return ".odt"; }
    std::string write(std::string_view text, const std::filesystem::path& file) override;
};

}  // namespace numora::office::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation kept in a recovery file when the program ended before it
// could be stored, and offered back at the next start. The file is plain
// text, one field or line record per line, so that a person can read it
// too.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_app/program_end.h"
#include "sheet/line_record.h"

namespace numora {

class e_calculator_object;
class prompter;

// What a recovery file holds of a calculation.
struct calc_recovery_data {
    std::string ident;    // the calculation's IDENT
    bool stored = false;  // a stored calculation with changes, not a new one
    std::string name;
    int style = 1;
    std::vector<line_record> lines;  // RESULT is recalculated on restoring
};

std::string recovery_text(const calc_recovery_data& data);
// Nothing when the text is no recovery file.
std::optional<calc_recovery_data> parse_recovery_text(std::string_view text);

// The question at the start, with the calculation's name when it has one.
std::string recovery_question(const calc_recovery_data& data);

// The unsaved work of the calculation document, for program_end.
class calc_recovery final : public unsaved_work {
public:
    explicit calc_recovery(e_calculator_object& document) : document_(document) {}

    // Runs before the changes are looked at: the window hands over what is
    // being typed (the name box, a cell), as it does before every command.
    void set_before_asking(std::function<void()> f) { before_asking_ = std::move(f); }

    bool has_unsaved_changes() const override;
    save_changes_answer ask_to_save() override;
    std::string recovery_file_name() const override;
    bool write_recovery(const std::filesystem::path& file) const override;

private:
    e_calculator_object& document_;
    std::function<void()> before_asking_;
};

// The newest recovery file of a calculation in the folders, if any.
std::optional<std::filesystem::path> newest_recovery_file(
    const std::vector<std::filesystem::path>& folders);

// At the start: offers the newest kept calculation with recovery_question.
// Yes puts it into the document, changed and not stored, as it was; either
// answer removes the file. True when a calculation was restored.
bool offer_recovery(e_calculator_object& document, prompter& p,
                    const std::vector<std::filesystem::path>& folders);

}  // namespace numora

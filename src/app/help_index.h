// SPDX-License-Identifier: GPL-3.0-or-later
// The index of the program's help pages: data/help/topics.tsv lists one
// topic a line as "title<TAB>page", the page being an HTML file of that
// folder; index.html is the start page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

// The topic titles the program's windows open the help at.
namespace help_topics {
inline constexpr std::string_view main_window =
    "Multiline extended calculator and NotePad in a same case";
inline constexpr std::string_view functions_window = "User-defined functions";
inline constexpr std::string_view function_list = "Functions. Mortgage calculation sample";
inline constexpr std::string_view calculation_properties =
    "Number, date and analitical properties of the calculation";
inline constexpr std::string_view explorer = "Exploring calculations";
inline constexpr std::string_view query_window = "Searching objects";
inline constexpr std::string_view public_variables = "User-defined variables";
}  // namespace help_topics

// Every topic title a window of the program names.
const std::vector<std::string_view>& window_help_topics();
// The topic of step n of the tutorial: "Tutorial. Step n".
std::string tutorial_step_topic(int step);
inline constexpr int tutorial_steps = 7;

inline constexpr std::string_view help_index_file = "topics.tsv";
inline constexpr std::string_view help_start_file = "index.html";

struct help_topic {
    std::string title;
    std::string page;  // file name in the help folder
};

class help_index {
public:
    help_index() = default;
    // Reads the index of the folder. A missing index gives no topics; lines
    // that name no plain file of the folder are left out.
    static help_index load(const std::filesystem::path& folder);
    // The index of the program's help: data/help beside the program.
    static help_index of_program(const std::filesystem::path& program_folder);

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<help_topic>& topics() const { return topics_; }

    std::filesystem::path start_page() const { return folder_ / help_start_file; }
    // The page of the topic whose title equals the text (trailing blanks
    // ignored); the start page for an empty text, a title the index does
    // not hold, or a page that is missing.
    std::filesystem::path page_for(std::string_view topic) const;
    // The topic of an entry, nothing when it has none.
    std::optional<help_topic> find(std::string_view topic) const;
    // The title of the topic a page belongs to, nothing for the start page
    // and for pages without a topic.
    std::optional<std::string> title_of_page(const std::filesystem::path& page) const;

private:
    std::filesystem::path folder_;
    std::vector<help_topic> topics_;
};

}  // namespace numora

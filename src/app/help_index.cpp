// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_index.h"

#include <fstream>

#include "platform/text.h"

namespace numora {

namespace {

// The index may have been saved with Windows line ends.
std::string_view without_line_end(std::string_view line) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The pages of the index stay inside the help folder.
bool is_plain_page_name(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name != "." && name != "..";
}

}  // namespace

const std::vector<std::string_view>& window_help_topics() {
    // Built on the first call and shared afterwards; the views point to constants, so they stay
    // valid.
    static const std::vector<std::string_view> topics = {
        help_topics::main_window,      help_topics::functions_window,
        help_topics::function_list,    help_topics::calculation_properties,
        help_topics::explorer,         help_topics::query_window,
        help_topics::public_variables,
    };
    return topics;
}

std::string tutorial_step_topic(int step) {
    return "Tutorial. Step " + std::to_string(step);
}

help_index help_index::load(const std::filesystem::path& folder) {
    help_index index;
    index.folder_ = folder;
    // When the file cannot be opened, the first getline fails and the topics stay empty, but
    // folder_ is already set, so start_page() still gives a path.
    std::ifstream in(folder / help_index_file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = trim_trailing(without_line_end(line));
        // Only a '#' in the very first position makes a comment line.
        if (text.empty() || text.front() == '#') continue;
        const std::size_t tab = text.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::string_view title = trim_trailing(text.substr(0, tab));
        // The first tab alone separates title and page; a later one stays part of the page name.
        const std::string_view page = trim_leading(text.substr(tab + 1));
        if (title.empty() || !is_plain_page_name(page)) continue;
        // Copies are needed because title and page are views into line, which the next getline
        // overwrites.
        index.topics_.push_back({std::string(title), std::string(page)});
    }
    return index;
}

help_index help_index::of_program(const std::filesystem::path& program_folder) {
    return load(program_folder / "data" / "help");
}

std::optional<help_topic> help_index::find(std::string_view topic) const {
    const std::string_view wanted = trim_trailing(topic);
    if (wanted.empty()) return std::nullopt;
    // Upper and lower case differ here, and of two equal titles the first in the file wins.
    for (const help_topic& t : topics_)
        if (t.title == wanted) return t;
    return std::nullopt;
}

std::filesystem::path help_index::page_for(std::string_view topic) const {
    if (const auto t = find(topic)) {
        // With the error code a file system failure counts as a missing page instead of throwing.
        // The start page itself is returned without such a test.
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder_ / t->page, ec)) return folder_ / t->page;
    }
    return start_page();
}

std::optional<std::string> help_index::title_of_page(const std::filesystem::path& page) const {
    // Only the file name is compared, not the folder; when several topics share a page, the first
    // one gives the title.
    const std::string name = page.filename().string();
    for (const help_topic& t : topics_)
        if (t.page == name) return t.title;
    return std::nullopt;
}

}  // namespace numora

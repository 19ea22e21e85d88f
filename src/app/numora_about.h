// SPDX-License-Identifier: GPL-3.0-or-later
// The About screen's texts and what it shows of the program-wide values:
// the version, the build and the two web pages it links to.
#pragma once

#include <string>
#include <string_view>

#include "_hollin/es_ole/web_pages.h"

namespace numora {

class program_registry;

struct numora_about {
    static constexpr std::string_view caption = "About Numora";
    static constexpr std::string_view help_topic =
        "Multiline extended calculator and NotePad in a same case";
    static constexpr std::string_view maker = "Quellstone";
    static constexpr std::string_view description =
        "Multiline extended calculator and NotePad in a same case";
    static constexpr std::string_view version_label = "Version:";
    static constexpr std::string_view build_label = "Build:";
    // The pages of the two links, the maker's first.
    static constexpr web_page maker_link = web_page::maker_home;
    static constexpr web_page product_link = web_page::numora_home;
};

// ___ES_Version trimmed; empty when it is not a text.
std::string about_version(const program_registry& registry);
// ___ES_Build as a whole number (rounded half away from zero); empty when
// it is not a number that fits one.
std::string about_build(const program_registry& registry);

}  // namespace numora

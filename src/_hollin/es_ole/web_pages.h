// SPDX-License-Identifier: GPL-3.0-or-later
// The web pages the program opens on request. Their addresses are
// program-wide values, so that a build for another site or a test can set
// them; the defaults are here and nowhere else.
#pragma once

#include <string>
#include <string_view>

namespace numora {

struct app_context;
class desktop_launcher;
class program_registry;
class prompter;

enum class web_page {
    numora_home,         // the product's home page (Help > "Numora home page")
    maker_home,          // the maker's home page (Help > "Quellstone home page")
    food_list_download,  // where the full food list can be downloaded
    common_controls,     // where the tree control of the explorer can be had
};

// The program-wide value that holds the page's address.
std::string_view web_page_setting(web_page page);
// The address the program uses when that value is not a text.
std::string_view web_page_default(web_page page);
// The address of the page: the program-wide value when it is a text,
// otherwise the default.
std::string web_page_address(const program_registry& registry, web_page page);

// Whether the text is an address the program hands to the browser: http or
// https, no blanks or control characters. Anything else (a file, a program,
// a scheme some handler runs) is never opened.
bool is_web_address(std::string_view address);

inline constexpr std::string_view browser_failure_title = "Could not call the web browser !";

// Opens the page in the desktop's web browser, a new window each time.
// True when the browser took it. An address that is no web address, or a
// browser that cannot be started, is told as a warning: nothing else
// happens, and the program goes on as before.
bool open_web_page(prompter& p, const program_registry& registry, desktop_launcher& desktop,
                   web_page page);
// The same for any address, such as a link of a help page.
bool open_web_address(prompter& p, desktop_launcher& desktop, const std::string& address);
bool open_web_page(const app_context& context, web_page page);

}  // namespace numora

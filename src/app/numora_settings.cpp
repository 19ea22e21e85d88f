// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/numora_settings.h"

#include <filesystem>
#include <system_error>

#include "_hollin/HollinProc/atomic_file.h"
#include "_hollin/HollinProc/value_text.h"
#include "_hollin/es_app/program_registry.h"
#include "platform/desktop/prompter.h"
#include "platform/evaluator/compiled_expression.h"

namespace numora {

namespace {

// Keeps the registry values with the settings prefix in a text file of the working folder: this
// header, then one line a value with name, type letter and escaped payload between tabs. Saving
// runs through settings_text, loading through parse_settings_text and parse_line back into the
// registry. Loading sets only what it could read, so set_default_settings has to run before it if
// the rest is to hold defaults. A bad line costs only itself, a wrong header the whole file.
constexpr std::string_view header_line = "NUMORA SETTINGS 1";

// Serves both directions: such characters are escaped in payloads when saving and refused in names
// when loading.
bool is_control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool has_settings_prefix(std::string_view name) {
    // The name has to be longer than the prefix, so the bare prefix is refused; letter case is
    // ignored.
    return name.size() > settings_prefix.size() &&
           to_upper_ascii(name.substr(0, settings_prefix.size())) ==
               to_upper_ascii(settings_prefix);
}

const known_setting* find_known(std::string_view name) {
    const std::string upper = to_upper_ascii(name);
    for (const auto& k : known_settings())
        if (to_upper_ascii(k.name) == upper) return &k;
    return nullptr;
}

std::optional<std::pair<std::string, value>> parse_line(std::string_view line) {
    const auto tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return std::nullopt;
    const auto tab2 = line.find('\t', tab1 + 1);
    // Exactly one character may stand between the tabs: after a name of 5 characters tab1 is 5,
    // the type is at 6 and tab2 must be 7. A missing second tab fails here too.
    if (tab2 != tab1 + 2) return std::nullopt;
    const std::string_view name = line.substr(0, tab1);
    const char type = line[tab1 + 1];
    if (!has_settings_prefix(name)) return std::nullopt;
    for (const char c : name)
        if (is_control(static_cast<unsigned char>(c)) || c == ' ') return std::nullopt;
    const auto payload = percent_unescape(line.substr(tab2 + 1));
    if (!payload) return std::nullopt;
    auto v = value_from_payload(type, *payload);
    if (!v) return std::nullopt;
    // A known setting must have the kind of its default, so readers of it never meet a text where
    // they expect a logical. An unknown name passes with any kind.
    if (const known_setting* k = find_known(name); k && k->default_value.kind != v->kind)
        return std::nullopt;
    return std::make_pair(std::string(name), std::move(*v));
}

std::string file_path(const std::string& working_folder) {
    return working_folder + "/" + std::string(settings_file_name);
}

}  // namespace

const std::vector<known_setting>& known_settings() {
    static const std::vector<known_setting> settings = {
        {"__NUMORASET_Show_Greeting", value::of_logical(true)},
    };
    return settings;
}

void set_default_settings(program_registry& registry) {
    // Overwrites what these names hold; called after a load it would undo the values read.
    for (const auto& k : known_settings()) registry.set(k.name, k.default_value);
}

parsed_settings parse_settings_text(std::string_view text) {
    parsed_settings out;
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a line end is read like the others; pos then passes the size and
        // ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            first = false;
            // The header must match in full, its number included; otherwise no value is taken.
            if (line != header_line) {
                out.damaged = true;
                return out;
            }
            continue;
        }
        if (line.empty()) continue;
        if (auto entry = parse_line(line)) {
            out.values.push_back(std::move(*entry));
        } else {
            // The loop goes on, so the good lines after a bad one still count.
            out.damaged = true;
        }
    }
    if (first) out.damaged = true;  // not even the header
    return out;
}

std::string settings_text(const program_registry& registry) {
    std::string text(header_line);
    text += '\n';
    for (const auto& [name, v] : registry.with_prefix(settings_prefix)) {
        const auto letter = value_type_letter(v.kind);
        // A kind without a type letter has no form in the file and is left out without a message.
        if (!letter) continue;
        text += name;
        text += '\t';
        text += *letter;
        text += '\t';
        // Escaping keeps tabs and line ends out of the payload, which would otherwise split the
        // line.
        text += percent_escape(value_payload(v), is_control);
        text += '\n';
    }
    return text;
}

settings_read load_settings_file(program_registry& registry, const std::string& working_folder,
                                 prompter& p) {
    const std::string path = file_path(working_folder);
    std::error_code ec;
    // When the check itself fails, exists gives false, so that counts as missing too: no warning,
    // registry unchanged.
    if (!std::filesystem::exists(path, ec)) return settings_read::missing;
    const auto text = read_whole_file(path);
    // A file that exists but cannot be read is treated as damaged with no values.
    const parsed_settings parsed = text ? parse_settings_text(*text) : parsed_settings{{}, true};
    // Comes before the damage test, so the readable lines of a damaged file are used.
    for (const auto& [name, v] : parsed.values) registry.set(name, v);
    if (!parsed.damaged) return settings_read::read;

    // Keep what was there for whoever wants to look at it; the file itself is
    // about to be written anew.
    const std::string kept = path + ".damaged";
    // An earlier kept copy is replaced. A failed copy does not throw; ec only decides whether the
    // warning mentions the copy.
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, ec);
    p.warning("The settings file " + path +
                  " is damaged. The settings that could not be read are back at their defaults." +
                  (ec ? std::string() : " The damaged file is kept as " + kept + "."),
              "Problem !");
    return settings_read::damaged;
}

bool save_settings_file(const program_registry& registry, const std::string& working_folder,
                        prompter& p) {
    const std::string path = file_path(working_folder);
    // An empty text means success; otherwise it is the reason shown to the user.
    const std::string why = write_file_replacing(path, settings_text(registry));
    if (why.empty()) return true;
    p.warning("Could not write the settings file " + path + " ! " + why, "Problem !");
    return false;
}

}  // namespace numora

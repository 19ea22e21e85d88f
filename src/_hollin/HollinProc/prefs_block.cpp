// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/prefs_block.h"

#include "_hollin/HollinProc/value_text.h"
#include "platform/text.h"

namespace numora {

namespace {

// Turns named values into one text and back. An entry is a type letter, the escaped name, "=", the
// escaped payload and ";". Control characters, blanks and both separators are escaped, so the
// reader can split at the bare signs and the blanks that pad the last piece can be trimmed without
// loss.
bool must_escape(unsigned char c) {
    return c <= ' ' || c >= 0x7F || c == ';' || c == '=';
}

}  // namespace

std::string prefs_block(const named_values& values) {
    std::string block;
    for (const auto& [name, v] : values) {
        const auto letter = value_type_letter(v.kind);
        // A value whose kind has no letter, or that has no name, is left out silently.
        if (!letter || name.empty()) continue;
        block += *letter;
        block += percent_escape(name, must_escape);
        block += '=';
        block += percent_escape(value_payload(v), must_escape);
        block += ';';
    }
    return block;
}

parsed_prefs_block parse_prefs_block(std::string_view block) {
    parsed_prefs_block out;
    std::size_t pos = 0;
    while (pos < block.size()) {
        std::size_t end = block.find(';', pos);
        if (end == std::string_view::npos) {
            out.damaged = true;  // cut off before its end
            break;
        }
        const std::string_view entry = block.substr(pos, end - pos);
        pos = end + 1;
        const auto eq = entry.find('=');
        // The letter sits at 0 and the name starts at 1, so "=" at 1 means an empty name. Only
        // this entry is lost; reading goes on after its ";".
        if (entry.size() < 2 || eq == std::string_view::npos || eq < 2) {
            out.damaged = true;
            continue;
        }
        auto name = percent_unescape(entry.substr(1, eq - 1));
        auto payload = percent_unescape(entry.substr(eq + 1));
        auto v = payload ? value_from_payload(entry[0], *payload) : std::nullopt;
        if (!name || !v) {
            out.damaged = true;
            continue;
        }
        out.values.emplace_back(std::move(*name), std::move(*v));
    }
    return out;
}

std::vector<std::string> prefs_pieces(std::string_view block, std::size_t width) {
    std::vector<std::string> pieces;
    // 65 characters at width 30 give three pieces, the last with 25 blanks added. An empty block
    // gives none. The width is the step, so it must be above zero.
    for (std::size_t at = 0; at < block.size(); at += width) {
        std::string piece(block.substr(at, width));
        piece.resize(width, ' ');
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::string join_prefs_pieces(const std::vector<std::string>& pieces) {
    std::string block;
    for (const auto& p : pieces) block += p;
    return std::string(trim_trailing(block));
}

}  // namespace numora

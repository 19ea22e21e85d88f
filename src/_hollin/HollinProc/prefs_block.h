// SPDX-License-Identifier: GPL-3.0-or-later
// The block in which the preference store keeps the named values of one
// preference object, and its pieces of 30 characters.
//
// Each value is written as its type letter (N, L, C, D), its name, "=", its
// text and ";":  NESPREFS_Top=120;LESPREFS_Max=T;CESPREFS_Title=Two%20words;
// In names and texts "%", ";", "=", blanks, control characters and bytes
// above 127 are written as %XX, so the block holds no blank at all: the
// blanks that pad its last piece are the only ones, and dropping the
// trailing blanks of the joined pieces gives the block back exactly.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/evaluator/value.h"

namespace numora {

using named_values = std::vector<std::pair<std::string, value>>;

inline constexpr std::size_t prefs_piece_width = 30;

std::string prefs_block(const named_values& values);

struct parsed_prefs_block {
    named_values values;
    bool damaged = false;  // some entry could not be read and was left out
};
parsed_prefs_block parse_prefs_block(std::string_view block);

// The block cut into pieces of `width` characters, the last one padded with
// blanks; no piece for an empty block.
std::vector<std::string> prefs_pieces(std::string_view block,
                                      std::size_t width = prefs_piece_width);
// The pieces joined, without trailing blanks.
std::string join_prefs_pieces(const std::vector<std::string>& pieces);

}  // namespace numora

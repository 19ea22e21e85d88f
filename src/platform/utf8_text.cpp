// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/utf8_text.h"

namespace numora {

namespace {

// Walks text one UTF-8 sequence at a time. decode_at gives the length and the code point at an
// offset; the loops step by that length, and where it is 0 they either stop or step over a single
// byte, so that valid text after a bad byte is still read. The validity check, the repair, the
// search for control characters and both escaped outputs share this step.
struct decoded {
    std::size_t length = 0;  // 0: the byte begins no valid sequence
    char32_t code = 0;
};

bool continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return c >= low && c <= high;
}

// The sequence that begins at s[i], by the table of well-formed UTF-8 of
// the Unicode standard: the second byte's range depends on the first, which
// excludes overlong forms, surrogates and code points above U+10FFFF.
decoded decode_at(std::string_view s, std::size_t i) {
    // Past the end this gives 0, which is no continuation byte, so a cut sequence fails without a
    // read outside the text.
    const auto byte = [&](std::size_t k) {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
    };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return {1, b0};
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length = 0;
    char32_t code = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    if (i + length > s.size() || !continuation(byte(1), low, high)) return {};
    // Each further byte adds six bits: E2 82 AC, the euro sign, gives 0x2, then 0x82, then 0x20AC.
    code = (code << 6) | (byte(1) & 0x3F);
    for (std::size_t k = 2; k < length; ++k) {
        if (!continuation(byte(k))) return {};
        code = (code << 6) | (byte(k) & 0x3F);
    }
    return {length, code};
}

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void append_hex_byte(std::string& out, unsigned char c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
}

std::string escaped(std::string_view s, bool escape_backslash) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const decoded d = decode_at(s, i);
        if (d.length == 0) {
            append_hex_byte(out, static_cast<unsigned char>(s[i]));
            ++i;
            continue;
        }
        // The tab and the line breaks come before is_control, which matches them too and would
        // write them in the \xNN form.
        if (d.code == '\t') {
            out += "\\t";
        } else if (d.code == '\n') {
            out += "\\n";
        } else if (d.code == '\r') {
            out += "\\r";
        } else if (d.code == '\\' && escape_backslash) {
            out += "\\\\";
        } else if (is_control(d.code)) {
            // A C1 control takes two bytes, so U+0085 comes out as \xC2\x85.
            for (std::size_t k = 0; k < d.length; ++k)
                append_hex_byte(out, static_cast<unsigned char>(s[i + k]));
        } else {
            out.append(s.substr(i, d.length));
        }
        i += d.length;
    }
    return out;
}

}  // namespace

std::size_t invalid_utf8_at(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const decoded d = decode_at(s, i);
        if (d.length == 0) return i;
        i += d.length;
    }
    return std::string_view::npos;
}

std::string repaired_utf8(std::string_view s) {
    if (is_valid_utf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        const decoded d = decode_at(s, i);
        if (d.length == 0) {
            // This is U+FFFD in UTF-8. Every bad byte gets its own, so E2 82 followed by a letter
            // gives two signs and then the letter.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, d.length));
            i += d.length;
        }
    }
    return out;
}

bool has_control_character(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const decoded d = decode_at(s, i);
        // A bad byte is passed over: a lone 0x85 does not count as a control character here,
        // though a well-formed U+0085 does.
        if (d.length == 0) {
            ++i;
            continue;
        }
        if (is_control(d.code) || d.code == 0x2028 || d.code == 0x2029) return true;
        i += d.length;
    }
    return false;
}

std::string name_text_problem(std::string_view s) {
    if (const std::size_t at = invalid_utf8_at(s); at != std::string_view::npos) {
        std::string byte;
        append_hex_byte(byte, static_cast<unsigned char>(s[at]));
        // The offset counts from 0 and the message from 1.
        return "The name is not valid UTF-8 text: byte " + std::to_string(at + 1) + " is " + byte +
               " !";
    }
    if (has_control_character(s))
        return "The name cannot hold line breaks, tabs or other control characters !";
    return {};
}

std::string printable_text(std::string_view s) {
    return escaped(s, false);
}

// The doubled backslash keeps a typed backslash and t, written \\t, apart from a real tab, written
// \t.
std::string tsv_field(std::string_view s) {
    return escaped(s, true);
}

}  // namespace numora

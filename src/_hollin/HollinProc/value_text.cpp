// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/value_text.h"

#include <charconv>
#include <climits>

namespace numora {

// An empty value has no letter, so a caller must deal with the nullopt before it writes anything.
// The four letters are the ones value_from_payload accepts.
std::optional<char> value_type_letter(value_kind kind) {
    switch (kind) {
        case value_kind::number:
            return 'N';
        case value_kind::logical:
            return 'L';
        case value_kind::text:
            return 'C';
        case value_kind::date:
            return 'D';
        case value_kind::empty:
            break;
    }
    return std::nullopt;
}

std::string value_payload(const value& v) {
    switch (v.kind) {
        case value_kind::number: {
            // The shortest form of a double takes at most 24 characters, so to_chars can't run out
            // of room here. It writes no terminating null, which is why the string is built from
            // the two pointers.
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, v.number);
            return std::string(buf, r.ptr);
        }
        case value_kind::logical:
            return v.logical ? "T" : "F";
        case value_kind::text:
            return v.text;
        case value_kind::date:
            return std::to_string(v.date);
        case value_kind::empty:
            break;
    }
    // An empty text gives the same payload; only the type letter tells the two apart.
    return {};
}

std::optional<value> value_from_payload(char type_letter, std::string_view payload) {
    const char* first = payload.data();
    const char* last = payload.data() + payload.size();
    switch (type_letter) {
        case 'N': {
            double n = 0;
            const auto r = std::from_chars(first, last, n);
            // The whole payload must be used up: "12x" stops at the x and fails, as do a leading
            // space or plus sign and a number out of range.
            if (payload.empty() || r.ec != std::errc() || r.ptr != last) return std::nullopt;
            return value::of_number(n);
        }
        case 'L':
            if (payload == "T") return value::of_logical(true);
            if (payload == "F") return value::of_logical(false);
            return std::nullopt;
        case 'C':
            return value::of_text(std::string(payload));
        case 'D': {
            int32_t jdn = 0;
            const auto r = std::from_chars(first, last, jdn);
            if (payload.empty() || r.ec != std::errc() || r.ptr != last) return std::nullopt;
            return value::of_date(jdn);
        }
        default:
            return std::nullopt;
    }
}

std::string percent_escape(std::string_view text, bool (*must_escape)(unsigned char)) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside hex.
        const auto c = static_cast<unsigned char>(ch);
        // "=" (0x3D) splits into 3 and 13 and becomes "%3D". Without escaping "%" itself, a
        // literal "%3D" would come back as "=".
        if (c == '%' || must_escape(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::optional<std::string> percent_unescape(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two more characters must follow: "%4" fails (0 + 2 >= 2), "%41" passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = digit(text[i + 1]);
        const int lo = digit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        // With the loop's own step this passes the whole escape, so a decoded "%" isn't read
        // again: "%2541" gives "%41".
        i += 2;
    }
    return out;
}

}  // namespace numora

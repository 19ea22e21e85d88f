// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions/udf_compiled_form.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "platform/evaluator/eval_error.h"
#include "platform/text.h"

namespace numora {

namespace {

// The "\r\n" in the mark shows a file that went through a conversion of
// line ends.
constexpr char magic[8] = {'N', 'U', 'M', 'U', 'D', 'F', '\r', '\n'};
// decode_udf refuses a file with another number, so a change to the layout that encode_udf writes
// needs a new number here.
constexpr uint32_t format_version = 1;
// The mark, the version, a word written as zero, then four 64-bit values: size and hash of the
// source, size and hash of the payload. That makes 48 bytes.
constexpr std::size_t header_size = 8 + 4 + 4 + 8 * 4;

// The 64-bit FNV-1a hash; the product wraps modulo 2^64 by design. The cast to unsigned char keeps
// bytes above 127 from being sign-extended, which would make the hash depend on the platform's
// char.
uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Whether a part of a chain is an assignment VALUEn = ...: with every blank
// removed and in capitals it begins with VALUE and has "=" as its seventh or
// eighth character, as a sheet decides it.
bool is_assignment_part(std::string_view part) {
    // Holds the first eight characters that are not blanks. "Value1 = 5" gives "VALUE1=5" with "="
    // at h[6], and "value12 = 3" gives "VALUE12=" with it at h[7].
    char h[8];
    std::size_t n = 0;
    for (char c : part) {
        if (c == ' ') continue;
        h[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n == 8) break;
    }
    // Fewer than seven characters would leave h[6] unset, so this test must come before h[6] is
    // read.
    if (n < 7 || std::string_view(h, 5) != "VALUE") return false;
    return h[6] == '=' || (n == 8 && h[7] == '=');
}

// The parts of a chain as a sheet cuts it: at every ";" (several in a row
// count as one), up to the first part that is empty or all blanks.
std::vector<udf_part> chain_parts(std::string_view text) {
    // Offsets count from the start of the text, and a part keeps its blanks. "A;;B" gives the
    // parts (0, 1) and (3, 1); "A; ;B" gives only the first, as the blank part ends the chain.
    std::vector<udf_part> parts;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && text[at] == ';') ++at;
        const std::size_t cut = text.find(';', at);
        const std::size_t length = (cut == std::string_view::npos ? text.size() : cut) - at;
        const std::string_view part = text.substr(at, length);
        if (trim_blanks(part).empty()) break;
        parts.push_back(
            {static_cast<uint32_t>(at), static_cast<uint32_t>(length), is_assignment_part(part)});
        if (cut == std::string_view::npos) break;
        at = cut;
    }
    return parts;
}

// Works in two passes: the first turns the lines into statements and gives the variables their
// slots, the second sets the skip targets, which need the statements that follow.
udf_function compile_function(std::string name, const std::vector<udf_source_line>& lines) {
    udf_function f;
    f.name = std::move(name);
    // Maps a variable's name to its index in f.locals. The arguments come first, so ARGUMENT1 has
    // slot 0, and an assignment to that name reuses the slot.
    std::unordered_map<std::string, int32_t> slots;
    for (int k = 1; k <= max_call_arguments; ++k) {
        slots.emplace("ARGUMENT" + std::to_string(k), k - 1);
        f.locals.push_back("ARGUMENT" + std::to_string(k));
    }
    // The indexes of the IF statements not yet closed, innermost last. Indexes stay valid while
    // f.statements grows; pointers would not.
    std::vector<std::size_t> open_ifs;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const udf_source_line& l = lines[k];
        if (l.kind.empty()) continue;  // a text line
        udf_statement s;
        // The line's number counted from 1, with text lines included: an IF after one text line
        // has position 2 but index 0.
        s.position = static_cast<uint32_t>(k + 1);
        s.expression = trimmed(l.expression);
        if (l.kind == "IF") {
            s.what = udf_statement::kind::if_line;
            // Each IF takes the next condition number, and its ELSE and ENDIF share it.
            s.condition = static_cast<int32_t>(f.conditions++);
            // The condition is one single part; it is not cut at ";".
            if (!s.expression.empty())
                s.parts.push_back({0, static_cast<uint32_t>(s.expression.size()), false});
            open_ifs.push_back(f.statements.size());
        } else if (l.kind == "ELSE" || l.kind == "ENDIF") {
            s.what =
                l.kind == "ELSE" ? udf_statement::kind::else_line : udf_statement::kind::endif_line;
            s.expression.clear();
            // An ELSE or ENDIF with no open IF keeps the condition that a new statement starts
            // with. Only ENDIF closes the IF, so that an ENDIF after an ELSE still finds it.
            if (!open_ifs.empty()) {
                s.condition = f.statements[open_ifs.back()].condition;
                if (l.kind == "ENDIF") open_ifs.pop_back();
            }
        } else {
            s.what =
                l.kind == "RETURN" ? udf_statement::kind::return_line : udf_statement::kind::assign;
            s.parts = chain_parts(s.expression);
            if (s.what == udf_statement::kind::assign) {
                // Here the kind is the name of the variable assigned. A new name takes the current
                // size of f.locals as its slot, so it must be appended at once to stand at that
                // index.
                auto [at, fresh] = slots.try_emplace(l.kind, static_cast<int32_t>(f.locals.size()));
                if (fresh) f.locals.push_back(l.kind);
                s.slot = at->second;
            }
        }
        f.statements.push_back(std::move(s));
    }
    // Where a skip from an IF or ELSE lands, as a sheet skips: at the next
    // ELSE or ENDIF outside the blocks nested in between.
    const std::size_t n = f.statements.size();
    // For IF, IF, ENDIF, ELSE, ENDIF at indexes 0 to 4, the outer IF skips the nested pair and
    // gets target 3, the inner IF gets 2 and the ELSE gets 4. With no match the target is n, just
    // past the last statement.
    for (std::size_t i = 0; i < n; ++i) {
        udf_statement& s = f.statements[i];
        if (s.what != udf_statement::kind::if_line && s.what != udf_statement::kind::else_line)
            continue;
        int nesting = 0;
        std::size_t j = i + 1;
        for (; j < n; ++j) {
            const auto k = f.statements[j].what;
            if ((k == udf_statement::kind::else_line || k == udf_statement::kind::endif_line) &&
                nesting == 0)
                break;
            if (k == udf_statement::kind::if_line) ++nesting;
            if (k == udf_statement::kind::endif_line) --nesting;
        }
        s.target = static_cast<int32_t>(j);
    }
    return f;
}

// --- the binary file ---------------------------------------------------------

class writer {
public:
    explicit writer(std::string& out) : out_(out) {}
    void u8(uint8_t v) { out_ += static_cast<char>(v); }
    void u32(uint32_t v) {
        // The low byte goes first whatever the machine's own order, so 1 is written as 01 00 00
        // 00. The reader puts the bytes together in the same order.
        for (int k = 0; k < 4; ++k) u8(static_cast<uint8_t>(v >> (8 * k)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) {
        for (int k = 0; k < 8; ++k) u8(static_cast<uint8_t>(v >> (8 * k)));
    }
    // The length goes before the bytes, so a string may hold any byte and needs no end mark.
    void str(std::string_view s) {
        u32(static_cast<uint32_t>(s.size()));
        out_ += s;
    }

private:
    std::string& out_;
};

// Reads what a writer wrote; every read past the end fails the whole file.
class reader {
public:
    // Keeps a view only, so the bytes must outlive the reader. Once a read fails, ok() stays
    // false, so a caller may check after a group of reads.
    explicit reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    bool at_end() const { return at_ == in_.size(); }
    uint8_t u8() {
        if (at_ >= in_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<uint8_t>(in_[at_++]);
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(u8()) << (8 * k);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() {
        uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v |= static_cast<uint64_t>(u8()) << (8 * k);
        return v;
    }
    std::string str() {
        const uint32_t n = u32();
        // at_ never passes the size, so the subtraction cannot wrap, as at_ + n could where size_t
        // has 32 bits.
        if (!ok_ || n > in_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    // A count of items of at least `least` bytes each that can still be there.
    uint32_t count(std::size_t least) {
        // Checked before the caller reserves memory, so a damaged count cannot ask for a huge
        // block: 1000 items of 9 bytes need 9000 bytes still unread. A failure gives 0, and the
        // caller's loop does not run.
        const uint32_t n = u32();
        if (!ok_ || static_cast<uint64_t>(n) * least > in_.size() - at_) ok_ = false;
        return ok_ ? n : 0;
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Checks the numbers of a decoded function that point into its own lists and texts. It has to
// accept whatever compile_function makes, or a file just written would be refused.
bool sound(const udf_function& f) {
    if (f.locals.size() < static_cast<std::size_t>(max_call_arguments)) return false;
    const auto n = static_cast<int64_t>(f.statements.size());
    for (const udf_statement& s : f.statements) {
        if (s.what > udf_statement::kind::return_line) return false;
        if (s.what == udf_statement::kind::assign &&
            (s.slot < 0 || static_cast<std::size_t>(s.slot) >= f.locals.size()))
            return false;
        const bool skips =
            s.what == udf_statement::kind::if_line || s.what == udf_statement::kind::else_line;
        // The target n is allowed, as it stands for the end of the function. 0 is not, because a
        // skip lands after its own statement.
        if (skips && (s.target <= 0 || s.target > n)) return false;
        // A condition of -1 means none; an IF must have one, which the next test sees to.
        if (s.condition < -1 || s.condition >= static_cast<int64_t>(f.conditions)) return false;
        if (s.what == udf_statement::kind::if_line && s.condition < 0) return false;
        // The sum is taken in 64 bits, so a large offset and length cannot wrap round to a small
        // end.
        for (const udf_part& p : s.parts)
            if (static_cast<uint64_t>(p.offset) + p.length > s.expression.size()) return false;
    }
    return true;
}

}  // namespace

// Rebuilds the line from its kind and expression; the variable's name is used for an assignment
// alone.
std::string udf_statement::text(std::string_view variable) const {
    switch (what) {
        case kind::assign:
            return std::string(variable) + " = " + expression;
        case kind::if_line:
            return expression.empty() ? "IF" : "IF " + expression;
        case kind::else_line:
            return "ELSE";
        case kind::endif_line:
            return "ENDIF";
        case kind::return_line:
            return expression.empty() ? "RETURN" : "RETURN " + expression;
    }
    return {};
}

// Names are compared trimmed and in capitals, and a function without a name is left out. When a
// name comes again, the later function replaces the earlier one but keeps its place in the list.
udf_program compile_udf(const std::vector<udf_source_function>& source) {
    udf_program p;
    std::unordered_map<std::string, std::size_t> by_name;
    for (const udf_source_function& f : source) {
        std::string name = to_upper_ascii(trim_blanks(f.name));
        if (name.empty()) continue;
        udf_function compiled = compile_function(name, f.lines);
        // The name is moved away only here, after compile_function has taken its copy.
        auto [at, fresh] = by_name.try_emplace(std::move(name), p.functions.size());
        if (fresh)
            p.functions.push_back(std::move(compiled));
        else
            p.functions[at->second] = std::move(compiled);
    }
    return p;
}

// The fields are written in the order in which decode_udf reads them, so the two must change
// together. The payload is built first because the header holds its size and hash.
std::string encode_udf(const udf_program& program, std::string_view source) {
    std::string payload;
    writer w(payload);
    w.u32(static_cast<uint32_t>(program.functions.size()));
    for (const udf_function& f : program.functions) {
        w.str(f.name);
        w.u32(static_cast<uint32_t>(f.locals.size()));
        for (const std::string& l : f.locals) w.str(l);
        w.u32(f.conditions);
        w.u32(static_cast<uint32_t>(f.statements.size()));
        for (const udf_statement& s : f.statements) {
            w.u8(static_cast<uint8_t>(s.what));
            w.u32(s.position);
            w.i32(s.slot);
            w.i32(s.target);
            w.i32(s.condition);
            w.str(s.expression);
            w.u32(static_cast<uint32_t>(s.parts.size()));
            for (const udf_part& p : s.parts) {
                w.u32(p.offset);
                w.u32(p.length);
                w.u8(p.assignment ? 1 : 0);
            }
        }
    }
    std::string out(magic, sizeof magic);
    out.reserve(header_size + payload.size());
    writer h(out);
    h.u32(format_version);
    h.u32(0);
    // Size and hash of the source tie the file to the text it was compiled from; decode_udf
    // refuses it for a different text.
    h.u64(source.size());
    h.u64(fnv1a(source));
    h.u64(payload.size());
    h.u64(fnv1a(payload));
    out += payload;
    return out;
}

std::optional<udf_program> decode_udf(std::string_view bytes, std::string_view source) {
    // The size is tested first, so that the comparison and the cuts below stay inside the bytes.
    if (bytes.size() < header_size || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        return std::nullopt;
    reader h(bytes.substr(sizeof magic, header_size - sizeof magic));
    if (h.u32() != format_version) return std::nullopt;
    (void)h.u32();
    const uint64_t source_size = h.u64();
    const uint64_t source_hash = h.u64();
    const uint64_t payload_size = h.u64();
    const uint64_t payload_hash = h.u64();
    const std::string_view payload = bytes.substr(header_size);
    // The payload is compared with its size and hash before it is parsed.
    if (payload.size() != payload_size || fnv1a(payload) != payload_hash) return std::nullopt;
    if (source.size() != source_size || fnv1a(source) != source_hash) return std::nullopt;

    reader r(payload);
    udf_program p;
    // A function takes at least 16 bytes: the length of its name, the number of locals, the
    // conditions and the number of statements, 4 bytes each.
    const uint32_t functions = r.count(4 * 4);
    p.functions.reserve(functions);
    for (uint32_t i = 0; i < functions && r.ok(); ++i) {
        udf_function& f = p.functions.emplace_back();
        f.name = r.str();
        const uint32_t locals = r.count(4);
        f.locals.reserve(locals);
        for (uint32_t k = 0; k < locals; ++k) f.locals.push_back(r.str());
        f.conditions = r.u32();
        // At least 25 bytes for a statement: the kind in one, then position, slot, target,
        // condition, expression length and number of parts in 4 each.
        const uint32_t statements = r.count(1 + 4 * 6);
        f.statements.reserve(statements);
        for (uint32_t k = 0; k < statements && r.ok(); ++k) {
            udf_statement& s = f.statements.emplace_back();
            s.what = static_cast<udf_statement::kind>(r.u8());
            s.position = r.u32();
            s.slot = r.i32();
            s.target = r.i32();
            s.condition = r.i32();
            s.expression = r.str();
            // A part has 9 bytes: offset, length and the one-byte flag.
            const uint32_t parts = r.count(9);
            s.parts.reserve(parts);
            for (uint32_t q = 0; q < parts; ++q) {
                udf_part part;
                part.offset = r.u32();
                part.length = r.u32();
                part.assignment = r.u8() != 0;
                s.parts.push_back(part);
            }
        }
        // Only a function read in full is checked; a failed read is caught after the loop.
        if (r.ok() && !sound(f)) return std::nullopt;
    }
    // Bytes left over after the last function also make the file refused.
    if (!r.ok() || !r.at_end()) return std::nullopt;
    return p;
}

}  // namespace numora

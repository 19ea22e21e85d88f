// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled form of the library Numora_UDF: each function's lines turned
// into statements whose names are resolved to slots and whose IF, ELSE and
// ENDIF lines know where a skip lands, so that loading does no more than
// read them. On disk it is a binary file: a header with the format's mark,
// its version, the size and checksum of what follows and of the source it
// was made from, then the functions. A file that is damaged, foreign, of
// another version or made from another source is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "functions/udf_source.h"

namespace numora {

struct udf_part {
    uint32_t offset = 0;  // in the statement's expression
    uint32_t length = 0;
    bool assignment = false;  // VALUEn = ...
};

struct udf_statement {
    enum class kind : uint8_t { assign, if_line, else_line, endif_line, return_line };
    kind what = kind::assign;
    uint32_t position = 0;  // of its line in the function's sheet, from 1
    // assign: the variable's slot.
    int32_t slot = -1;
    // if_line, else_line: the statement a skip lands on (an ELSE or ENDIF
    // of the same block, or the end).
    int32_t target = -1;
    // if_line: where its condition is kept; else_line, endif_line: that of
    // the IF they close, -1 when there is none.
    int32_t condition = -1;
    std::string expression;  // without outer blanks
    // assign and return_line: the parts of the chain; if_line: one part.
    std::vector<udf_part> parts;

    // The line as a message names it: "FA = ARGUMENT1*0.2", "RETURN FA".
    std::string text(std::string_view variable) const;
};

struct udf_function {
    std::string name;                 // the stored name in capitals
    std::vector<std::string> locals;  // the slots' names; ARGUMENT1 to ARGUMENT10 first
    uint32_t conditions = 0;
    std::vector<udf_statement> statements;
};

// Every stored function, each name once: of two functions of one name the
// one stored later wins, so that a user who makes a second function of a
// name gets the new one.
struct udf_program {
    std::vector<udf_function> functions;
};

udf_program compile_udf(const std::vector<udf_source_function>& source);

// The file's bytes, bound to the source text it was made from.
std::string encode_udf(const udf_program& program, std::string_view source);
std::optional<udf_program> decode_udf(std::string_view bytes, std::string_view source);

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_export_text.h"

#include <cstdio>

#include "_hollin/HollinProc/hollin_proc.h"
#include "platform/text.h"

namespace numora {

namespace {
constexpr char line_end = '\r';
}  // namespace

std::string export_result_text(double result) {
    // A result rounded to zero from below would show as "-0".
    if (result == 0) result = 0;
    char field[64];
    // The width pads with blanks on the left, which the trimming takes off again: 2.5 is printed
    // as 2.5000000 behind its padding and comes out as 2.5.
    std::snprintf(field, sizeof field, "%20.7f", result);
    return trimmed(E_TruncZero(field));
}

std::string sheet_export_text(const std::vector<line_record>& lines, std::string_view caption) {
    std::string text = "Calculation";
    text += line_end;
    if (!caption.empty()) {
        text += caption;
        text += line_end;
    }
    text += line_end;
    for (const line_record& line : lines) {
        // A name of blanks only makes a text line, whose RESULT is not written.
        if (trim_blanks(line.VARIABLE).empty()) {
            text += trim_blanks(line.EXPRESSION);
            text += ' ';
        } else {
            text += trim_trailing(line.VARIABLE);
            text += "\t\t";
            text += trim_blanks(line.EXPRESSION);
            text += "\t\t";
            text += export_result_text(line.RESULT);
            text += '\t';
        }
        // A comment of blanks only adds no tabs. After a result the comment stands behind three
        // tabs, the one that ends the result and the two added here.
        if (const std::string_view comment = trim_blanks(line.COMMENTS); !comment.empty()) {
            text += "\t\t";
            text += comment;
        }
        text += line_end;
    }
    return text;
}

std::string sheet_mail_subject(std::string_view caption) {
    return "Calculation: " + std::string(caption);
}

}  // namespace numora

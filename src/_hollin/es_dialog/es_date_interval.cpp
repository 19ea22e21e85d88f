// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_dialog/es_date_interval.h"

#include "platform/text.h"

namespace numora {

// Holds the answer to a question for two dates: the constructor fills From and To, the user edits
// them, and Ok copies both out as they stand. A missing or invalid offer leaves From empty but
// makes To today.
es_date_interval::es_date_interval(std::string_view caption, const date_interval_values& offered,
                                   civil_date today)
    : From(offered.first && is_valid_date(*offered.first) ? offered.first : std::nullopt),
      To(offered.last && is_valid_date(*offered.last) ? *offered.last : today),
      caption_(trim_blanks(caption).empty() ? std::string(default_caption) : std::string(caption)) {
}

bool es_date_interval::Ok(date_interval_values& values) const {
    values.first = From;
    values.last = To;
    return true;
}

}  // namespace numora

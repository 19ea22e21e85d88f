// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/numora_about.h"

#include <cmath>

#include "_hollin/es_app/program_registry.h"
#include "platform/text.h"

namespace numora {

// Turns two registry values into display text; a missing value or one of the wrong kind gives an
// empty string.
std::string about_version(const program_registry& registry) {
    const value* v = registry.find("___ES_Version");
    return v && v->is_text() ? trimmed(v->text) : std::string();
}

std::string about_build(const program_registry& registry) {
    const value* v = registry.find("___ES_Build");
    // llround has no defined result for a number beyond long long, so infinities, NaN and huge
    // values are turned away first.
    if (!v || !v->is_number() || !std::isfinite(v->number) || std::fabs(v->number) > 1e15)
        return {};
    return std::to_string(std::llround(v->number));
}

}  // namespace numora

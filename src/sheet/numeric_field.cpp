// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/numeric_field.h"

#include <cmath>
#include <cstdio>

#include "platform/tablestore/field_types.h"

namespace numora {

std::optional<double> numeric_20_7(double v) {
    return tablestore::numeric_fit(v, 20, 7);
}

std::string format_numeric_20_7(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7f", v == 0 ? 0.0 : v);
    return buf;
}

}  // namespace numora

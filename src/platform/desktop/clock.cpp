// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/clock.h"

#include <ctime>

namespace numora {

// Splits one reading of the system time into local date and time; tm counts years from 1900 and
// months from 0.
date_time system_clock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return date_time{civil_date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                     local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/evaluator/civil_date.h"

namespace numora {

struct date_time {
    civil_date date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Today's date and the time, for everything that depends on them, so that
// tests can fix both.
class clock {
public:
    virtual ~clock() = default;
    virtual date_time now() const = 0;
    civil_date today() const { return now().date; }
};

// The local time of the machine.
class system_clock final : public clock {
public:
    date_time now() const override;
};

// A clock that always shows the same moment.
class fixed_clock final : public clock {
public:
    explicit fixed_clock(date_time at) : at_(at) {}
    explicit fixed_clock(civil_date day) : at_{day, 12, 0, 0} {}
    date_time now() const override { return at_; }
    void set(date_time at) { at_ = at; }

private:
    date_time at_;
};

}  // namespace numora

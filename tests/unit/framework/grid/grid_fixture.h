// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include "_hollin/es_objects/es_form_data.h"
#include "support/grid_tables.h"

namespace numora::testing {

// The grid tests' tables and a window's table access over them.
class grid_fixture : public ::testing::Test {
protected:
    // Throws because the ASSERT macros cannot be used in a constructor. Members of derived
    // classes, such as a grid made from form_, can thus count on sample being open.
    grid_fixture() {
        if (!form_.Use("sample")) throw std::runtime_error("sample does not open");
    }
    es_data_session& session() { return *t_.session; }
    tablestore::database& db() { return t_.db(); }
    std::int64_t add(const std::string& table, const tablestore::record& r) {
        return t_.add(table, r);
    }
    void write_links(const std::string& text) { t_.write_links(text); }
    scripted_prompter& prompter() { return t_.prompter; }
    program_registry& registry() { return t_.registry; }

    // Must stay before form_ and the references below, which are initialised from it in the order
    // of declaration.
    grid_tables t_;
    es_form_data form_{t_.session};
    std::string& apples_ = t_.apples;
    std::string& pears_ = t_.pears;
};

}  // namespace numora::testing

// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of the grid tests: the framework's tables with two groups and
// a table "sample" of every kind of field, three records in it, and a
// links table and a dictionary of fields of the test's own in the working
// folder. No test framework in here, so that both the unit and the GUI
// tests can use it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/evaluator/civil_date.h"
#include "support/framework_tables.h"

namespace numora::testing {

class grid_tables : public framework_tables {
public:
    grid_tables() {
        apples = add_lookup("groups", "         1", "Apples");
        pears = add_lookup("groups", "         2", "Pears");
        using namespace tablestore;
        auto made = db().create_table(
            {"sample",
             {char_field("IDENT", 10), char_field("CODE", 10), char_field("NAME", 30),
              char_field("GROUP", 10), numeric_field("AMOUNT", 12, 2), logical_field("DONE"),
              date_field("DAY"), datetime_field("STAMP"), memo_field("NOTE")},
             {{"IDENT", "IDENT"}, {"NAME", "NAME"}, {"CODE", "CODE"}, {"DAY", "DAY"}}});
        if (!made) throw std::runtime_error(made.error().message);
        add("sample", {{"IDENT", value::of_text("A1")},
                       {"CODE", value::of_text("         1")},
                       {"NAME", value::of_text("Beta")},
                       {"GROUP", value::of_text(pears)},
                       {"AMOUNT", value::of_number(12.5)},
                       {"DONE", value::of_logical(true)},
                       {"DAY", value::of_date(julian_day({2024, 3, 5}))},
                       {"STAMP", value::of_text("2024-03-05 10:20:30")},
                       {"NOTE", value::of_text("first note")}});
        add("sample", {{"IDENT", value::of_text("A2")},
                       {"CODE", value::of_text("         2")},
                       {"NAME", value::of_text("gamma")},
                       {"AMOUNT", value::of_number(0)},
                       {"DONE", value::of_logical(false)}});
        add("sample", {{"IDENT", value::of_text("A3")},
                       {"CODE", value::of_text("        10")},
                       {"NAME", value::of_text("Alpha")},
                       {"GROUP", value::of_text(apples)},
                       {"AMOUNT", value::of_number(7)},
                       {"DONE", value::of_logical(true)},
                       {"DAY", value::of_date(julian_day({2023, 12, 31}))},
                       {"NOTE", value::of_text("=1+1")}});
        write_links(
            "TABLE\tFIELD\tCHILD_TAB\tCHILD_FLD\tCHILD_NAME\nSAMPLE\tGROUP\tGROUPS\tIDENT\tSelect "
            "a group\n");
        write_fields(
            "TABLE\tCOLUMN\tNAME\nSAMPLE\tCODE\tCode\nSAMPLE\tNAME\t Name of it "
            "\nSAMPLE\tGROUP\tGroup\n"
            "SAMPLE\tDONE\tDone\nSAMPLE\tDAY\tDay\nSAMPLE\tAMOUNT\t\n");
    }

    void write_links(const std::string& text) { write(working_folder() / "links.tsv", text); }
    void write_fields(const std::string& text) { write(working_folder() / "fields.tsv", text); }

    std::string apples, pears;

private:
    static void write(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
};

}  // namespace numora::testing

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/e_calculator_items_excel_report.h"

#include <string>

#include "_hollin/es_ole/e_excel_report.h"
#include "_hollin/es_ole/report_record_evaluator.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_functions.h"

namespace numora {

// Copies the sheet's lines into a generic report table and hands it, with the caption as a
// variable, to the Excel report routine. The table is built first, as a snapshot in line order,
// and the evaluator then serves it record by record to the template together with the expression
// functions. Since the report works on these copied records, producing it leaves the sheet, taken
// as const, as it was.
report_table calculation_report_table(const std::vector<line_record>& lines) {
    report_table t;
    const value no_text = value::of_text("");
    const value no_number = value::of_number(0);
    // The order here is a contract with the loop below, which fills each record by position: four
    // named fields, five values, then two flags, eleven in all.
    t.fields = {{"VARIABLE", no_text},
                {"EXPRESSION", no_text},
                {"RESULT", no_number},
                {"COMMENTS", no_text},
                {"VALUE1", no_number},
                {"VALUE2", no_number},
                {"VALUE3", no_number},
                {"VALUE4", no_number},
                {"VALUE5", no_number},
                {"IF_OUT", value::of_logical(false)},
                {"ERROR", value::of_logical(false)}};
    t.records.reserve(lines.size());
    for (const line_record& l : lines) {
        std::vector<value> r = {value::of_text(l.VARIABLE), value::of_text(l.EXPRESSION),
                                value::of_number(l.RESULT), value::of_text(l.COMMENTS)};
        // The five array elements land under VALUE1 to VALUE5, so they must go in after COMMENTS
        // and before IF_OUT.
        for (double v : l.VALUE) r.push_back(value::of_number(v));
        r.push_back(value::of_logical(l.IF_OUT));
        r.push_back(value::of_logical(l.ERROR));
        t.records.push_back(std::move(r));
    }
    return t;
}

bool e_calculator_items_report_excel(const e_calculator_items& sheet, std::string_view caption,
                                     prompter& p, desktop_launcher* desktop,
                                     const std::filesystem::path& working_folder,
                                     const std::filesystem::path& target) {
    const report_table table = calculation_report_table(sheet.lines());
    report_record_evaluator records(table, expression_functions(),
                                    {{"CAPTION", value::of_text(std::string(caption))}});
    excel_report_options options;
    options.working_folder = working_folder;
    options.program_folder = sheet.program_folder();
    options.target = target;
    options.no_grids = true;
    options.desktop = desktop;
    return E_EXCEL_Report(calculation_report_name, records, p, options);
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/calc_report.h"

#include <set>

#include "_hollin/HollinProc/hollin_proc.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/desktop/prompter.h"
#include "platform/report/report_printer.h"
#include "platform/text.h"
#include "sheet/e_calculator_items.h"
#include "sheet/e_calculator_items_excel_report.h"
#include "sheet/numeric_field.h"
#include "sheet/sheet_cell_rules.h"

namespace numora {

namespace {

constexpr std::string_view no_printer_text = "Printer not installed !";
constexpr std::string_view no_printer_title = "Can not print a document !";
constexpr std::string_view pdf_question = "Write the calculation into a PDF file instead ?";

std::string number_text(double v) {
    return E_TruncZero(format_numeric_20_7(v));
}

// The field names a layout is loaded with. They are the keys that report_records fills, plus
// Caption, which render_calc_report supplies once for the document and not per record. Keep this
// set in step with both.
const std::set<std::string>& layout_names() {
    static const std::set<std::string> names = {
        "VARIABLE", "EXPRESSION", "RESULT", "COMMENTS", "VALUE1", "VALUE2", "VALUE3",
        "VALUE4",   "VALUE5",     "IF_OUT", "ERROR",    "LINE",   "ODD",    "Caption"};
    return names;
}

// The section names a layout is loaded with. Lines are printed through text, control and variable,
// and render_calc_report insists on those three; it does not ask for header, empty or footer.
const std::set<std::string>& layout_sections() {
    static const std::set<std::string> sections = {"header",   "text",  "control",
                                                   "variable", "empty", "footer"};
    return sections;
}

}  // namespace

// The positions have to agree with report_kind and with the switch in report_kind_at. The
// separator uses up position 4, which is why the last entry is 5.
const std::array<print_menu_entry, 5>& print_menu_entries() {
    static const std::array<print_menu_entry, 5> entries = {{{"Calculation", 1},
                                                             {"Calculation (form 2)", 2},
                                                             {"Calculation (form 3)", 3},
                                                             {"", 4},
                                                             {"In Excel", 5}}};
    return entries;
}

// Lists the accepted positions one by one, because a bare cast would also turn 0 or the
// separator's 4 into a kind that has no enumerator. Position 3 becomes form_3, while 4 gives
// nothing.
std::optional<report_kind> report_kind_at(int position) {
    switch (position) {
        case 1:
        case 2:
        case 3:
        case 5:
            return static_cast<report_kind>(position);
        default:
            return std::nullopt;
    }
}

// in_excel would fall into the default and get the name of the first form, so report handles that
// kind before it asks for a layout.
std::string_view layout_name(report_kind kind) {
    switch (kind) {
        case report_kind::form_2:
            return "Numora2";
        case report_kind::form_3:
            return "Numora3";
        default:
            return "Numora";
    }
}

std::filesystem::path layout_file(const std::filesystem::path& program_folder, report_kind kind) {
    return program_folder / "data" / "reports" / (std::string(layout_name(kind)) + ".layout");
}

std::vector<line_record> report_lines(const e_calculator_items& sheet) {
    return sheet.lines();
}

std::vector<report_record> report_records(const std::vector<line_record>& table) {
    std::vector<report_record> records;
    records.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const line_record& l = table[i];
        const line_kind kind = kind_of(l);
        report_record r;
        // Text is tested first, then the control kinds, and whatever remains is a variable line.
        // Each record therefore names one of the three sections that render_calc_report has
        // checked.
        r.section = kind == line_kind::text ? "text" : is_control(kind) ? "control" : "variable";
        r.fields["VARIABLE"] = l.VARIABLE;
        r.fields["EXPRESSION"] = l.EXPRESSION;
        r.fields["RESULT"] = result_shown(l, l.EXPRESSION, l.ERROR) ? number_text(l.RESULT) : "";
        r.fields["COMMENTS"] = l.COMMENTS;
        // A value of zero becomes an empty field, so a zero that was typed in prints like a value
        // never filled. RESULT does not follow this rule: result_shown decides there.
        for (int n = 1; n <= 5; ++n)
            r.fields["VALUE" + std::to_string(n)] =
                l.value_n(n) == 0 ? std::string() : number_text(l.value_n(n));
        r.fields["IF_OUT"] = l.IF_OUT ? "1" : "";
        r.fields["ERROR"] = l.ERROR ? "1" : "";
        r.fields["LINE"] = std::to_string(i + 1);
        r.fields["ODD"] = i % 2 == 0 ? "1" : "";
        records.push_back(std::move(r));
    }
    return records;
}

rendered_report render_calc_report(const std::filesystem::path& layout,
                                   const std::vector<line_record>& table,
                                   std::string_view caption) {
    const layout_result loaded = load_report_layout(layout, layout_names(), layout_sections());
    if (!loaded.layout) return {{}, loaded.error};
    // A layout can load and still lack a section that the records name. Without [control] in
    // Numora2.layout, the error reads "Numora2.layout, the section [control] is missing" and html
    // stays empty.
    for (const char* needed : {"text", "control", "variable"})
        if (!loaded.layout->has(needed))
            return {{}, layout.filename().string() + ", the section [" + needed + "] is missing"};
    return {render_report(*loaded.layout, report_records(table), {{"Caption", trimmed(caption)}}),
            {}};
}

std::string pdf_file_name(std::string_view caption) {
    std::string name;
    for (char c : trim_blanks(caption)) {
        // Bytes of 0x80 and above would be negative where char is signed and would then count as
        // control characters. The cast lets accented letters in UTF-8 through unchanged.
        const auto u = static_cast<unsigned char>(c);
        const bool bad = u < 0x20 || u == 0x7f ||
                         std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        name += bad ? '_' : c;
    }
    // A name of dots alone would name a folder.
    if (name.find_first_not_of("._ ") == std::string::npos) name = "Calculation";
    return name + ".pdf";
}

bool report(const e_calculator_items& sheet, report_kind kind, std::string_view caption,
            const report_services& services) {
    const std::vector<line_record> table = report_lines(sheet);
    // The workbook needs neither a layout nor a printer, so this kind leaves before both are
    // looked at.
    if (kind == report_kind::in_excel)
        return e_calculator_items_report_excel(sheet, caption, services.messages, &services.desktop,
                                               services.working_folder);

    const rendered_report rendered =
        render_calc_report(layout_file(services.program_folder, kind), table, caption);
    if (!rendered.error.empty()) {
        services.messages.warning("The report layout can not be used: " + rendered.error,
                                  "Error !");
        return false;
    }
    const printable_report document{std::string(trim_blanks(caption)), rendered.html};
    report_printer* printer = services.printer;
    // The pointer may be null for a document without a window, and a printer object may exist with
    // no printer installed. Both cases go on to the warning below.
    if (printer && printer->printer_installed()) {
        printer->preview(document);
        return true;
    }
    services.messages.warning(no_printer_text, no_printer_title);
    // A desktop without a printer can still give the calculation as a file.
    if (!printer || !services.messages.ask_yes_no(pdf_question, "Confirm !")) return false;
    // Choosing no file ends the report without a message, since the user has just decided it.
    const auto file = printer->choose_pdf_file(pdf_file_name(caption));
    if (!file) return false;
    if (!printer->write_pdf(document, *file)) {
        services.messages.warning("Could not write the file " + file->string() + " !", "Problem !");
        return false;
    }
    // The file is already written here, so failing to show it is only a warning and the report
    // still counts as done.
    if (!services.desktop.open_file(*file))
        services.messages.warning("The calculation was written to " + file->string() +
                                      ", but no program could be started to show it !",
                                  "Problem !");
    return true;
}

}  // namespace numora

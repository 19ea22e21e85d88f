// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_commands.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/identifier.h"
#include "_hollin/HollinProc/local_settings.h"
#include "_hollin/es_app/es_setup.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "calc_functions.h"
#include "documents/document_storage.h"
#include "documents/sheet_storage.h"
#include "food_commands.h"
#include "function_commands.h"
#include "functions/udf_library.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/console_prompter.h"
#include "platform/evaluator/civil_date.h"
#include "platform/tablestore/field_types.h"
#include "platform/text.h"
#include "platform/utf8_text.h"
#include "sheet/e_calculator_items.h"
#include "sheet/numora_public_variables.h"

namespace numora {

// Runs one command on the data folder and prints its result. run_data_command first settles the
// working folder, the first-run setup and the data path, then makes one session and one form
// through which the chosen command works; its messages go to standard error and its results to
// standard output. write_list lays out the same rows as TSV, JSON or an aligned table.
// declare_data_folder_public_variables stands apart from that path and returns quietly when a
// folder is not there. Rows must not be longer than the list of names, which is indexed by column
// without a check.
void write_list(std::ostream& out, const std::vector<std::string>& names,
                const std::vector<std::vector<std::string>>& rows, sheet_text_format format,
                int null_when_empty) {
    switch (format) {
        case sheet_text_format::tsv:
            for (const auto& row : rows) {
                for (std::size_t c = 0; c < row.size(); ++c)
                    out << (c ? "\t" : "") << tsv_field(row[c]);
                out << '\n';
            }
            return;
        case sheet_text_format::json: {
            out << "[";
            bool first = true;
            for (const auto& row : rows) {
                out << (first ? "\n {" : ",\n {");
                first = false;
                for (std::size_t c = 0; c < row.size(); ++c) {
                    // The names are written as they are, so they must hold no quotes or
                    // backslashes; the values go through write_json_string.
                    out << (c ? ", \"" : "\"") << names[c] << "\": ";
                    // With the default of -1 no column matches, and an empty cell is written as an
                    // empty string.
                    if (static_cast<int>(c) == null_when_empty && row[c].empty())
                        out << "null";
                    else
                        write_json_string(out, row[c]);
                }
                out << "}";
            }
            // Each row writes the separator before itself, so the closing bracket goes on a new
            // line only after at least one row; an empty list is just [].
            out << (first ? "]\n" : "\n]\n");
            return;
        }
        case sheet_text_format::table: {
            // The names form the first row, so that they count towards the column widths like any
            // cell.
            std::vector<std::vector<std::string>> shown = {names};
            for (const auto& r : rows) {
                auto row = r;
                // Escaped before the widths are measured, because escaping lengthens the text: one
                // escape character becomes the four characters \x1B.
                for (auto& cell : row) cell = printable_text(cell);
                shown.push_back(std::move(row));
            }
            std::vector<std::size_t> width(names.size(), 0);
            for (const auto& r : shown)
                for (std::size_t c = 0; c < r.size(); ++c)
                    width[c] = std::max(width[c], tablestore::text_length(r[c]));
            for (const auto& r : shown) {
                std::string line;
                for (std::size_t c = 0; c < r.size(); ++c) {
                    if (c) line += "  ";
                    line += tablestore::pad_to_width(r[c], static_cast<int>(width[c]));
                }
                // The last column is padded too, and its blanks are cut off again here.
                out << trim_trailing(line) << '\n';
            }
            return;
        }
    }
}

namespace {

// A missing date becomes an empty text, which write_header_list turns into null in JSON.
std::string date_text(const std::optional<civil_date>& d) {
    return d ? stored_date_text(*d) : std::string();
}

// The list of saved calculations: IDENT, NAME, DATE, THEME, GROUP.
void write_header_list(std::ostream& out, const std::vector<document_header>& headers,
                       sheet_text_format format) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& h : headers)
        rows.push_back({trimmed(h.IDENT), trimmed(h.NAME), date_text(h.DATE), trimmed(h.THEME),
                        trimmed(h.GROUP)});
    // The 2 is the DATE column, counted from 0.
    write_list(out, {"IDENT", "NAME", "DATE", "THEME", "GROUP"}, rows, format, 2);
}

// The calculation that IDENT or NAME names: its IDENT, or nothing after a
// message.
std::optional<std::string> find_calculation(prompter& p,
                                            const std::vector<document_header>& headers,
                                            const std::string& wanted) {
    // Identifiers are tried first, over the whole list, so a calculation whose name equals another
    // one's identifier does not hide that other one.
    const std::string key = trimmed(wanted);
    for (const auto& h : headers)
        if (trimmed(h.IDENT) == key) return trimmed(h.IDENT);
    std::vector<std::string> named;
    // Only trailing blanks are ignored in a name, while an identifier is compared without the
    // blanks at both ends: a name stored with a leading blank must be given with it.
    for (const auto& h : headers)
        if (trim_trailing(h.NAME) == trim_trailing(wanted)) named.push_back(trimmed(h.IDENT));
    // A name counts only when a single calculation has it; otherwise the message lists the
    // identifiers to choose from.
    if (named.size() == 1) return named.front();
    if (named.empty()) {
        p.warning("No saved calculation has the identifier or the name " + key + " !", "Sorry !");
    } else {
        std::string list;
        for (const auto& id : named) list += (list.empty() ? "" : ", ") + id;
        p.warning("Several saved calculations are named " + key + " (" + list +
                      "). Open one of them by its identifier !",
                  "Sorry !");
    }
    return std::nullopt;
}

}  // namespace

void declare_data_folder_public_variables(program_registry& registry, prompter& p) {
    const std::string working = working_folder_path(registry);
    std::error_code ec;
    // With the error code a path that cannot be examined counts as no folder instead of throwing.
    if (working.empty() || !std::filesystem::is_directory(working, ec)) return;
    const stored_data_path stored = read_stored_data_path(working);
    if (!stored.error.empty()) return;
    const std::string folder = stored.folder ? *stored.folder : working + "/DATA";
    if (!std::filesystem::is_directory(folder, ec)) return;
    // Set only once the folder is known to exist, and before the session is made from this
    // registry.
    registry.set_text("HOLLINSET_Path", with_trailing_separator(folder));
    es_data_session session(registry, p);
    declare_public_variables_of_folder(session, registry);
}

int run_data_command(data_request request) {
    console_prompter p(std::cerr);
    program_registry registry;
    system_clock clk;

    // The folders of the desktop program, and its first-run setup when due.
    const working_folder_check checked = check_working_folder(registry);
    if (checked.folder.empty()) {
        p.warning(checked.problem, "Error !");
        return 1;
    }
    const std::string& working = checked.folder;
    const std::string programs = program_folder();
    const std::string setup = find_setup_program(programs);
    if (setup_due(false, setup_marker_found(working, programs), !setup.empty())) {
        es_setup(registry, p, setup, working).setup();
        // The outcome of the setup is read back from the registry, and a missing setupok counts as
        // a failure.
        if (!registry.logical_or("setupok", false)) {
            p.warning("The first-run setup of " + working + " did not succeed !", "Error !");
            return 1;
        }
    }
    // Nobody is here to answer the error handler's question: a data folder
    // that cannot be used ends the command with the reason alone.
    const stored_data_path stored = read_stored_data_path(working);
    if (!stored.error.empty()) {
        p.warning(stored.error, "Error !");
        return 1;
    }
    // Comes before E_GetDataPath, so that the registry passed to it already holds the stored
    // folder.
    if (stored.folder) registry.set_text("HOLLINSET_Path", *stored.folder);
    if (!E_GetDataPath(registry, working)) {
        p.warning("Could not create the data folder " + working + "/DATA !", "Error !");
        return 1;
    }

    auto session = std::make_shared<es_data_session>(registry, p);
    // The handler holds the prompter by reference; p is declared before the session and so is
    // destroyed after it.
    session->set_error_handler([&p](const tablestore::store_error& e, std::string_view) {
        p.warning(e.message + " (" + std::to_string(e.number) + ")", "Error !");
    });
    es_form_data form(session);

    switch (request.command) {
        case data_command::list: {
            auto headers = list_headers(form, calculations_family.headers);
            if (!headers) return 1;
            // The whole list is put together in memory first and then handed to standard output in
            // one piece.
            std::ostringstream out;
            write_header_list(out, *headers, request.format);
            std::cout << out.str();
            return std::cout.good() ? 0 : 1;
        }
        case data_command::save: {
            // Declared before the sheet, which is given its address, so that the library is
            // destroyed after the sheet.
            udf_library functions;
            load_stored_functions(registry, functions);
            e_calculator_items sheet(p, registry, clk);
            sheet.set_table_access(&form);
            sheet.set_function_library(&functions);
            if (!sheet.Init()) return 1;
            // The request was passed by value, so its lines can be moved out; nothing in this case
            // reads them afterwards.
            sheet.assign_lines(std::move(request.lines));
            // The sheet is computed after the form, the functions and the lines are in place, and
            // before it is saved.
            sheet.calc_line();
            document_header header;
            header.IDENT = new_identifier();
            header.NAME = request.argument;
            header.DATE = clk.today();
            if (!save_with_header(sheet, calculations_family.headers, header)) return 1;
            // The new identifier is printed only after the save succeeded, so a script that reads
            // one can pass it to the open or delete command.
            std::cout << header.IDENT << '\n';
            return std::cout.good() ? 0 : 1;
        }
        case data_command::open: {
            auto headers = list_headers(form, calculations_family.headers);
            if (!headers) return 1;
            const auto ident = find_calculation(p, *headers, request.argument);
            if (!ident) return 1;
            e_calculator_items sheet(p, registry, clk);
            sheet.set_table_access(&form);
            // This case calls neither load_stored_functions nor calc_line: it writes the lines
            // that the load left in the sheet.
            if (!sheet_storage::load(sheet, *ident)) return 1;
            std::ostringstream out;
            write_sheet(out, sheet.lines(), request.format);
            std::cout << out.str();
            return std::cout.good() ? 0 : 1;
        }
        case data_command::remove: {
            // The argument does not go through find_calculation, so a name is not turned into an
            // identifier here.
            const auto removed = delete_document(form, calculations_family, request.argument);
            if (!removed) return 1;
            // No value means that the deletion failed, and zero that nothing matched. Both return
            // 1, but only zero gets its message here.
            if (*removed == 0) {
                p.warning(
                    "No saved calculation has the identifier " + trimmed(request.argument) + " !",
                    "Sorry !");
                return 1;
            }
            return 0;
        }
        case data_command::list_functions:
            return list_functions(form, request.format);
        case data_command::list_foods:
            return list_foods(form, request.format);
        case data_command::save_function: {
            function_request f{p, registry, clk, programs, form};
            return save_function(f, request.argument, std::move(request.lines));
        }
        case data_command::remove_function: {
            function_request f{p, registry, clk, programs, form};
            return delete_function(f, request.argument);
        }
        case data_command::none:
            break;
    }
    // Reached with data_command::none, since the other commands return inside the switch.
    return 2;
}

}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// The library of user-defined functions on the paths a user takes: one call
// of a function of 20 lines, a sheet of 10,000 lines each calling one,
// recalculated as the desktop does, the build from 200 stored functions of
// 20 lines each, and what that library adds to a run of numora-calc.
#include "functions/udf_library.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "_hollin/HollinProc/identifier.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "data_folder.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/collecting_prompter.h"
#include "platform/evaluator/compiled_expression.h"
#include "platform/evaluator/evaluator.h"
#include "sheet/e_calculator_items.h"
#include "sheet/sheet_functions.h"

namespace {

using namespace numora;
using namespace numora::bench;

// Times the library of user-defined functions with four benchmarks around one temporary folder.
// function_folder lets numora-calc set that folder up and writes the functions into its database;
// built_library reads them back through data_access and compiles them once for the whole process.
// The call, sheet and numora-calc benchmarks get that library before their loops, so its build is
// not in their times. The build benchmark needs only the folder and compiles into a library of its
// own.
constexpr int functions_stored = 200;

// A function of 20 lines: a chain of 17 variables with an IF block in it,
// and its RETURN.
std::vector<std::pair<std::string, std::string>> body_of_20_lines() {
    // The lines add up as V1, seven for V2 to V8, IF, four for V9 to V12, ENDIF, five for V13 to
    // V17, and RETURN: 1+7+1+4+1+5+1 = 20.
    std::vector<std::pair<std::string, std::string>> lines;
    lines.emplace_back("V1", "ARGUMENT1*1.5+ARGUMENT2");
    for (int k = 2; k <= 8; ++k)
        lines.emplace_back("V" + std::to_string(k), "V" + std::to_string(k - 1) + "*1.01+1");
    // For UDF_F7(3, 4), V1 is 3*1.5+4 = 8.5 and the chain up to V8 only grows, so the condition
    // holds and the block is computed. V13 reads V12, which is set only inside the block.
    lines.emplace_back("IF", "V8 > 0");
    for (int k = 9; k <= 12; ++k)
        lines.emplace_back("V" + std::to_string(k), "V" + std::to_string(k - 1) + "-ARGUMENT1");
    lines.emplace_back("ENDIF", "");
    for (int k = 13; k <= 17; ++k)
        lines.emplace_back("V" + std::to_string(k), "V" + std::to_string(k - 1) + "/2+V1");
    lines.emplace_back("RETURN", "V17");
    return lines;
}

// A working folder set up by numora-calc, with the stored functions
// UDF_F1 ... UDF_F200 of 20 lines each.
class function_folder {
public:
    function_folder() {
        std::string pattern = (fs::temp_directory_path() / "numora-udf-XXXXXX").string();
        // mkdtemp replaces the X's within the string itself, so the pattern holds the real folder
        // name afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        appdata_ = pattern;
        // This run has to come first: the database opened next and the two tables the writers need
        // come from its setup.
        if (run_calc(appdata_, {"--list"}).status != 0)
            throw std::runtime_error("the setup of " + appdata_.string() + " failed");
        auto db = tablestore::database::open(working() / "DATA" / data_database_file);
        if (!db) throw std::runtime_error(db.error().message);
        auto headers = db->writer(tables::numora_functions_headers, {"IDENT", "NAME"});
        auto items = db->writer(tables::numora_functions_items,
                                {"IDENT", "ITEM_IDENT", "VARIABLE", "EXPRESSION"});
        if (!headers || !items) throw std::runtime_error("no function tables");
        // One transaction takes all 4,200 rows, 200 functions of 20 lines and their 200 headers. A
        // throw on the way leaves before the commit.
        auto tx = db->begin_immediate();
        if (!tx) throw std::runtime_error(tx.error().message);
        const auto body = body_of_20_lines();
        for (int f = 1; f <= functions_stored; ++f) {
            // The function's identifier goes into its header and each of its 20 lines and ties
            // them together; every line also gets an identifier of its own.
            const std::string ident = new_identifier();
            for (const auto& [name, expression] : body)
                if (!items->insert({value::of_text(ident), value::of_text(new_identifier()),
                                    value::of_text(name), value::of_text(expression)}))
                    throw std::runtime_error("line not written");
            if (!headers->insert(
                    {value::of_text(ident), value::of_text("UDF_F" + std::to_string(f))}))
                throw std::runtime_error("function not written");
        }
        if (!tx->commit()) throw std::runtime_error("not committed");
    }
    // The error_code overload reports a failed removal in ec instead of throwing, which a
    // destructor must not do.
    ~function_folder() {
        std::error_code ec;
        fs::remove_all(appdata_, ec);
    }
    // The object owns the folder on disk; a copy would remove it a second time, or while the other
    // still uses it.
    function_folder(const function_folder&) = delete;
    function_folder& operator=(const function_folder&) = delete;

    const fs::path& appdata() const { return appdata_; }
    fs::path working() const { return appdata_ / "Numora2"; }

private:
    fs::path appdata_;
};

// The window's table access over the folder, as the main window has it.
struct data_access {
    explicit data_access(const function_folder& folder)
        : session(std::make_shared<es_data_session>(registry, messages)), form(session) {
        registry.set_text("HOLLINSET_Path", (folder.working() / "DATA").string() + "/");
    }
    // Members are built in the order of declaration: session takes registry and messages, and form
    // takes session, so these must stay above their users.
    program_registry registry;
    collecting_prompter messages;
    std::shared_ptr<es_data_session> session;
    es_form_data form;
};

function_folder& shared_folder() {
    static function_folder folder;
    return folder;
}

// The initializer of built runs the compilation on the first call only. A false result is kept, so
// each later call throws without compiling again; an exception from the folder's setup leaves
// built uninitialized, and the next call tries again.
udf_library& built_library() {
    static udf_library library;
    static bool built = [] {
        data_access access(shared_folder());
        return E_Numora_Compile_UDF(access.form, shared_folder().working(), library, nullptr);
    }();
    if (!built) throw std::runtime_error("the library was not built");
    return library;
}

// The variables a call from a sheet reads: none here.
class empty_scope final : public variable_scope {
public:
    // The benchmarked call has only the literals 3 and 4 as arguments, so the sheet side has no
    // name to supply.
    bool lookup(const name_ref&, value&) const override { return false; }
    bool assign(const name_ref&, const value&) override { return false; }
};

void BM_call_of_20_lines(benchmark::State& state) {
    udf_library& library = built_library();
    // Compiled once before the loop, so the time is that of evaluating the call, without parsing
    // its text.
    const compiled_expression call("UDF_F7(3, 4)", compiled_expression::mode::expression,
                                   expression_functions());
    empty_scope scope;
    eval_context ctx;
    ctx.scope = &scope;
    ctx.library = &library;
    value out;
    eval_error err;
    for (auto _ : state) {
        if (!evaluate(call, ctx, out, err)) {
            state.SkipWithError(err.message.c_str());
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
        benchmark::DoNotOptimize(out.number);
    }
}

void BM_sheet_of_10000_calls(benchmark::State& state) {
    udf_library& library = built_library();
    collecting_prompter p;
    program_registry registry;
    system_clock clk;
    e_calculator_items sheet(p, registry, clk);
    sheet.set_function_library(&library);
    std::vector<line_record> lines;
    lines.reserve(10000);
    for (int i = 1; i <= 10000; ++i) {
        line_record l;
        l.VARIABLE = "L" + std::to_string(i);
        l.EXPRESSION = i == 1 ? "UDF_F1(1, 2)"
                              : "UDF_F" + std::to_string(i % functions_stored + 1) + "(L" +
                                    std::to_string(i - 1) + ", 2)/1000";
        lines.push_back(std::move(l));
    }
    sheet.assign_lines(std::move(lines));
    sheet.calc_line();  // parses every expression once
    for (auto _ : state) {
        sheet.calc_line();
        benchmark::DoNotOptimize(sheet.lines().back().RESULT);
    }
    // The prompter collects messages from the first calculation and from all timed ones, so a
    // single failing line marks the whole run as failed.
    if (!p.texts.empty()) state.SkipWithError(p.texts.front().c_str());
}

// All iterations build into the same library object, so from the second one on the build meets a
// library that is already filled.
void BM_build_200_functions(benchmark::State& state) {
    data_access access(shared_folder());
    udf_library library;
    for (auto _ : state) {
        if (!E_Numora_Compile_UDF(access.form, shared_folder().working(), library, nullptr)) {
            state.SkipWithError("the build failed");
            break;
        }
    }
    // The exact count also catches names that pile up over repeated builds, not just missing ones.
    if (library.names().size() != functions_stored) state.SkipWithError("functions missing");
}

// numora-calc on a small sheet, with the library of 200 functions in its
// working folder and without it; the difference is what loading costs.
void BM_calc_with_library(benchmark::State& state) {
    (void)built_library();  // the files are in the working folder
    static const std::string sheet = "A = 2\nB = A*3\nC = B+A\n";
    std::string pattern = (fs::temp_directory_path() / "numora-udf-none-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const fs::path bare = pattern;
    std::vector<double> with, without;
    for (auto _ : state) {
        // The two runs alternate, so that a slow spell of the machine falls on both series alike.
        with.push_back(run_calc(shared_folder().appdata(), {}, sheet).ms);
        without.push_back(run_calc(bare, {}, sheet).ms);
        // The time reported for the benchmark is that of the run with the library, turned from
        // milliseconds into seconds; the run without it shows only in the counters.
        state.SetIterationTime(with.back() / 1000.0);
    }
    std::error_code ec;
    fs::remove_all(bare, ec);
    state.counters["with_ms"] = median(with);
    state.counters["without_ms"] = median(without);
    // Medians keep a single slow run, such as a first one in a new folder, from shifting the
    // difference.
    state.counters["added_ms"] = median(with) - median(without);
}

BENCHMARK(BM_call_of_20_lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sheet_of_10000_calls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_build_200_functions)->Unit(benchmark::kMillisecond);
// Manual time makes the benchmark use the value set in the loop. The fixed count gives 30 samples
// per series, which is 60 starts of numora-calc.
BENCHMARK(BM_calc_with_library)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace

BENCHMARK_MAIN();

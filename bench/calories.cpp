// SPDX-License-Identifier: GPL-3.0-or-later
// A dish of 20 foods chosen in the dishes manager and written into a meal
// sheet of 1,000 lines, through the document's Dish_Selected as "Ok" calls
// it: the foods looked up in the food table, the header and food lines
// inserted, the dish totals added and the sheet recalculated. Each run
// starts from the same 1,000 lines; putting them back is not timed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "_hollin/es_app/app_context.h"
#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "calories/calorie_sheet.h"
#include "documents/e_calculator_object.h"
#include "platform/desktop/clock.h"
#include "platform/desktop/collecting_prompter.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/tablestore/database.h"

namespace {

using namespace numora;
namespace fs = std::filesystem;

// Sets both the rows written for the dish and the growth that the benchmark checks at its end.
constexpr int dish_foods = 20;

// Pads the identifier to ten characters: 0 gives F0________ and 19 gives F19_______. The food
// table, the dish's food list and the prepared sheet all use it, so their identifiers agree.
std::string food_ident(int i) {
    std::string id = "F" + std::to_string(i);
    id.resize(10, '_');
    return id;
}

// A meal of `count` lines: dishes of up to 18 foods, each with its total,
// and the grand total, as a recalculation leaves them.
std::vector<line_record> meal(std::size_t count) {
    std::vector<line_record> lines;
    int dish = 0;
    // The 4 leaves room for a header, one food, the dish total and the grand total. For 1,000
    // lines, 49 full dishes of 20 lines make 980, a last one with 17 foods brings 999, and the
    // grand total is the thousandth. A count below 4 gives the grand total alone, and some counts,
    // such as 23, come out a line or two short.
    while (lines.size() + 4 <= count) {
        // The 3 stands for this dish's header and total and the grand total. The loop condition
        // keeps the unsigned subtraction at 1 or more.
        const std::size_t foods = std::min<std::size_t>(18, count - lines.size() - 3);
        lines.push_back(dish_header("Dish " + std::to_string(++dish)));
        // Each dish starts again at food 0, so the same foods recur down the sheet. The line name
        // is therefore asked for with the lines so far at hand.
        for (std::size_t f = 0; f < foods; ++f)
            lines.push_back(
                food_line(*food_line_name(lines, food_ident(static_cast<int>(f))), "Food", 100, 5));
        line_record total;
        total.VARIABLE = "DISHTOTAL" + std::to_string(dish);
        total.EXPRESSION = "VSumSect(4)*VALUE3/100";
        total.COMMENTS = "Dish total";
        // The expression above multiplies by VALUE3 / 100, so 250 scales the dish by 2.5.
        total.value_n(3) = 250;
        lines.push_back(std::move(total));
    }
    line_record grand;
    grand.VARIABLE = "DISHTOTALS";
    grand.EXPRESSION = "Sum()";
    grand.COMMENTS = "Total calories sum";
    lines.push_back(std::move(grand));
    return lines;
}

// A data folder of its own with the food table and one dish, and the
// calculation document over it in the calorie layout.
class meal_document {
public:
    // The fixed date keeps the runs independent of the day they are made on.
    meal_document() : clock_(civil_date{2026, 12, 25}), launcher_("/dev/null") {
        std::string pattern = (fs::temp_directory_path() / "numora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        ::setenv("NUMORA_APPDATA", root_.c_str(), 1);
        const fs::path data = root_ / "DATA";
        fs::create_directories(data);
        // Entered before the session is built on the registry, so that the session works on the
        // temporary folder.
        registry_.set_text("HOLLINSET_Path", data.string() + "/");
        tablestore::open_options o;
        o.create = true;
        auto db = tablestore::database::open(data / data_database_file, o);
        if (!db || !create_missing_tables(db.value(), database_kind::data))
            throw std::runtime_error("could not create the data tables");
        auto t = db.value().begin_immediate();
        if (!t) throw std::runtime_error("could not write the food table");
        (void)db.value().insert(tables::numora_dishes, {{"IDENT", value::of_text("DISH______")},
                                                        {"NAME", value::of_text("Big dish")}});
        // Each turn writes a food and its link to the dish under the same identifier. A link
        // without its food would leave the dish incomplete when it is looked up.
        for (int f = 0; f < dish_foods; ++f) {
            (void)db.value().insert(tables::numora_foods,
                                    {{"IDENT", value::of_text(food_ident(f))},
                                     {"NAME", value::of_text("Food " + std::to_string(f))},
                                     {"ENERGY", value::of_number(50 + f)}});
            (void)db.value().insert(tables::numora_dishes_foods,
                                    {{"IDENT", value::of_text("DISH______")},
                                     {"FOOD", value::of_text(food_ident(f))},
                                     {"WEIGHT", value::of_number(5)}});
        }
        // Committed before the session is made, so the document's side finds the finished tables.
        if (!t.value().commit()) throw std::runtime_error("could not write the food table");
        session_ = std::make_shared<es_data_session>(registry_, prompter_);
        form_ = std::make_unique<es_form_data>(session_);
        context_ = std::make_unique<app_context>(
            app_context{prompter_, registry_, clock_, launcher_, fs::path(".")});
        // The document is built on the context and the form, so both must exist first and stay
        // alive as long as it does.
        document_ = std::make_unique<e_calculator_object>(*context_, *form_);
        if (!document_->Init_Calculator(2.0))
            throw std::runtime_error("the document did not start");
        if (!session_->open(tables::numora_dishes)) throw std::runtime_error("no dishes");
        // Dish_Selected is passed only the table, so the choice made in the dishes manager is
        // imitated by setting the alias's current row. The query asks for rowids because the row
        // is named by its rowid, and the table holds just the one dish.
        auto rows =
            session_->database_of(tables::numora_dishes)
                ->fetch(tablestore::query(session_->table_of(tables::numora_dishes)).with_rowid());
        if (!rows || rows.value().empty()) throw std::runtime_error("no dish");
        session_->find_alias(tables::numora_dishes)->current = rows.value().front().rowid();
    }
    ~meal_document() {
        // Released from the user down to what it uses: document, form, session, and only then the
        // folder under them. A failed removal is ignored, as a destructor must not throw.
        document_.reset();
        form_.reset();
        session_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    e_calculator_object& document() { return *document_; }
    collecting_prompter& prompter() { return prompter_; }

private:
    // The order of declaration counts: the document comes last and the objects it is built on come
    // before it, which also gives the right order of destruction if the constructor throws.
    fs::path root_;
    program_registry registry_;
    collecting_prompter prompter_;
    fixed_clock clock_;
    logging_launcher launcher_;
    std::shared_ptr<es_data_session> session_;
    std::unique_ptr<es_form_data> form_;
    std::unique_ptr<app_context> context_;
    std::unique_ptr<e_calculator_object> document_;
};

void BM_dish_into_meal(benchmark::State& state) {
    // The library may call this function several times while it settles the number of iterations,
    // and each call gets a fresh folder and document.
    meal_document m;
    e_calculator_object& doc = m.document();
    const std::vector<line_record> lines = meal(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The previous run left its dish in the sheet, so the lines are replaced, calculated and
        // stripped of their history. Without this the sheet would grow by 22 lines a run and later
        // runs would time more work.
        doc.Calculation.assign_lines(lines);
        doc.Calculation.calc_line();
        doc.Calculation.clear_history();
        state.ResumeTiming();
        doc.Dish_Selected(tables::numora_dishes);
        benchmark::DoNotOptimize(doc.Calculation.lines().back().RESULT);
    }
    // The header, the foods and their total.
    if (doc.Calculation.size() != lines.size() + dish_foods + 2)
        state.SkipWithError("the dish did not come in whole");
    // The prompter is not emptied between runs, so a message from any of them, or from the setup,
    // marks the benchmark as failed.
    if (!m.prompter().texts.empty()) state.SkipWithError("the sheet reported errors");
    // Reports the size before the dish comes in, 1,000 and not the 1,022 lines left afterwards.
    state.counters["lines"] = static_cast<double>(lines.size());
}

// The argument arrives as state.range(0) and becomes the line count given to meal.
BENCHMARK(BM_dish_into_meal)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

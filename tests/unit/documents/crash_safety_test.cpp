// SPDX-License-Identifier: GPL-3.0-or-later
// A process that saves a large calculation is killed at moments spread over
// the whole of its save, again and again. Afterwards the calculation always
// loads complete, as the version before the save or the one after it, and
// the file passes the integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_app/program_registry.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "documents/document_storage.h"
#include "documents/sheet_storage.h"
#include "platform/desktop/clock.h"
#include "platform/tablestore/database.h"
#include "sheet/e_calculator_items.h"
#include "support/app_folders.h"
#include "support/document_headers.h"
#include "support/scripted_prompter.h"

namespace numora {
namespace {

namespace fs = std::filesystem;
using namespace tablestore;
using numora::testing::scripted_prompter;
using numora::testing::temp_folder;

constexpr const char* document = "CRASHDOC01";

// Two versions that differ in every line, in their number of lines and in
// their continuation rows, so that a save from one to the other rewrites,
// appends and deletes records of both tables.
std::vector<line_record> version(bool first, int wi, int wc) {
    const int n = first ? 10000 : 9000;
    std::vector<line_record> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        line_record l;
        if (first && i % 10 == 0) {
            l.EXPRESSION =
                "Notes " + std::to_string(i) + std::string(static_cast<std::size_t>(wi + wc), '-');
        } else if (!first && i % 7 == 0) {
            l.VARIABLE = "L" + std::to_string(i);
            l.EXPRESSION = std::string(static_cast<std::size_t>(wi), '1') + "+" + std::to_string(i);
        } else {
            l.VARIABLE = "L" + std::to_string(i);
            l.EXPRESSION = "L" + std::to_string(i - 1) + (first ? "+1" : "*2");
        }
        l.RESULT = first ? i : -i;
        lines.push_back(std::move(l));
    }
    return lines;
}

// What a process needs to store a sheet in a data folder.
struct store_context {
    explicit store_context(const fs::path& data)
        : clock(civil_date{2026, 12, 22}),
          session(std::make_shared<es_data_session>(registry, prompter)),
          form(session),
          sheet(prompter, registry, clock) {
        registry.set_text("HOLLINSET_Path", data.string() + "/");
        sheet.set_table_access(&form);
    }

    bool save(bool first, int wi, int wc) {
        sheet.assign_lines(version(first, wi, wc));
        return save_with_header(sheet, "numora_headers",
                                testing::header_of(document, first ? "first" : "second"));
    }

    program_registry registry;
    scripted_prompter prompter;
    fixed_clock clock;
    std::shared_ptr<es_data_session> session;
    es_form_data form;
    e_calculator_items sheet;
};

bool same_lines(const std::vector<line_record>& a, const std::vector<line_record>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].VARIABLE != b[i].VARIABLE || a[i].EXPRESSION != b[i].EXPRESSION ||
            a[i].RESULT != b[i].RESULT)
            return false;
    return true;
}

TEST(SheetStorageCrash, AKilledSaveLeavesTheOldVersionOrTheNewOneComplete) {
    temp_folder folder;
    const fs::path data = folder.path() / "DATA";
    fs::create_directories(data);
    int wi = 0, wc = 0;
    {
        open_options o;
        o.create = true;
        auto db = database::open(data / "numora.db", o);
        ASSERT_TRUE(db) << db.error().message;
        ASSERT_TRUE(create_missing_tables(*db, database_kind::data));
        wi = db->table("numora_items")->width("EXPRESSION");
        wc = db->table("numora_expressions")->width("EXPRESSION");
    }
    const auto first = version(true, wi, wc);
    const auto second = version(false, wi, wc);

    // How long one save takes here decides when the kills fall: spread
    // evenly over two saves, one in each direction, from the child's start.
    std::chrono::steady_clock::duration one_save{};
    {
        store_context c(data);
        ASSERT_TRUE(c.save(true, wi, wc));
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(c.save(false, wi, wc));
        ASSERT_TRUE(c.save(true, wi, wc));
        one_save = (std::chrono::steady_clock::now() - t0) / 2;
    }

    constexpr int kills = 50;
    std::mt19937 random(20261222);
    int saw_first = 0, saw_second = 0;
    for (int k = 0; k < kills; ++k) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            store_context c(data);
            (void)!::write(ready[1], "S", 1);
            // Back and forth until killed.
            for (bool which = false;; which = !which) c.save(which, wi, wc);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Kill k falls in the k-th of `kills` equal slices of two saves.
        std::uniform_real_distribution<double> within(0.0, 1.0);
        const double at = (k + within(random)) / kills * 2.2;
        std::this_thread::sleep_for(
            std::chrono::duration_cast<std::chrono::microseconds>(one_save * at));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int wait_status = 0;
        ASSERT_EQ(::waitpid(pid, &wait_status, 0), pid);

        // A fresh connection finds what the killed process left.
        store_context c(data);
        ASSERT_TRUE(sheet_storage::load(c.sheet, document)) << "kill " << k;
        const bool is_first = same_lines(c.sheet.lines(), first);
        const bool is_second = same_lines(c.sheet.lines(), second);
        ASSERT_TRUE(is_first || is_second) << "kill " << k << ": " << c.sheet.size() << " lines";
        auto headers = list_headers(c.form, "numora_headers");
        ASSERT_TRUE(headers);
        ASSERT_EQ(headers->size(), 1u);
        EXPECT_EQ((*headers)[0].NAME, is_first ? "first" : "second") << "kill " << k;
        auto db = c.session->data_connection();
        ASSERT_TRUE(db);
        const status check = (*db)->integrity_check();
        ASSERT_TRUE(check) << "kill " << k << ": " << check.error().message;
        (is_first ? saw_first : saw_second)++;
        EXPECT_TRUE(c.prompter.messages().empty());
    }
    std::cout << "[          ] after " << kills << " kills: " << saw_first
              << " times the first version, " << saw_second << " times the second\n";
}

}  // namespace
}  // namespace numora

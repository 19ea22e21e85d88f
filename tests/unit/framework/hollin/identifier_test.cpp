// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/HollinProc/identifier.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "support/app_folders.h"

// Checks that identifiers stay well formed and distinct across processes, forks, successive
// generators and generators alive at once. One test starts this same program eight times; each
// child runs just the disabled test below, waits for a common go file and writes its identifiers
// to a file that the parent reads after the child has ended. The last three tests build
// identifier_generator directly and set its node folder and first node, two of them also its
// clock, so that the outcome can be foretold.
extern char** environ;

namespace numora {
namespace {

namespace fs = std::filesystem;
using numora::testing::read_text_file;
using numora::testing::temp_folder;

// Children and parent share this number, as the parent checks that each file has this many lines.
// With eight children that makes 45,000 identifiers in all.
constexpr int per_process = 5000;

// Run only as a child of UniqueAcrossProcessesRunningAtOnce: once the file
// NUMORA_IDENTIFIER_GO exists, writes identifiers made by new_identifier() to
// the file NUMORA_IDENTIFIER_OUT.
TEST(IdentifierChild, DISABLED_WritesIdentifiers) {
    const char* out = std::getenv("NUMORA_IDENTIFIER_OUT");
    const char* go = std::getenv("NUMORA_IDENTIFIER_GO");
    // Without both variables the test fails here instead of waiting for a file that has no name.
    ASSERT_TRUE(out && go);
    // Every child starts when all of them are there.
    while (!fs::exists(go)) ::usleep(1000);
    std::ofstream f(out);
    for (int i = 0; i < per_process; ++i) f << new_identifier() << '\n';
}

std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(read_text_file(file));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The ASSERT macros return from the function they stand in, so a failure ends this helper but not
// the test that called it.
void expect_well_formed(const std::string& id) {
    ASSERT_EQ(id.size(), identifier_length) << id;
    for (char c : id) ASSERT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << id;
}

TEST(Identifiers, UniqueAcrossProcessesRunningAtOnce) {
    temp_folder folder;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<pid_t> children;
    std::vector<fs::path> outputs;
    for (int i = 0; i < 8; ++i) {
        outputs.push_back(folder.path() / ("ids" + std::to_string(i)));
        std::vector<std::string> env_strings{
            "NUMORA_IDENTIFIER_OUT=" + outputs.back().string(),
            "NUMORA_IDENTIFIER_GO=" + (folder.path() / "go").string()};
        // The rest of the environment is passed on. Entries with the test's own prefix are left
        // out, so that the two set above are the only ones the child sees.
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("NUMORA_IDENTIFIER_", 0) != 0)
                env_strings.emplace_back(*e);
        std::vector<char*> envp;
        // envp points into the strings of env_strings, so that vector must not change from here
        // until the child is started.
        for (auto& s : env_strings) envp.push_back(s.data());
        envp.push_back(nullptr);
        // The filter picks the child test alone, and the second flag is needed because a DISABLED_
        // test is otherwise skipped.
        std::string a0 = self, a1 = "--gtest_filter=IdentifierChild.DISABLED_WritesIdentifiers",
                    a2 = "--gtest_also_run_disabled_tests";
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(rc, 0);
        children.push_back(pid);
    }
    // Written after the last child is started, so that they all make identifiers at the same time.
    numora::testing::write_text_file(folder.path() / "go", "");
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> seen;
    for (int i = 0; i < per_process; ++i) seen.insert(new_identifier());  // and this process too
    for (const auto& out : outputs) {
        const auto ids = lines_of(out);
        ASSERT_EQ(ids.size(), static_cast<std::size_t>(per_process)) << out;
        for (const auto& id : ids) {
            expect_well_formed(id);
            ASSERT_TRUE(seen.insert(id).second) << id << " made twice";
        }
    }
}

// fork copies the parent's generator along with its node. A child that went on with that copy
// would produce the parent's next identifiers again.
TEST(Identifiers, AChildOfForkTakesANodeOfItsOwn) {
    (void)new_identifier();  // the parent holds its node already
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it neither runs the remaining tests nor the exit handlers
    // copied from the parent.
    if (pid == 0) {
        ::close(out[0]);
        std::string ids;
        for (int i = 0; i < 2000; ++i) ids += new_identifier() + "\n";
        (void)!::write(out[1], ids.data(), ids.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(new_identifier());
    std::string text;
    // read returns 0 once every write end is closed, so the parent had to close its own before
    // this loop.
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    std::istringstream in(text);
    int count = 0;
    for (std::string id; std::getline(in, id); ++count) ASSERT_TRUE(seen.insert(id).second) << id;
    // Without the count, a child that wrote nothing would pass.
    EXPECT_EQ(count, 2000);
}

// Two characters in base 36 count 1296 identifiers for one second, so 3000 of them run into a
// third second although the clock stays at 5000. The next generator gets the same node and the
// same clock, and still has to begin after the last second used.
TEST(Identifiers, ASuccessorOnTheSameNodeNeverRepeatsAProcessThatRanAheadOfTheClock) {
    temp_folder folder;
    identifier_generator::options o;
    o.node_folder = folder.path();
    o.seconds_now = [] { return std::int64_t{5000}; };  // the clock stands still
    o.first_node = 7;
    std::set<std::string> seen;
    int node = -1;
    for (int run = 0; run < 3; ++run) {
        identifier_generator g(o);
        EXPECT_TRUE(g.node_locked());
        if (node >= 0) {
            EXPECT_EQ(g.node(), node);  // free again once its holder is gone
        }
        node = g.node();
        for (int i = 0; i < 3000; ++i) {  // more than a second's worth
            const std::string id = g.next();
            expect_well_formed(id);
            ASSERT_TRUE(seen.insert(id).second) << "run " << run << ": " << id;
        }
    }
}

TEST(Identifiers, GeneratorsAliveAtOnceHoldDifferentNodes) {
    temp_folder folder;
    identifier_generator::options o;
    o.node_folder = folder.path();
    o.first_node = 0;
    identifier_generator a(o), b(o), c(o);
    EXPECT_EQ(a.node(), 0);
    EXPECT_EQ(b.node(), 1);
    EXPECT_EQ(c.node(), 2);
    // Characters 6 and 7 are the node, which keeps identifiers of the same second apart.
    EXPECT_NE(a.next().substr(6, 2), b.next().substr(6, 2));
}

// Six characters of seconds, two of node and two of a counter, in base 36 with the digits before
// the letters. Node 71 is 1 * 36 + 35, hence "1Z", and second 1297 is 36 * 36 + 1, hence "000101".
TEST(Identifiers, ReadInTheirThreeParts) {
    identifier_generator::options o;
    temp_folder folder;
    o.node_folder = folder.path();
    o.first_node = 36 + 35;                                    // "1Z"
    o.seconds_now = [] { return std::int64_t{36 * 36 + 1}; };  // "000101"
    identifier_generator g(o);
    EXPECT_EQ(g.next(), "0001011Z00");
    EXPECT_EQ(g.next(), "0001011Z01");
}

}  // namespace
}  // namespace numora

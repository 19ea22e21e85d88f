// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the inputs kept from fuzzing the evaluator through the fuzz
// target's own code: nothing may crash, and every failure must come with an
// error number and a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/evaluator_fuzz_driver.h"

namespace numora {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpus_files() {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(NUMORA_CORPUS_DIR) / "evaluator";
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(EvaluatorCorpus, EveryKeptInputRunsCleanly) {
    const std::vector<fs::path> files = corpus_files();
    ASSERT_FALSE(files.empty()) << "no inputs in " << NUMORA_CORPUS_DIR << "/evaluator";
    for (const fs::path& file : files) {
        const std::string problem = fuzzing::run_fuzz_input(contents(file));
        EXPECT_TRUE(problem.empty()) << file.filename().string() << ": " << problem;
    }
}

}  // namespace
}  // namespace numora

// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the expression evaluator and the recalculation of a
// sheet. Every input is computed as an expression (in both modes), as a line,
// an IF condition and a chain of a small sheet, and, when it holds line
// breaks, as a sheet of its own lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/evaluator_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string problem = numora::fuzzing::run_fuzz_input(input);
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz_evaluator: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

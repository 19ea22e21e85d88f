# SPDX-License-Identifier: GPL-3.0-or-later
# make run     set everything up and run Numora (the first start runs the setup)
# make example compute the example sheet with numora-calc
# make test    set everything up, check the format, build with warnings as
#              errors, run every test headless, then run them again built
#              with the address and undefined-behaviour sanitizers
# make format  format the C++ files with the project's .clang-format
# make bench   build optimised and run the benchmarks
# make fuzz    build the fuzz targets with clang and run them briefly

BUILD          ?= build
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD    ?= build-release
FUZZ_BUILD     ?= build-fuzz
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS   ?= 60

CTEST_ENV = QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# Leaks are not looked for: Qt and fontconfig keep caches until the process
# ends. Every other finding of either sanitizer fails the test.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1 \
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build test test-sanitize check-format format bench run example fuzz clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMORA_WARNINGS_AS_ERRORS=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

check-format: deps
	./scripts/format --check

format: deps
	./scripts/format

define run_sanitized_tests
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNUMORA_SANITIZE=ON \
	    -DNUMORA_WARNINGS_AS_ERRORS=ON -DNUMORA_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(CTEST_ENV) $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)
endef

test: check-format build
	cd $(BUILD) && $(CTEST_ENV) ctest --output-on-failure -j $(JOBS)
	$(run_sanitized_tests)

test-sanitize: deps
	$(run_sanitized_tests)

# The first start of the desktop program runs the first-run setup and then
# opens its window.
run: build
	$(BUILD)/bin/numora

example: build
	$(BUILD)/bin/numora-calc data/examples/welcome.txt

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMORA_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	./bench/run-all $(BENCH_BUILD)

fuzz:
	./scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMORA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	mkdir -p fuzz-out/evaluator
	$(FUZZ_BUILD)/bin/fuzz_evaluator -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=5 \
	    -dict=fuzz/evaluator.dict fuzz-out/evaluator tests/corpus/evaluator

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)

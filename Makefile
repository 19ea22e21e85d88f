# SPDX-License-Identifier: GPL-3.0-or-later
# make run     set everything up and run Numora (the first start runs the setup)
# make example compute the example sheet with numora-calc
# make test    set everything up and run every test headless
# make bench   build optimised and run the benchmarks
# make fuzz    build the fuzz targets with clang and run them briefly

BUILD       ?= build
BENCH_BUILD ?= build-release
FUZZ_BUILD  ?= build-fuzz
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test bench run example fuzz clean

all: build

deps:
	./scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ctest --output-on-failure -j $(JOBS)

# The first start of the desktop program only runs the first-run setup and
# ends; then it is started again and opens its window.
WORKING_FOLDER = $${NUMORA_APPDATA:-$${XDG_DATA_HOME:-$$HOME/.local/share}}/Numora2

run: build
	@[ -e "$(WORKING_FOLDER)/Setup.Ok" ] || $(BUILD)/bin/numora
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
	rm -rf $(BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)

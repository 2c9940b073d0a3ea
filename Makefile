# make run    installs what is missing, builds, starts the program
# make test   installs what is missing, builds, runs every test under CTest (headless)
# make bench  builds and runs the benchmarks
BUILD ?= build
JOBS ?= $(shell nproc)
TYPE_FAPIAO ?= ZZ
# make test SANITIZE=1: the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of its own.
SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD := $(BUILD)-sanitize
CMAKE_EXTRA := -DTOLVEX_SANITIZE=ON
endif

.PHONY: all setup configure build run test bench fuzz clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYPE_FAPIAO=$(TYPE_FAPIAO) $(CMAKE_EXTRA) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/bin/Tolvex

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) --target bench -j $(JOBS)

# make fuzz [FUZZ_SECONDS=N]: every fuzz target for N seconds (default 60) in build-fuzz/, with a
# seed corpus made by fuzz/make_corpus.py; fails on any crash, leak, hang or sanitizer report and
# keeps each failing input in fuzz/regressions/<target>/.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/setup.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVEX_FUZZ=ON >/dev/null
	@cmake --build build-fuzz --target fuzzers -j $(JOBS)
	@bash scripts/run_fuzz.sh build-fuzz $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD)

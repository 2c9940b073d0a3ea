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

.PHONY: all setup configure build run test bench clean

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

clean:
	@rm -rf $(BUILD)

# Two entry points: `make run` plays the game, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# A compiler cache, where the machine has one, shares builds between checkouts.
ifneq ($(shell command -v ccache 2>/dev/null),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
endif
# `make run` opens the game to play where a display is reachable; without one the autopilot
# plays a whole class session headless. `make run ARGS=--help` for more.
ARGS ?= $(if $(DISPLAY)$(WAYLAND_DISPLAY),,--autoplay)

# `make fuzz` runs every fuzz target for FUZZ_SECONDS each (a clang build of its own).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# `make sanitize` runs the whole suite built with ASan and UBSan (a Debug build of its own).
SANITIZE_BUILD ?= build-sanitize
# Tests that open a window: the GL driver is unloaded before the leak check, so what it keeps
# cannot be told from a leak of ours; they run with every other check.
WINDOW_TESTS = ^(WindowTest|DrawOrder|InputTest|GameFrames|WindowedRun)\.

.PHONY: setup configure build run test bench bench-services pictures package clean format fuzz sanitize clang

setup:
	./scripts/setup

configure: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/reefscope $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# A picture of every scene in content/scenes/, written to pictures/ (a private display is used
# where there is none).
pictures: build
	$(BUILD)/reefscope-pictures pictures

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DREEFSCOPE_FUZZ=ON -DREEFSCOPE_TESTS=OFF \
	  -DREEFSCOPE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DREEFSCOPE_SANITIZE=ON \
	  -DREEFSCOPE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) -E '$(WINDOW_TESTS)'
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=0 \
	  ctest --output-on-failure -j $(JOBS) -R '$(WINDOW_TESTS)'

# The code builds (and its tests pass) with clang as well as GCC.
clang: setup
	CC=clang CXX=clang++ cmake -S . -B build-clang -DREEFSCOPE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS)

# The classroom services under a class's load, beside a minimal server in the same run.
bench-services: build
	$(BUILD)/bench/services-load $(ARGS_SERVICES)

# The Debian packages of the game and of the services, in $(BUILD)/packages.
package: build
	cd $(BUILD) && cpack

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD) build-clang

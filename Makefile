# Quick start: `make run` starts the program, `make test` runs every test.
# Both install what is missing first (Debian 12, apt-get).

# The build settings live in CMakePresets.json; the targets call its presets
# ("default", "asan", "fuzz"), and the folders here may be moved.
BUILD_DIR ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake --preset default -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/window/zorv1-cw

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

clean:
	rm -rf $(BUILD_DIR)

# --- Robustness and install (README, "Robustness") ---------------------------
# `make test-asan`: every test under AddressSanitizer + UBSan in build-asan/;
# any report fails. `make fuzz`: each libFuzzer target for FUZZ_SECONDS in
# build-fuzz/; a crash fails. `make install PREFIX=...`: the desktop install.
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
JOBS ?= 2

.PHONY: test-asan fuzz install format format-check

test-asan: deps
	@cmake --preset asan -B $(ASAN_DIR) >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --preset asan --test-dir $(ASAN_DIR)

fuzz: deps
	@cmake --preset fuzz -B $(FUZZ_DIR) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target zorv_fuzzers
	./fuzz/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# `make format` applies .clang-format to every C++ file of the tree (new files
# not yet added too, so a new file is formatted before its first commit);
# `make format-check` fails on any file that differs from it (CI runs it).
CXX_SOURCES = git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h'

format: deps
	@$(CXX_SOURCES) | xargs -0 clang-format -i

format-check: deps
	@$(CXX_SOURCES) | xargs -0 clang-format --dry-run -Werror

# make          builds the Windows programs into build/bin (and the native tests)
# make test     installs what is missing, builds everything and runs every test
# make demo     runs a sample installation under Wine, step by step
# make dist     a ready-to-copy installation tree, its zip and Tessaron-Setup.exe in build/dist;
#               SIGN_CERT=<file.pfx> SIGN_PASS=<password> [SIGN_TIMESTAMP=<url>] signs them
#               (make hands command-line variables to tools/dist.py in its environment)
# make bench    measures size and speed
# make fuzz     runs every fuzz target for FUZZ_SECONDS (300) each
# make icons    packs each program's .ico files again from their art (<program>/icons/)

BUILD   := build
# Empty: every program of tools/programs.txt; PROGRAMS="launcher agent" only those.
PROGRAMS :=
# Without PROGRAMS the cached list of an earlier run is dropped, so that
# CMake takes every program again.
KX_PROGRAMS = $(if $(strip $(PROGRAMS)),-DKX_PROGRAMS="$(shell echo $(PROGRAMS) | tr ' ' ';')",-UKX_PROGRAMS)
# How many tests ctest runs at once. The builds take make's own -j
# (make -j8 test): the + of their lines shares its job slots with them.
JOBS    := $(shell nproc)
WIN     := $(BUILD)/win32
NATIVE  := $(BUILD)/native
FUZZ    := $(BUILD)/fuzz
FUZZ_SECONDS := 300
CMAKE_WIN    := cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
                -DCMAKE_BUILD_TYPE=MinSizeRel -DKX_BIN_DIR=$(abspath $(BUILD)/bin) \
                -DKX_TESTBIN_DIR=$(abspath $(BUILD)/testbin) $(KX_PROGRAMS)
CMAKE_NATIVE := cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Debug \
                -DKX_BIN_DIR=$(abspath $(BUILD)/bin) -DKX_TESTBIN_DIR=$(abspath $(BUILD)/testbin) \
                -DKX_WINE_DIR=$(abspath $(BUILD)/wine) -DKX_WINE64_DIR=$(abspath $(BUILD)/wine64) \
                $(KX_PROGRAMS) \
                -DKX_FUZZ_DIR=$(abspath $(FUZZ))
CMAKE_FUZZ   := CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DKX_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
                $(KX_PROGRAMS)
# The demo and the bench import the tests' harness, the package tests/harness,
# and the tools' modules.
HARNESS := PYTHONPATH=$(CURDIR)/tests:$(CURDIR)/tools

.PHONY: all deps windows native fuzzers test demo dist bench fuzz icons clean

all: windows native fuzzers

deps:
	@sh tools/install-deps.sh

windows:
	@$(CMAKE_WIN) >/dev/null
	+@cmake --build $(WIN)

native:
	@$(CMAKE_NATIVE) >/dev/null
	+@cmake --build $(NATIVE) -- --no-print-directory

fuzzers:
	@$(CMAKE_FUZZ) >/dev/null
	+@cmake --build $(FUZZ) -- --no-print-directory

fuzz: deps
	@$(MAKE) --no-print-directory fuzzers
	@KX_FUZZ_DIR=$(abspath $(FUZZ)) python3 tools/fuzz.py --seconds $(FUZZ_SECONDS)

test: deps
	@$(MAKE) --no-print-directory all
	@cd $(NATIVE) && ctest --output-on-failure -j $(JOBS) --timeout 600

dist: deps
	@$(MAKE) --no-print-directory windows
	@KX_BIN_DIR=$(abspath $(BUILD)/bin) python3 tools/dist.py $(BUILD)/dist

demo: deps
	@$(MAKE) --no-print-directory windows
	@$(HARNESS) python3 tools/demo.py

bench: deps
	@$(MAKE) --no-print-directory windows
	@$(CMAKE_NATIVE:$(NATIVE)=$(BUILD)/native-release) -DCMAKE_BUILD_TYPE=Release >/dev/null
	+@cmake --build $(BUILD)/native-release --target bench_tools -- --no-print-directory
	@$(HARNESS) BUILD_DIR=$(abspath $(BUILD)) KX_PROGRAMS="$(PROGRAMS)" python3 tests/bench/bench.py

icons: deps
	@sh tools/icons.sh

clean:
	rm -rf $(BUILD)

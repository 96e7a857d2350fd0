# SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Ostrel: the two commands a new user needs are `make run` and `make test`.
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
BUILD    ?= build
ASAN     ?= build-asan
PREFIX   ?= /usr/local
GENERATE  = cmake -S . -B
SOURCES  := $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)
# Outside a git checkout (an unpacked archive), every source of the tree.
ifeq ($(SOURCES),)
SOURCES  := $(shell find common engine render patterns dialogs document view app cli tests bench -name '*.cpp' -o -name '*.h')
endif

.PHONY: run test bench build deps format format-check licence-check sanitize install package clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@$(GENERATE) $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/ostrel

# Every test: the style check, the whole suite, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer in a build of their own.
test: format-check licence-check build sanitize
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Qt suites run offscreen there too; the suppression files hold only what Qt's own
# libraries report.
SANITIZERS  = $(CURDIR)/tests/packaging/sanitizers
SANITIZE_ENV = ASAN_OPTIONS=suppressions=$(SANITIZERS)/asan.supp:detect_leaks=1 \
               LSAN_OPTIONS=suppressions=$(SANITIZERS)/lsan.supp:print_suppressions=0 \
               UBSAN_OPTIONS=print_stacktrace=1
sanitize: deps
	@$(GENERATE) $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DOSTREL_GUI=ON -DOSTREL_SANITIZE=ON -DOSTREL_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# `make install` puts Ostrel under PREFIX (default /usr/local); DESTDIR stages it elsewhere.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, in $(BUILD): sudo apt-get install ./$(BUILD)/ostrel_*.deb
package: build
	@cd $(BUILD) && cpack -G DEB

bench: build
	@$(BUILD)/bench/ostrel_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

format-check: deps
	@clang-format --dry-run --Werror $(SOURCES)

# Every file names its licence and copyright (REUSE): a header, or .reuse/dep5 for pictures and data.
licence-check: deps
	@reuse lint --quiet || reuse lint

format: deps
	@clang-format -i $(SOURCES)

clean:
	rm -rf $(BUILD) $(ASAN)

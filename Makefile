# Ostrel: the two commands a new user needs are `make run` and `make test`.
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
BUILD    ?= build
ASAN     ?= build-asan
GENERATE  = cmake -S . -B
SOURCES  := $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)
# Outside a git checkout (an unpacked archive), every source of the tree.
ifeq ($(SOURCES),)
SOURCES  := $(shell find common engine render framework document view app tests bench -name '*.cpp' -o -name '*.h')
endif

.PHONY: run test bench build deps format format-check sanitize clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@$(GENERATE) $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/ostrel

# Every test: the style check, the whole suite, then the std-only suites again under
# AddressSanitizer and UndefinedBehaviorSanitizer in a build of their own.
test: format-check build sanitize
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	@$(GENERATE) $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DOSTREL_GUI=OFF -DOSTREL_SANITIZE=ON -DOSTREL_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/ostrel_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

format-check: deps
	@clang-format --dry-run --Werror $(SOURCES)

format: deps
	@clang-format -i $(SOURCES)

clean:
	rm -rf $(BUILD) $(ASAN)

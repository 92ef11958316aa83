# Everyday entry points. Every target first installs what it needs and nothing more (the
# set-up script's parts: build, test, format), so a fresh Debian machine needs nothing else.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_REL  ?= build-release
BUILD_TSAN ?= build-tsan
# Every build folder a target below makes; `make clean` removes them all.
BUILD_WEB  ?= build-web
BUILD_DIRS  = $(BUILD) $(BUILD_SAN) $(BUILD_REL) $(BUILD_TSAN) build-fuzz $(BUILD_WEB)
JOBS       ?= $(shell nproc)
ARGS       ?=

.PHONY: setup setup-build setup-test setup-format configure build play test test-sanitize \
	test-tsan bench server clean format format-check

setup:
	@bash scripts/setup build test format

setup-build:
	@bash scripts/setup build

setup-test:
	@bash scripts/setup build test

setup-format:
	@bash scripts/setup format

configure: setup-build
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/app/topple $(ARGS)

test: setup-test build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer (the benchmarks, which the
# normal build compiles and no test runs, are left out).
test-sanitize: setup-test
	@cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOPPLE_SANITIZE=ON -DTOPPLE_SKIP=bench >/dev/null
	@cmake --build $(BUILD_SAN) -j $(JOBS)
	@cd $(BUILD_SAN) && ctest --output-on-failure -j $(JOBS) --timeout 900

# The threaded parts under ThreadSanitizer: the server, the HTTP worker and the file formats the
# server reads and writes, picked by their CTest labels. Every process of the run, the servers the
# tests start included, writes its reports to $(BUILD_TSAN)/tsan-report.*; any report fails the
# run. cmake/tsan.supp silences third-party code only.
TSAN_TARGETS = server_tests net_tests format_tests
TSAN_LABELS  = ^(server|net|format)$$
TSAN_REPORTS = $(CURDIR)/$(BUILD_TSAN)/tsan-report
# The sanitizer's fixed memory layout clashes with the wide address randomisation of newer
# kernels; the run goes without randomisation where the machine allows it.
TSAN_NO_ASLR = $(shell setarch $$(uname -m) -R true 2>/dev/null && echo setarch $$(uname -m) -R)
test-tsan: setup-test
	@cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOPPLE_TSAN=ON >/dev/null
	@cmake --build $(BUILD_TSAN) -j $(JOBS) --target $(TSAN_TARGETS)
	@rm -f $(TSAN_REPORTS).*
	@cd $(BUILD_TSAN) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$(TSAN_REPORTS) suppressions=$(CURDIR)/cmake/tsan.supp" \
	  $(TSAN_NO_ASLR) ctest --output-on-failure -j $(JOBS) --timeout 900 -L '$(TSAN_LABELS)'; status=$$?; \
	  if ls $(TSAN_REPORTS).* >/dev/null 2>&1; then cat $(TSAN_REPORTS).*; \
	    echo "test-tsan: ThreadSanitizer reported the above"; exit 1; fi; exit $$status

# The benchmarks need the test machinery too: nginx and wrk for the server's baseline, Xvfb for
# the renderer.
bench: setup-test
	@cmake -S . -B $(BUILD_REL) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_REL) -j $(JOBS)
	@bash bench/run $(BUILD_REL)

server: build
	./$(BUILD)/server/topple-server $(ARGS)

# Formats every C++ file in place (new files too, before they are added); format-check fails
# when one differs.
FORMAT_FILES = git ls-files --cached --others --exclude-standard '*.cpp' '*.h'

format: setup-format
	@$(FORMAT_FILES) | xargs clang-format -i

format-check: setup-format
	@$(FORMAT_FILES) | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD_DIRS)

# The browser build: emscripten, the libraries built once into the cache (scripts/setup-web),
# and the page in $(BUILD_WEB)/page, which `topple-server --web` serves.
WEB_LIBS  ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/topple-web
WEB_ENV    = NODE_PATH=/usr/share/nodejs TOPPLE_WEB_CACHE=$(WEB_LIBS) JOBS=$(JOBS)
.PHONY: web serve-web test-web bench-web
web: setup-build
	@$(WEB_ENV) bash scripts/setup-web
	@$(WEB_ENV) emcmake cmake -S . -B $(BUILD_WEB) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOPPLE_WEB=ON -DTOPPLE_WEB_LIBS=$(WEB_LIBS) >/dev/null
	@$(WEB_ENV) cmake --build $(BUILD_WEB) -j $(JOBS)

# The browser build in headless Chromium as a phone, against a real topple-server --web on
# 127.0.0.1 (tests/web; puppeteer-core pinned by its lock file, the system's Chromium).
test-web: web build
	@cd tests/web && npm ci --no-audit --no-fund --silent
	@TOPPLE_SERVER=$(CURDIR)/$(BUILD)/server/topple-server TOPPLE_WEB_PAGE=$(CURDIR)/$(BUILD_WEB)/page \
	  node --test --test-concurrency=1 tests/web/

# The browser build's benchmarks: its level replay against the native release build, the bytes
# of a first visit and the seconds to the first menu frame.
bench-web: web
	@cmake -S . -B $(BUILD_REL) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_REL) -j $(JOBS) --target bench_level topple-server
	@bash bench/web/level-ratio $(BUILD_REL)/bench/play/bench_level $(BUILD_WEB)/bench/bench_level_web.js
	@cd tests/web && npm ci --no-audit --no-fund --silent
	@TOPPLE_SERVER=$(CURDIR)/$(BUILD_REL)/server/topple-server TOPPLE_WEB_PAGE=$(CURDIR)/$(BUILD_WEB)/page \
	  node bench/web/first-visit.js

# Serves the browser build beside the sharing endpoints on 127.0.0.1:8080 (ARGS="--host 0.0.0.0"
# to let a phone on the same network in).
serve-web: web build
	./$(BUILD)/server/topple-server --web $(BUILD_WEB)/page $(ARGS)

# Fuzzes with clang's libFuzzer for FUZZ_SECONDS (default 60) each: the building
# file reader, the element record parser, the server's file name rules and
# list merge, its multipart form reader and whole requests (FUZZ_TARGETS picks
# some). Seeds come from fuzz/corpus (the reader)
# and fuzz/corpus-<target>; new inputs go to build-fuzz/corpus[-<target>],
# findings to build-fuzz/artifacts.
FUZZ_TARGETS ?= nrbf_reader element_record stored_names multipart_form request
.PHONY: fuzz
fuzz: setup-test
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOPPLE_FUZZ=ON >/dev/null
	@cmake --build build-fuzz --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@mkdir -p build-fuzz/artifacts
	@for t in $(FUZZ_TARGETS); do \
	  if [ $$t = nrbf_reader ]; then seeds=fuzz/corpus; found=build-fuzz/corpus; \
	  else seeds=fuzz/corpus-$$t; found=build-fuzz/corpus-$$t; fi; \
	  mkdir -p $$found; \
	  echo "== fuzz_$$t"; \
	  ./build-fuzz/fuzz/fuzz_$$t -max_total_time=$(or $(FUZZ_SECONDS),60) -artifact_prefix=build-fuzz/artifacts/$$t- $$found $$seeds || exit 1; \
	done

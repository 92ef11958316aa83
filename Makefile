# Everyday entry points. Every target runs the set-up script first, so a fresh
# Debian machine needs nothing else.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_REL  ?= build-release
JOBS       ?= $(shell nproc)
ARGS       ?=

.PHONY: setup configure build play test test-sanitize bench server clean format format-check

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/app/topple $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-sanitize: setup
	@cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOPPLE_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_SAN) -j $(JOBS)
	@cd $(BUILD_SAN) && ctest --output-on-failure -j $(JOBS) --timeout 900

bench: setup
	@cmake -S . -B $(BUILD_REL) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_REL) -j $(JOBS)
	@bash bench/run $(BUILD_REL)

server: build
	./$(BUILD)/server/topple-server $(ARGS)

# Formats every C++ file in place (new files too, before they are added); format-check fails
# when one differs.
FORMAT_FILES = git ls-files --cached --others --exclude-standard '*.cpp' '*.h'

format: setup
	@$(FORMAT_FILES) | xargs clang-format -i

format-check: setup
	@$(FORMAT_FILES) | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_REL) $(BUILD_WEB)

# The browser build: emscripten, the libraries built once into the cache (scripts/setup-web),
# and the page in $(BUILD_WEB)/page, which `topple-server --web` serves.
BUILD_WEB ?= build-web
WEB_LIBS  ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/topple-web
WEB_ENV    = NODE_PATH=/usr/share/nodejs TOPPLE_WEB_CACHE=$(WEB_LIBS) JOBS=$(JOBS)
.PHONY: web serve-web test-web bench-web
web: setup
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
# file reader, the element record parser and the server's file name rules and
# list merge (FUZZ_TARGETS picks some). Seeds come from fuzz/corpus (the reader)
# and fuzz/corpus-<target>; new inputs go to build-fuzz/corpus[-<target>],
# findings to build-fuzz/artifacts.
FUZZ_TARGETS ?= nrbf_reader element_record stored_names
.PHONY: fuzz
fuzz: setup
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

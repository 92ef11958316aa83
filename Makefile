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
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_REL)

# Fuzzes with clang's libFuzzer for FUZZ_SECONDS (default 60) each: the building
# file reader, the element record parser, the server's file name rules and
# list merge, its multipart form reader and whole requests (FUZZ_TARGETS picks
# some). Seeds come from fuzz/corpus (the reader)
# and fuzz/corpus-<target>; new inputs go to build-fuzz/corpus[-<target>],
# findings to build-fuzz/artifacts.
FUZZ_TARGETS ?= nrbf_reader element_record stored_names multipart_form request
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

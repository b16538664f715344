# Thin wrapper over CMake. `make play` and `make test` work on a fresh Debian machine.
JOBS   ?= $(shell nproc)
BUILD  ?= build
SANBUILD ?= build-san
WEBBUILD ?= build-web
WEB_PORT ?= 8080
# Emscripten's optimiser needs node's acorn, which install-deps puts beside the browser tests' tools.
WEB_NODE = NODE_PATH=$(CURDIR)/$(WEBBUILD)/node_modules
ARGS   ?=
PREFIX ?= /usr/local

.PHONY: all deps web-deps build build-san play install package test test-fast test-san bench format clean web serve-web \
	test-web bench-web

all: build

deps:
	@bash scripts/install-deps

web-deps:
	@bash scripts/install-deps --web

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(SANBUILD)/CMakeCache.txt:
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DSKIRMORA_SANITIZE=ON -DSKIRMORA_BENCH=OFF

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-san: $(SANBUILD)/CMakeCache.txt
	cmake --build $(SANBUILD) -j $(JOBS)

# The game against a local highscore service, started for the game and stopped after it unless one runs already.
play: deps build
	bash server/scripts/play-with-service ./$(BUILD)/server/skirmora-highscore ./$(BUILD)/skirmora $(ARGS)

# The desktop game installed under $(PREFIX) (bin/, share/skirmora/, the menu entry, icons, manual
# pages), and as a Debian package in $(BUILD)/skirmora_VERSION_ARCH.deb. Both strip the programs:
# their debug information would name the build's folders.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

package: build
	cmake --build $(BUILD) --target package

# Every test, in the normal build and again under AddressSanitizer + UndefinedBehaviorSanitizer,
# then the browser build's. The highscore service's PostgreSQL cases run against a throw-away
# server started here and stopped after (or the one SKIRMORA_TEST_POSTGRES_URL names).
test: web-deps
	bash scripts/with-test-postgres sh -c '$(MAKE) test-fast && $(MAKE) test-san && $(MAKE) test-web'

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-san: build-san
	cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

bench: deps build
	./$(BUILD)/bench/skirmora_bench

# The browser build (WebAssembly with Emscripten): the site lands in $(WEBBUILD)/site.
$(WEBBUILD)/CMakeCache.txt:
	$(WEB_NODE) emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release

web: web-deps $(WEBBUILD)/CMakeCache.txt
	$(WEB_NODE) cmake --build $(WEBBUILD) -j $(JOBS)

# The built site on http://127.0.0.1:$(WEB_PORT)/ (WEB_PORT=0 picks a free port).
serve-web: web
	python3 web/tools/serve.py $(WEBBUILD)/site $(WEB_PORT)

# The browser build played in headless Chromium.
test-web: web build
	SKIRMORA_WEB_BUILD=$(CURDIR)/$(WEBBUILD) SKIRMORA_NATIVE=$(CURDIR)/$(BUILD)/skirmora node --test tests/web/game.test.mjs tests/web/transfer.test.mjs \
		tests/web/replay.test.mjs

# Download size, first frame and battle frame time in headless Chromium, then Lighthouse's
# performance audit at its mobile profile.
bench-web: web
	SKIRMORA_WEB_BUILD=$(CURDIR)/$(WEBBUILD) node bench/web/browser_bench.mjs
	SKIRMORA_WEB_BUILD=$(CURDIR)/$(WEBBUILD) node bench/web/lighthouse.mjs

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SANBUILD)

# Fuzzes the save-game reader and writer, the run record reader, then the highscore service's
# request handling, each for
# FUZZ_SECONDS (clang with libFuzzer; kept out of the CMake build). New inputs go to
# $(FUZZ_BUILD)/corpus and $(FUZZ_BUILD)/request-corpus; fuzz/corpus and fuzz/request-corpus hold
# the seeds and are only read.
FUZZ_SECONDS ?= 60
FUZZ_BUILD   ?= build-fuzz
FUZZ_FLAGS   := -std=c++20 -g -O1 -Wall -Wextra -Wpedantic -fsanitize=fuzzer,address,undefined \
	-fno-sanitize-recover=undefined
FUZZ_SOURCES := fuzz/SaveGameFuzz.cpp src/persistence/SaveGameCodec.cpp src/platform/Utf8.cpp \
	src/platform/Md5.cpp src/platform/Log.cpp src/platform/DateTime.cpp
FUZZ_RUN_SOURCES := fuzz/RunRecordFuzz.cpp src/platform/RunRecord.cpp src/app/RunVetting.cpp src/platform/Md5.cpp \
	src/platform/Log.cpp
FUZZ_SERVER_SOURCES := fuzz/HighscoreRequestFuzz.cpp $(addprefix server/src/,HighscoreServer.cpp \
	HighscoreQuery.cpp CheckValue.cpp RateLimiter.cpp ServiceLog.cpp BoundedTaskQueue.cpp \
	HttpHead.cpp HttpListener.cpp HttpConnection.cpp ClientAddress.cpp RefusalLog.cpp)

.PHONY: fuzz
fuzz:
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/request-corpus $(FUZZ_BUILD)/run-corpus
	clang++ $(FUZZ_FLAGS) -Isrc $(FUZZ_SOURCES) -lcrypto -pthread -o $(FUZZ_BUILD)/save_game_fuzz
	clang++ $(FUZZ_FLAGS) -Isrc $(FUZZ_RUN_SOURCES) -lcrypto -pthread -o $(FUZZ_BUILD)/run_record_fuzz
	clang++ $(FUZZ_FLAGS) -Iserver/src $(FUZZ_SERVER_SOURCES) \
		-lcrypto -pthread -o $(FUZZ_BUILD)/highscore_request_fuzz
	$(FUZZ_BUILD)/save_game_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/ \
		$(FUZZ_BUILD)/corpus fuzz/corpus
	$(FUZZ_BUILD)/run_record_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/ \
		$(FUZZ_BUILD)/run-corpus fuzz/run-corpus
	$(FUZZ_BUILD)/highscore_request_fuzz -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/ \
		$(FUZZ_BUILD)/request-corpus fuzz/request-corpus

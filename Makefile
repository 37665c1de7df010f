# The two commands of the README: `make run` and `make test`.
# Each installs the Debian packages it needs first (scripts/deps.sh).

BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_GEN = -G Ninja
ARGS     ?=

.PHONY: run test deps build unit asan fuzz release-check bench install package clean

run:
	@scripts/deps.sh --run-only
	@cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTALLIVEX_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)/release
	@$(BUILD)/release/tallivex $(ARGS)

deps:
	@scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD)/debug $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=g++ -DTALLIVEX_WERROR=ON -DTALLIVEX_DESKTOP=ON
	cmake --build $(BUILD)/debug

# The program's Release build warning-free on both compilers; unit tests with g++; then the same
# tests with clang under ASan and UBSan; then the fuzz smoke run.
test: release-check unit asan fuzz

unit: build
	cd $(BUILD)/debug && ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(BUILD)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++ -DTALLIVEX_WERROR=ON -DTALLIVEX_SANITIZE=ON
	cmake --build $(BUILD)/asan
	cd $(BUILD)/asan && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	cmake -S . -B $(BUILD)/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DTALLIVEX_WERROR=ON -DTALLIVEX_FUZZ=ON -DTALLIVEX_TESTS=OFF
	cmake --build $(BUILD)/fuzz
	scripts/fuzz-smoke.sh $(BUILD)/fuzz

# The optimiser warns of what a Debug build never inlines (-Wnull-dereference): the program's
# binaries and the print library, without the tests, built in Release with -Werror by each compiler.
release_build = cmake -S . -B $(BUILD)/release-$(1) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(2) \
	  -DTALLIVEX_WERROR=ON -DTALLIVEX_DESKTOP=ON -DTALLIVEX_TESTS=OFF && \
	  cmake --build $(BUILD)/release-$(1) -j $(JOBS) --target tallivex tallivex-window afx_qtprint

release-check: deps
	$(call release_build,gcc,g++)
	$(call release_build,clang,clang++)

bench: deps
	cmake -S . -B $(BUILD)/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_COMPILER=g++ -DTALLIVEX_BENCH=ON -DTALLIVEX_TESTS=OFF
	cmake --build $(BUILD)/bench
	scripts/bench.sh $(BUILD)/bench

install: deps
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTALLIVEX_TESTS=OFF
	cmake --build $(BUILD)/release
	cmake --install $(BUILD)/release

# The Debian packages tallivex and tallivex-window, in $(BUILD)/release/packages.
package: deps
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTALLIVEX_TESTS=OFF
	cmake --build $(BUILD)/release
	cd $(BUILD)/release && cpack -G DEB

clean:
	rm -rf $(BUILD)

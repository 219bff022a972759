# make run: install what is missing, build, start Korvane (under Xvfb when there is no display).
# make test: install what is missing, build with warnings as errors (the benchmarks too, so that
#            one that no longer builds is found here; make bench runs them), check that no system
#            call is made outside the platform backends (and that the logic and the fake backend
#            build for Windows), run every test, then the logic tests again under AddressSanitizer
#            and UndefinedBehaviorSanitizer.
# make test-windows: cross-build the Qt-free logic, the fake and the Windows backend with their tests
#            for Windows (MinGW-w64) and run them under Wine; make test runs it last.
# make fuzz: run every fuzzer of the readers for FUZZ_SECONDS each (make test runs them briefly).
# make bench: build with the benchmarks and run them, the idle measurement beside a bare Qt window
#             and the process viewers (installed first: install-deps.sh --bench).
# make bench-windows: the Windows backend's reads timed under Wine (the cross build of test-windows).
# make deb: build, make the Debian package korvane_<version>_<arch>.deb in $(BUILD) and check it
#           (lintian, desktop-file-validate, appstreamcli). make test makes it too, for its test.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
# The configuration of $(WINDOWS_BUILD): MinGW-w64 for the system, no Qt, no mailer.
WINDOWS_CMAKE = cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DKORVANE_PLATFORM=windows -DKORVANE_WITH_QT=OFF -DKORVANE_WITH_MAILER=OFF -DKORVANE_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
# How long make fuzz runs each fuzzer, in seconds (make test runs each for a few).
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc)
# Options the targets below add to the configuration of $(BUILD); a plain build keeps what is set.
CMAKE_OPTIONS ?=

.PHONY: all deps build run test test-asan check-platform test-fuzz test-windows bench-windows fuzz fuzz-build bench deb clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-korvane.sh $(BUILD)/korvane/KorvaneFree

test: CMAKE_OPTIONS += -DKORVANE_WERROR=ON -DKORVANE_BENCH=ON
test: build
	@scripts/check-platform-boundary.py $(BUILD)
	@$(PACK_DEB)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-fuzz
	@$(MAKE) --no-print-directory test-windows

# The Debian package from $(BUILD) as it is built: CPack runs the install rules into a staging
# folder and packs them, which takes seconds.
PACK_DEB = cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD) >/dev/null && echo "Debian package: $$(ls -t $(BUILD)/korvane_*.deb | head -n 1)"

deb: build
	@$(PACK_DEB)
	@scripts/check-deb.sh $(BUILD)

# Only the platform check, against the configured $(BUILD).
check-platform:
	@scripts/check-platform-boundary.py $(BUILD)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_WITH_QT=OFF -DKORVANE_BENCH=OFF -DKORVANE_SANITIZE=ON -DKORVANE_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The Windows build has neither Qt nor libcurl (Debian ships no MinGW build of either): the logic,
# the fake and the Windows backend with their tests, each test program run whole under Wine.
test-windows: deps
	@$(WINDOWS_CMAKE) -DKORVANE_BENCH=ON >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@scripts/run-under-wine.sh ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

bench-windows: deps
	@$(WINDOWS_CMAKE) -DKORVANE_BENCH=ON >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target korvane_windows_platform_bench
	@scripts/run-under-wine.sh wine $(WINDOWS_BUILD)/bench/korvane_windows_platform_bench.exe

# The readers of outside bytes under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DKORVANE_FUZZ=ON -DKORVANE_WERROR=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: fuzz-build
	@ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) --timeout 120

fuzz: fuzz-build
	@KORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) + 120 ))

bench: CMAKE_OPTIONS += -DKORVANE_BENCH=ON
bench: build
	@scripts/install-deps.sh --bench
	@scripts/run-benchmarks.sh $(BUILD)

# The program folder in $(BUILD)/korvane also holds what the user's runs wrote (the detection
# history, the settings and the password): clean keeps the build trees when it finds any of it,
# unless told with KEEP_USER_FILES=no.
KEEP_USER_FILES ?= yes
USER_FILES = settings.ini settings.dat selected.ini antivir.ini tmp csv log ext

clean:
	@found=$$(cd $(BUILD)/korvane 2>/dev/null && ls -d $(USER_FILES) 2>/dev/null | tr '\n' ' '); \
	if [ -n "$$found" ] && [ "$(KEEP_USER_FILES)" != no ]; then \
	  echo "$(BUILD)/korvane holds files of your runs: $$found"; \
	  echo "Copy what you want to keep, then run: make clean KEEP_USER_FILES=no"; \
	  exit 1; \
	fi
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)

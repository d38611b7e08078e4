# qvx: `make run` builds and plays the sample game; `make test` builds with sanitizers and runs every test.
JOBS ?= $(shell nproc)

.PHONY: setup build run test test-build fuzz-build tsan bench fuzz clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVX_TESTS=OFF -DQVX_WERROR=ON
	cmake --build build -j $(JOBS)

run: build
	./build/qvx build/sample-game

test-build: setup
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON -DQVX_WERROR=ON -DQVX_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
	cmake --build build-test -j $(JOBS)

# The release build is built too, so `make run` and the benchmarks keep compiling (GCC warns
# differently at -O2; the sanitizer build leaves the benchmarks out, the release build has them), and
# so is the fuzz build, so `make fuzz` keeps compiling (clang warns where GCC does not).
test: test-build build fuzz-build
	cd build-test && ctest --output-on-failure -j $(JOBS)

# Every fuzz target compiled and linked by clang as `make fuzz` does, unoptimised so that it stays
# quick; the targets are built, not run (their seed corpora run in build-test).
fuzz-build: setup
	CC=clang CXX=clang++ cmake -S . -B build-fuzz-check -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DQVX_FUZZ=ON
	cmake --build build-fuzz-check -j $(JOBS)

# The threaded sound code (music workers, mixer thread) under ThreadSanitizer.
tsan: setup
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVX_TSAN=ON -DQVX_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
	cmake --build build-tsan -j $(JOBS) --target test_sound test_platform
	./build-tsan/tests/test_sound --gtest_filter='Music*:*Worker*:*Mixer*'
	./build-tsan/tests/test_platform --gtest_filter='*Audio*:*Mixer*'

bench: build
	./build/bench/qvx_bench

# libFuzzer builds of every fuzz target (clang). Run one with e.g.
#   ./build-fuzz/fuzz/fuzz_name_list fuzz/corpus/name_list -max_total_time=120
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_FUZZ=ON -DQVX_WERROR=ON
	cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf build build-test build-tsan build-fuzz build-fuzz-check

# Corvane: every target installs what is missing, configures and builds.
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: run run-folder test xvfb soak bench fuzz deps clean

deps:
	@bash tools/install-deps.sh

build/release/build.ninja:
	@bash tools/install-deps.sh
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The game, its engine library and the packs only; the tests build with make test.
run-folder: build/release/build.ninja
	@bash tools/install-deps.sh
	cmake --build build/release -j $(JOBS) --target corvane KxEngine sample_data

run: run-folder
	cd build/release/run && ./corvane

test:
	@bash tools/install-deps.sh
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest -LE long --output-on-failure -j $(JOBS)

# The first level under an X server of its own, on a copy of make run's run folder.
xvfb: run-folder
	cmake --build build/release -j $(JOBS) --target xvfb_helper xvfb_save
	bash tests/xvfb/first_level.sh build/release/run build/release/tests/bin/xvfb_helper \
		build/release/tests/out build/release/xvfb-test

# An hour of a level in the Release game, with its memory curve (tests/soak).
soak:
	@bash tools/install-deps.sh
	cmake -S . -B build/soak $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DCORVANE_SOAK=ON
	cmake --build build/soak -j $(JOBS) --target test_soak
	cd build/soak && ctest -L long --output-on-failure

bench:
	@bash tools/install-deps.sh
	cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	cd build/bench && for b in bin/bench_*; do ./$$b; done

fuzz:
	@bash tools/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build

# make demo: build and play examples/demo.txt through the runner.
# make test: build everything and run every test.
# Both install missing Debian packages first (see tools/setup).
# Each mk/*.mk adds its own build and test targets.

JOBS ?= $(shell nproc)

# Targets that `make` and `make test` run, in order; mk/*.mk append to them.
BUILD_TARGETS := native
TEST_TARGETS := test-native

.PHONY: all setup native demo test test-native clean

all: build

include $(sort $(wildcard mk/*.mk))

.PHONY: build
build: $(BUILD_TARGETS)

setup:
	@tools/setup

native: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS)

demo: native
	build/native/zygomix-run examples/demo.txt

test-native: native
	ctest --preset native -j $(JOBS)

test: $(TEST_TARGETS)

clean:
	rm -rf build dist

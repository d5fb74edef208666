# make demo: build and play examples/demo.txt through the runner.
# make test: build everything and run every test.
# Both install missing Debian packages first (see tools/setup).

JOBS ?= $(shell nproc)

.PHONY: all setup native demo test clean

all: native

setup:
	@tools/setup

native: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS)

demo: native
	build/native/zygomix-run examples/demo.txt

test: native
	ctest --preset native -j $(JOBS)

clean:
	rm -rf build dist

# Benchmarks (build/bench): `make bench` prints time and instructions per
# message; `make test` runs the allocation test.
BUILD_TARGETS += bench-build
TEST_TARGETS += test-bench

.PHONY: bench-build test-bench bench

bench-build: setup
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)

test-bench: bench-build
	ctest --preset bench -j $(JOBS)

bench: bench-build
	build/bench/zygomix-bench
	bench/callgrind

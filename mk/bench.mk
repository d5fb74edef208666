# Benchmarks (build/bench): `make bench` prints time and instructions per
# message and the vanilla-Pd comparison as one table; `make test` runs the
# allocation test and the check of the vanilla-Pd patch.
BUILD_TARGETS += bench-build
TEST_TARGETS += test-bench

# The make target that builds build/pd/zygomix.pd_linux: `pd`, once mk/pd.mk
# adds it to the build.
BENCH_PD_TARGET ?= $(filter pd,$(BUILD_TARGETS))

.PHONY: bench-build test-bench bench

bench-build: setup
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)

test-bench: bench-build
	ctest --preset bench -j $(JOBS)

bench: bench-build
	$(if $(BENCH_PD_TARGET),$(MAKE) $(BENCH_PD_TARGET))
	bench/run

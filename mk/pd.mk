# The Pd external (build/pd/zygomix.pd_linux), its package folder
# (dist/pd/zygomix) and its tests in real Pd.

BUILD_TARGETS += pd
TEST_TARGETS += test-pd

.PHONY: pd test-pd

pd: setup
	cmake --preset pd
	cmake --build --preset pd -j $(JOBS)

test-pd: pd
	ctest --preset pd -j $(JOBS)

# Hardening: the unit suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the runner under valgrind's memcheck.
TEST_TARGETS += test-asan test-valgrind

.PHONY: asan test-asan test-valgrind

asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test-asan: asan
	ctest --preset asan -j $(JOBS)

test-valgrind: native
	tests/valgrind-scripts build/native/zygomix-run examples/*.txt tests/scripts/*.txt

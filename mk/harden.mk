# Hardening: the unit suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the runner under valgrind's memcheck, and the two fuzz targets (clang).
#   make test-asan test-valgrind test-fuzz    each part of make test
#   make fuzz                                 the fuzz targets for longer
FUZZ_TEST_TIME ?= 60
FUZZ_TIME ?= 1800
FUZZ_JOBS ?= $(shell n=$$(( $(JOBS) / 2 )); echo $$(( n > 0 ? n : 1 )))
FUZZ_TARGETS ?= object script

TEST_TARGETS += test-asan test-valgrind test-fuzz

.PHONY: asan test-asan test-valgrind fuzz-build test-fuzz fuzz fuzz-merge

asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test-asan: asan
	ctest --preset asan -j $(JOBS)

test-valgrind: native
	tests/valgrind-scripts build/native/zygomix-run examples/*.txt tests/scripts/*.txt

fuzz-build: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

test-fuzz: fuzz-build
	fuzz/run $(FUZZ_TEST_TIME) 1 $(FUZZ_TARGETS)

fuzz: fuzz-build
	fuzz/run $(FUZZ_TIME) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Adds to the committed corpora the inputs of the working ones that reach code
# they do not (edges only, which keeps them small).
fuzz-merge: fuzz-build
	for t in $(FUZZ_TARGETS); do \
	  build/fuzz/fuzz/$${t}_fuzz -merge=1 -use_counters=0 -max_len=16384 \
	    fuzz/corpus/$$t build/fuzz/work/$$t || exit 1; \
	done

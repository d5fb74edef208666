# Every build variant is a preset of CMakePresets.json:
#   make NAME        install its packages, configure and build build/NAME
#   make test-NAME   build it and run its tests (ctest --preset NAME)
#   make             build every variant;  make test: build all, test all
#   make demo        build the native variant, play examples/demo.txt
# A few targets do more after their variant's build; see AFTER_ below.

JOBS ?= $(shell nproc)
VARIANTS := $(shell tools/presets configure)
TESTED := $(shell tools/presets test)

.PHONY: all test demo clean install $(VARIANTS) $(addprefix build-,$(VARIANTS)) \
        $(addprefix test-,$(TESTED))

all: $(addprefix build-,$(VARIANTS))

test: all $(addprefix test-,$(TESTED))

$(addprefix build-,$(VARIANTS)): build-%:
	tools/setup $*
	cmake --preset $*
	cmake --build --preset $* -j $(JOBS)

$(VARIANTS): %: build-%
	$(AFTER_$@)

$(addprefix test-,$(TESTED)): test-%: build-%
	ctest --preset $* -j $(JOBS)

demo: build-native
	build/native/zygomix-run examples/demo.txt

# make dist (part of make): the deken packages of the Pd package folders, in
# dist/deken, each opened in the real Pd of every platform it holds.
# Every single-precision Pd variant loads from dist/pd/zygomix.
PD_DEK_HOSTS := $(filter-out pd-double,$(filter pd pd-%,$(VARIANTS)))
.PHONY: dist
all: dist
dist: $(addprefix build-,$(filter pd pd-%,$(VARIANTS)))
	rm -rf dist/deken
	tests/pd/check-dek "$$(tools/make-dek dist/pd/zygomix dist/deken)" $(PD_DEK_HOSTS)
	tests/pd/check-dek "$$(tools/make-dek dist/pd-double/zygomix dist/deken)" pd-double

# make bench: the benchmark table, with the Pd external built for its Pd rows.
AFTER_bench = $(MAKE) build-pd build-pd-arm64 build-pd-win64 && bench/run

# Longer fuzzing, and folding what it found into the committed corpora.
FUZZ_TIME ?= 1800
FUZZ_JOBS ?= $(shell n=$$(( $(JOBS) / 2 )); echo $$(( n > 0 ? n : 1 )))
FUZZ_TARGETS ?= object script
.PHONY: fuzz-long fuzz-merge
fuzz-long: build-fuzz
	fuzz/run $(FUZZ_TIME) $(FUZZ_JOBS) $(FUZZ_TARGETS)
fuzz-merge: build-fuzz
	for t in $(FUZZ_TARGETS); do \
	  build/fuzz/fuzz/$${t}_fuzz -merge=1 -use_counters=0 -max_len=16384 \
	    fuzz/corpus/$$t build/fuzz/work/$$t || exit 1; \
	done

# make install [PDLIBDIR=...] [DESTDIR=...]: the Pd package folder into a
# folder Pd searches (default /usr/local/lib/pd-externals).
install: build-pd
	DESTDIR=$(DESTDIR) cmake --install build/pd $(if $(PDLIBDIR),--prefix $(PDLIBDIR))

clean:
	rm -rf build dist

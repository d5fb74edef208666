# Every build variant is a preset of CMakePresets.json:
#   make NAME        install its packages, configure and build build/NAME
#   make test-NAME   build it and run its tests (ctest --preset NAME)
#   make             build every variant (a few seconds when nothing changed:
#                    set-up and configure run again only after a change)
#   make test        build all, then run every test preset, side by side
#                    (tools/test-presets: JOBS shared out, each preset's log
#                    whole, the failed tests at the end)
#   make demo        build the native variant, play examples/demo.txt
# A few targets do more after their variant's build; see AFTER_ below.

JOBS ?= $(shell nproc)
VARIANTS := $(shell tools/presets configure)
TESTED := $(shell tools/presets test)

.PHONY: all test demo clean install $(VARIANTS) $(addprefix build-,$(VARIANTS)) \
        $(addprefix test-,$(TESTED))

all: $(addprefix build-,$(VARIANTS))

# Every test preset's own prerequisites (test-release: release) are here too.
test: all release
	tools/test-presets $(JOBS) $(TESTED)

$(addprefix build-,$(VARIANTS)): build-%: build/%/configured
	cmake --build --preset $* -j $(JOBS)

# A variant's set-up and configure step run again only when what they read
# has changed since: its presets, tools/setup, the system's packages (dpkg's
# status) and the npm packages it installed (build/NAME/setup.d); a change
# of a CMakeLists.txt cmake --build sees itself.
build/%/set-up: CMakePresets.json tools/setup tools/preset-packages.cmake $(wildcard /var/lib/dpkg/status)
	tools/setup $*
	@mkdir -p $(@D) && cmake -DPRESETS=$* -DKIND=npm -P tools/preset-packages.cmake 2>&1 | \
	  awk -v t=$@ '{ sub(/@[^@]*$$/, ""); f = "build/npm/node_modules/" $$0 "/package.json"; print t ": " f; print f ":" }' >$(@D)/setup.d
	@touch $@
build/%/configured: build/%/set-up CMakePresets.json build/%/CMakeCache.txt
	cmake --preset $*
	@touch $@
build/%/CMakeCache.txt: ;
.PRECIOUS: build/%/set-up build/%/configured build/%/CMakeCache.txt
-include $(wildcard build/*/setup.d)

$(VARIANTS): %: build-%
	$(AFTER_$@)

$(addprefix test-,$(TESTED)): test-%: build-%
	ctest --preset $* -j $(JOBS)

demo: build-native
	build/native/zygomix-run examples/demo.txt

# make update-scenario S=NAME [H=HOST]: plays the scenario NAME (several,
# quoted) on HOST, native unless named, and writes its expected lines in
# place; see tools/update-scenario.
H ?= native
.PHONY: update-scenario
update-scenario:
	$(if $(S),,$(error say which scenario: make update-scenario S=NAME [H=HOST]))
	JOBS=$(JOBS) tools/update-scenario $(H) $(S)

# make update-scenarios [HOSTS="native max-native64 pd"]: every scenario,
# each on the first of HOSTS that plays it, its expected lines rewritten (after
# a console message changed, say).
.PHONY: update-scenarios
update-scenarios:
	JOBS=$(JOBS) tools/update-scenario --all $(HOSTS)

# make test-scenario S=NAME: the scenario NAME on every host of every built
# preset (its tests HOST.NAME), each preset built again first; see
# tools/test-scenario.
.PHONY: test-scenario
test-scenario:
	$(if $(S),,$(error say which scenario: make test-scenario S=NAME))
	JOBS=$(JOBS) tools/test-scenario $(S)

# make dist (part of make): the deken package of the one Pd package folder,
# dist/pd/zygomix, in dist/deken (tools/dist: not opened again while it comes
# out the same), opened in every real Pd that the Pd builds
# test in (their ZYGOMIX_PD_HOSTS, each pd-* expanded), each loading its own file. Not the
# double-precision Pd 0.53 (pd-double): it finds the single-precision
# zygomix.l_amd64 first and refuses it (tests/pd/check-precision). Not the macOS hosts
# (PD-macos-SLICE): Linux Pds, which would take their own Linux file from the
# package; pd-macos plays the macOS file from a folder of its own.
PD_VARIANTS := $(filter pd pd-%,$(VARIANTS))
.PHONY: dist
all: dist
dist: $(addprefix build-,$(PD_VARIANTS))
	hosts=$$(sed -n 's/^ZYGOMIX_PD_HOSTS_EXPANDED:INTERNAL=//p' $(PD_VARIANTS:%=build/%/CMakeCache.txt) | \
	         tr ';' '\n' | grep -vx -e pd-double -e '.*-macos-.*') && \
	tools/dist $$hosts

# make release: dist/release, what a release publishes (tools/make-release):
# the deken packages of make dist and the Max Package of every Max build, as
# zips of the same bytes from every clone of a commit; make test-release
# checks them.
release: dist build-max-win32 build-max-win64 build-max-macos
AFTER_release = tools/make-release dist/release
test-release: release

# make bench: the benchmark table, with the Pd external built for its Pd rows.
AFTER_bench = $(MAKE) build-pd build-pd-arm64 build-pd-win64 && bench/run

# Longer fuzzing, and folding what it found into the committed corpora
# (FUZZ_PRESET=fuzz64 for the 64-bit host's widths). FUZZ_TARGETS: some of
# fuzz/CMakeLists.txt's targets; all of them by default.
FUZZ_TIME ?= 1800
FUZZ_JOBS ?= $(shell n=$$(( $(JOBS) / 2 )); echo $$(( n > 0 ? n : 1 )))
FUZZ_TARGETS ?=
FUZZ_PRESET ?= fuzz
.PHONY: fuzz-long fuzz-merge
fuzz-long: build-$(FUZZ_PRESET)
	FUZZ_BUILD=build/$(FUZZ_PRESET) fuzz/run $(FUZZ_TIME) $(FUZZ_JOBS) $(FUZZ_TARGETS)
fuzz-merge: build-$(FUZZ_PRESET)
	FUZZ_BUILD=build/$(FUZZ_PRESET) fuzz/run --merge $(FUZZ_TARGETS)

# make install [PDLIBDIR=...] [DESTDIR=...]: the Pd package folder into a
# folder Pd searches (default /usr/local/lib/pd-externals).
install: build-pd
	DESTDIR=$(DESTDIR) cmake --install build/pd $(if $(PDLIBDIR),--prefix $(PDLIBDIR))

clean:
	rm -rf build dist

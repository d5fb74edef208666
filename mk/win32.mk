# The 32-bit Windows build with mingw-w64: build/win32/zygomix.mxe, our
# MaxAPI.dll and zygomix-run.exe, tested under wine; and the folder for Max
# users, dist/max/zygomix.
BUILD_TARGETS += win32
TEST_TARGETS += test-win32

.PHONY: win32 test-win32

win32: setup
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	rm -rf dist/max/zygomix
	mkdir -p dist/max/zygomix
	cp build/win32/zygomix.mxe max/zygomix.maxhelp dist/max/zygomix/
	cp max/INSTALL.txt dist/max/zygomix/

test-win32: win32
	ctest --preset win32 -j $(JOBS)

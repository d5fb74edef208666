# The 32-bit Windows build with mingw-w64: build/win32/zygomix.mxe.
BUILD_TARGETS += win32
TEST_TARGETS += test-win32

.PHONY: win32 test-win32

win32: setup
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)

test-win32: win32
	ctest --preset win32 -j $(JOBS)

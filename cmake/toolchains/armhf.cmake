# Cross-compiles for 32-bit ARM Linux, armv7-a with hard float (see
# debian-arm.cmake).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CROSS_TRIPLET arm-linux-gnueabihf)
set(ZYGOMIX_DEBIAN_ARCH armhf)
set(ZYGOMIX_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)

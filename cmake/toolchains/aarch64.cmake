# Cross-compiles for 64-bit ARM Linux (see debian-arm.cmake).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_TRIPLET aarch64-linux-gnu)
set(ZYGOMIX_DEBIAN_ARCH arm64)
set(ZYGOMIX_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)

# Shared by the ARM Linux toolchain files, which set CMAKE_SYSTEM_PROCESSOR,
# CROSS_TRIPLET, ZYGOMIX_DEBIAN_ARCH and ZYGOMIX_QEMU first: clang and lld
# against a sysroot of Debian's packages for that architecture, which
# tools/fetch-pd unpacks under build/ once. The same sysroot holds the Pd
# that the tests run under qemu. (Debian's g++ cross compilers conflict with
# gcc-multilib.)
# Tests run under the emulator: unit tests are listed when ctest starts
# (tests/CMakeLists.txt), so a machine without qemu builds everything and
# fails them; googletest is built for the target from /usr/src/googletest;
# valgrind, which checks only the machine's own code, does not run. Under
# qemu code runs about 20 times slower: ZYGOMIX_SLOWDOWN stretches the time
# bounds. On ARM char is unsigned (the runner reads bytes as ints) and on
# armhf long is 4 bytes and every other packed atom's word lies at 2 modulo 4:
# clang reads it with ldr, which may be misaligned, never vldr or ldrd.
set(CMAKE_SYSTEM_NAME Linux)

get_filename_component(ZYGOMIX_ROOT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(ZYGOMIX_SYSROOT ${ZYGOMIX_ROOT}/build/pd-hosts/${ZYGOMIX_DEBIAN_ARCH})
# Returns at once when the sysroot is there in its current layout.
execute_process(COMMAND ${ZYGOMIX_ROOT}/tools/fetch-pd debian ${ZYGOMIX_DEBIAN_ARCH} ${ZYGOMIX_SYSROOT}
                COMMAND_ERROR_IS_FATAL ANY)

set(CMAKE_SYSROOT ${ZYGOMIX_SYSROOT})
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_C_COMPILER_TARGET ${CROSS_TRIPLET})
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET ${CROSS_TRIPLET})
# clang finds gcc's files through the sysroot's lib -> usr/lib link, and
# names headers .../lib/gcc/TRIPLET/12/../../../../include, which make reads
# as a path that does not exist: every object would be built again each time.
set(CMAKE_C_COMPILER_EXTERNAL_TOOLCHAIN ${ZYGOMIX_SYSROOT}/usr)
set(CMAKE_CXX_COMPILER_EXTERNAL_TOOLCHAIN ${ZYGOMIX_SYSROOT}/usr)
set(CMAKE_LINKER ld.lld-14)
set(CMAKE_OBJCOPY llvm-objcopy-14)
set(CMAKE_STRIP llvm-strip-14)
set(CMAKE_NM llvm-nm-14)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZYGOMIX_QEMU} -L ${ZYGOMIX_SYSROOT})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

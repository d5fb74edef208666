# Cross-compiles for 32-bit ARM Linux as 32-bit Raspberry Pi OS runs it:
# ARMv6 with VFPv2, hard float, ARM state, so the code runs on the Pi Zero
# and 1 and on every later 32-bit ARM Pd. The sysroot is Debian's armhf one
# (see debian-arm.cmake), whose libgcc, libstdc++ and crt files are ARMv7
# Thumb-2: what is built here links none of them (ZYGOMIX_FREESTANDING).
include(${CMAKE_CURRENT_LIST_DIR}/armhf.cmake)
# LFTR would rewrite a loop with a run-time stride into a count that needs a
# division, which ARMv6 has no instruction for.
set(CMAKE_C_FLAGS_INIT "-march=armv6 -mfpu=vfp -mfloat-abi=hard -marm -mllvm -disable-lftr")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
# (The -mllvm option is for the compile; the link repeats the flags.)
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -Wno-unused-command-line-argument")
endforeach()
set(ZYGOMIX_FREESTANDING ON)

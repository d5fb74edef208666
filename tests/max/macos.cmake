# Tests of the macOS bundle: its structure, and (below) its slices run. And
# the tests every Max build shares: the layout table and the package files.
find_program(ZYGOMIX_LLVM_NM NAMES llvm-nm llvm-nm-14 REQUIRED)
find_program(ZYGOMIX_LLVM_OBJDUMP NAMES llvm-objdump llvm-objdump-14 REQUIRED)
find_program(ZYGOMIX_XMLLINT xmllint REQUIRED)
set(ZYGOMIX_MAX_TESTS ${PROJECT_SOURCE_DIR}/tests/max)

add_test(NAME max-macos.bundle
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-mxo ${ZYGOMIX_LIPO} ${ZYGOMIX_LLVM_NM}
          ${ZYGOMIX_LLVM_OBJDUMP} ${ZYGOMIX_XMLLINT} ${ZYGOMIX_MXO} ${ZYGOMIX_MACOS_HOST_OPS})
# The signature check finds a page changed after signing, in either slice.
add_test(NAME max-macos.codesign-faults
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-codesign-faults ${PROJECT_SOURCE_DIR}/tests/check-codesign
          ${ZYGOMIX_MXO}/Contents/MacOS/zygomix)

add_test(NAME max.layout
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-layout ${CMAKE_CXX_COMPILER} ${PROJECT_SOURCE_DIR})

# The package folder as this build lays it out.
add_test(NAME max.package
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-package ${CMAKE_COMMAND} ${ZYGOMIX_XMLLINT} ${ZYGOMIX_LLVM_OBJDUMP}
          ${PROJECT_SOURCE_DIR} ${ZYGOMIX_MAX_PACKAGE} zygomix.mxo)
# The package check finds package-info.json out of step with the package.
add_test(NAME max.package-faults
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-package-faults ${ZYGOMIX_MAX_TESTS}/check-package
          ${CMAKE_COMMAND} ${ZYGOMIX_XMLLINT} ${ZYGOMIX_LLVM_OBJDUMP}
          ${PROJECT_SOURCE_DIR} ${ZYGOMIX_MAX_PACKAGE} zygomix.mxo)

# The bundle run: each slice plays every scenario of the 64-bit host in our
# emulated host of its CPU, loaded by the test loader (tests/macho) in place
# of dyld; the arm64 one in an arm64 build of the loader, emulator and
# runner (cmake/arm64-build.cmake), under qemu.
include(${PROJECT_SOURCE_DIR}/cmake/arm64-build.cmake)
zygomix_arm64_build(arm64 PARTS emulator tests/macho runner DEFINE ZYGOMIX_HOST64=ON)
set(ZYGOMIX_MACHO_RUNNER_x86_64 $<TARGET_FILE:zygomix-run-macho>)
set(ZYGOMIX_MACHO_RUNNER_arm64 ${arm64_EMULATOR} ${arm64_DIR}/zygomix-run-macho)
find_program(ZYGOMIX_DWARFDUMP NAMES llvm-dwarfdump llvm-dwarfdump-14 REQUIRED)
foreach(arch x86_64 arm64)
  zygomix_add_script_tests(HOST max-macos-${arch} CAN ${ZYGOMIX_MAX_CAN}
    COMMAND ${ZYGOMIX_MACHO_RUNNER_${arch}} --module ${ZYGOMIX_MXO})
  # The code that played is that slice's.
  add_test(NAME max-macos-${arch}.slice
    COMMAND ${ZYGOMIX_MAX_TESTS}/check-slice ${ZYGOMIX_DWARFDUMP} ${ZYGOMIX_MXO} ${arch}
            ${PROJECT_SOURCE_DIR}/examples/demo.txt ${ZYGOMIX_MACHO_RUNNER_${arch}})
  set_tests_properties(max-macos-${arch}.slice PROPERTIES LABELS max-macos-${arch})
endforeach()

# Each slice's platform, minimum macOS and SDK, which dyld's rules read.
add_test(NAME max-macos.platform
  COMMAND ${PROJECT_SOURCE_DIR}/tests/macho/check-platform ${ZYGOMIX_MXO}/Contents/MacOS/zygomix)

# What the loader does not implement it refuses, naming it.
add_executable(macho-load ${PROJECT_SOURCE_DIR}/tests/macho/macho_load.cpp)
target_link_libraries(macho-load PRIVATE zygomix_macho)
add_test(NAME max-macos.loader-refusals
  COMMAND ${PROJECT_SOURCE_DIR}/tests/macho/check-refusals $<TARGET_FILE:macho-load> ${ZYGOMIX_LIPO}
          ${ZYGOMIX_MXO}/Contents/MacOS/zygomix ${ZYGOMIX_MACOS_HOST_OPS})

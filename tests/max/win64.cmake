# Tests of the Windows x64 build. The wine tests need wine64; without it they
# fail.

set(ZYGOMIX_MAX_TESTS ${PROJECT_SOURCE_DIR}/tests/max)
set(ZYGOMIX_WINE64 ${ZYGOMIX_MAX_TESTS}/wine64)
include(${ZYGOMIX_MAX_TESTS}/wine-tests.cmake)
zygomix_wine_tests(HOST max-win64 WINE ${ZYGOMIX_WINE64} ENTRY ext_main X64)

# The runner takes the 32-bit host's 32767 atoms a statement; this one takes
# more, to reach the counts past 16 bits.
add_executable(zygomix-run-long ${PROJECT_SOURCE_DIR}/runner/win32_main.cpp
  ${PROJECT_SOURCE_DIR}/runner/script.cpp ${PROJECT_SOURCE_DIR}/runner/command.cpp)
target_link_libraries(zygomix-run-long PRIVATE maxapi)
target_compile_definitions(zygomix-run-long PRIVATE
  ZYGOMIX_VERSION="${PROJECT_VERSION}" ZYGOMIX_RUN_MAX_ATOMS=1048576)
target_link_options(zygomix-run-long PRIVATE -static)
add_test(NAME max-win64.long-count
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-long-count ${ZYGOMIX_WINE64} $<TARGET_FILE:zygomix-run-long>)
set_tests_properties(max-win64.long-count PROPERTIES
  FIXTURES_REQUIRED wine ENVIRONMENT ${ZYGOMIX_WINE_ENV})

# The package folder with this build's module: package-info.json agrees with it.
find_program(ZYGOMIX_LLVM_OBJDUMP NAMES llvm-objdump llvm-objdump-14 REQUIRED)
find_program(ZYGOMIX_XMLLINT xmllint REQUIRED)
add_test(NAME max-win64.package
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-package ${CMAKE_COMMAND} ${ZYGOMIX_XMLLINT} ${ZYGOMIX_LLVM_OBJDUMP}
          ${PROJECT_SOURCE_DIR} ${ZYGOMIX_MAX_PACKAGE} zygomix.mxe64)

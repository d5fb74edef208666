# Tests of the Windows x64 build. The wine tests need wine64; without it they
# fail.

set(ZYGOMIX_MAX_TESTS ${PROJECT_SOURCE_DIR}/tests/max)
set(ZYGOMIX_WIN32_TESTS ${PROJECT_SOURCE_DIR}/tests/win32)

add_test(NAME max-win64.module-tables
  COMMAND ${ZYGOMIX_WIN32_TESTS}/check-module --x64 ${CMAKE_OBJDUMP} ${CMAKE_NM}
          $<TARGET_FILE:zygomix_mxe>
          $<TARGET_FILE:zygomix_core> $<TARGET_FILE:zygomix_module>)

# One 64-bit prefix for every wine64 test, made once: the first start is slow.
set(ZYGOMIX_WINE64 ${ZYGOMIX_MAX_TESTS}/wine64)
set(ZYGOMIX_WINE64_ENV ZYGOMIX_WINEPREFIX=${PROJECT_BINARY_DIR}/wine)
add_test(NAME max-win64.wine-prefix COMMAND ${ZYGOMIX_WINE64} wineboot --init)
set_tests_properties(max-win64.wine-prefix PROPERTIES
  FIXTURES_SETUP wine64 ENVIRONMENT ${ZYGOMIX_WINE64_ENV})

# Every scenario plays under wine64, through the x64 DLLs, to the same bytes.
zygomix_add_script_tests(HOST max-win64 COMMAND ${ZYGOMIX_WINE64} $<TARGET_FILE:zygomix-run>
  ENVIRONMENT ${ZYGOMIX_WINE64_ENV} FIXTURES_REQUIRED wine64)

set(wine64_tests max-win64.runner max-win64.long-count)
add_test(NAME max-win64.runner
  COMMAND ${ZYGOMIX_WIN32_TESTS}/check-runner ${ZYGOMIX_WINE64} ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR} zygomix.mxe64 ext_main)
add_test(NAME max-win64.long-count
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-long-count ${ZYGOMIX_WINE64} $<TARGET_FILE:zygomix-run>)
set_tests_properties(${wine64_tests} PROPERTIES
  FIXTURES_REQUIRED wine64 ENVIRONMENT ${ZYGOMIX_WINE64_ENV})

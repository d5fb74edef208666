# Tests of the Windows x64 build. The wine tests need wine64; without it they
# fail.

set(ZYGOMIX_MAX_TESTS ${PROJECT_SOURCE_DIR}/tests/max)
set(ZYGOMIX_WINE64 ${ZYGOMIX_MAX_TESTS}/wine64)
include(${PROJECT_SOURCE_DIR}/tests/win32/wine-tests.cmake)
zygomix_wine_tests(HOST max-win64 WINE ${ZYGOMIX_WINE64} ENTRY ext_main X64)

add_test(NAME max-win64.long-count
  COMMAND ${ZYGOMIX_MAX_TESTS}/check-long-count ${ZYGOMIX_WINE64} $<TARGET_FILE:zygomix-run>)
set_tests_properties(max-win64.long-count PROPERTIES
  FIXTURES_REQUIRED wine ENVIRONMENT ${ZYGOMIX_WINE_ENV})

# Tests of the Windows build. The wine tests need wine and wine32; without
# them they fail.

set(ZYGOMIX_WIN32_TESTS ${PROJECT_SOURCE_DIR}/tests/win32)

add_test(NAME win32.module-tables
  COMMAND ${ZYGOMIX_WIN32_TESTS}/check-module ${CMAKE_OBJDUMP} ${CMAKE_NM}
          $<TARGET_FILE:zygomix_mxe>
          $<TARGET_FILE:zygomix_core> $<TARGET_FILE:zygomix_module>)

add_test(NAME win32.maxhelp
  COMMAND ${CMAKE_COMMAND} -DPATCHER=${PROJECT_SOURCE_DIR}/max/zygomix.maxhelp
          -P ${ZYGOMIX_WIN32_TESTS}/check-maxhelp.cmake)
# The checker finds faults: a line into an inlet the object lacks, one from a
# box that does not exist.
add_test(NAME win32.maxhelp-faults
  COMMAND ${CMAKE_COMMAND} -DPATCHER=${ZYGOMIX_WIN32_TESTS}/bad-lines.maxhelp
          -P ${ZYGOMIX_WIN32_TESTS}/check-maxhelp.cmake)
set_tests_properties(win32.maxhelp-faults PROPERTIES
  PASS_REGULAR_EXPRESSION "obj-2 has no inlet 2.*no box obj-9")
# A box stretched to spread its inlets, a line through a comment, one
# through a box.
add_test(NAME win32.maxhelp-crossing
  COMMAND ${CMAKE_COMMAND} -DPATCHER=${ZYGOMIX_WIN32_TESTS}/crossing.maxhelp
          -P ${ZYGOMIX_WIN32_TESTS}/check-maxhelp.cmake)
set_tests_properties(win32.maxhelp-crossing PROPERTIES
  PASS_REGULAR_EXPRESSION "obj-5 \\(zygomix 2 50\\) is stretched.*passes through obj-2 \\(comment\\).*passes through obj-4 \\(message\\)")

# One prefix for every wine test, made once: the first start is slow.
set(ZYGOMIX_WINE ${ZYGOMIX_WIN32_TESTS}/wine)
set(ZYGOMIX_WINE_ENV ZYGOMIX_WINEPREFIX=${PROJECT_BINARY_DIR}/wine)
add_test(NAME win32.wine-prefix COMMAND ${ZYGOMIX_WINE} wineboot --init)
set_tests_properties(win32.wine-prefix PROPERTIES
  FIXTURES_SETUP wine ENVIRONMENT ${ZYGOMIX_WINE_ENV})

# Every scenario plays under wine, through the DLLs, to the same bytes.
zygomix_add_script_tests(HOST win32 COMMAND ${ZYGOMIX_WINE} $<TARGET_FILE:zygomix-run>
  ENVIRONMENT ${ZYGOMIX_WINE_ENV} FIXTURES_REQUIRED wine)

add_test(NAME win32.runner
  COMMAND ${ZYGOMIX_WIN32_TESTS}/check-runner ${ZYGOMIX_WINE} ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR})
set_tests_properties(win32.runner PROPERTIES
  FIXTURES_REQUIRED wine ENVIRONMENT ${ZYGOMIX_WINE_ENV})

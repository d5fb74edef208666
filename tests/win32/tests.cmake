# Tests of the Windows build. The wine tests need wine and wine32; without
# them they fail.

set(ZYGOMIX_WIN32_TESTS ${PROJECT_SOURCE_DIR}/tests/win32)

include(${ZYGOMIX_WIN32_TESTS}/wine-tests.cmake)
zygomix_wine_tests(HOST win32 WINE ${ZYGOMIX_WIN32_TESTS}/wine ENTRY main)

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

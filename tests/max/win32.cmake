# Tests of the 32-bit Windows build. The wine tests need wine and wine32; without
# them they fail.

set(ZYGOMIX_MAX_TESTS ${PROJECT_SOURCE_DIR}/tests/max)

include(${ZYGOMIX_MAX_TESTS}/wine-tests.cmake)
zygomix_wine_tests(HOST max-win32 WINE ${ZYGOMIX_MAX_TESTS}/wine ENTRY main)

add_test(NAME max-win32.maxhelp
  COMMAND ${CMAKE_COMMAND} -DPATCHER=${PROJECT_SOURCE_DIR}/max/zygomix.maxhelp
          -P ${ZYGOMIX_MAX_TESTS}/check-maxhelp.cmake)
# The checker finds faults: a line into an inlet the object lacks, one from a
# box that does not exist.
add_test(NAME max-win32.maxhelp-faults
  COMMAND ${CMAKE_COMMAND} -DPATCHER=${ZYGOMIX_MAX_TESTS}/bad-lines.maxhelp
          -P ${ZYGOMIX_MAX_TESTS}/check-maxhelp.cmake)
set_tests_properties(max-win32.maxhelp-faults PROPERTIES
  PASS_REGULAR_EXPRESSION "obj-2 has no inlet 2.*no box obj-9")
# A box stretched to spread its inlets, a line through a comment, one
# through a box.
add_test(NAME max-win32.maxhelp-crossing
  COMMAND ${CMAKE_COMMAND} -DPATCHER=${ZYGOMIX_MAX_TESTS}/crossing.maxhelp
          -P ${ZYGOMIX_MAX_TESTS}/check-maxhelp.cmake)
set_tests_properties(max-win32.maxhelp-crossing PROPERTIES
  PASS_REGULAR_EXPRESSION "obj-5 \\(zygomix 2 50\\) is stretched.*passes through obj-2 \\(comment\\).*passes through obj-4 \\(message\\)")

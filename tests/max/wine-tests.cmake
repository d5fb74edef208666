# zygomix_wine_tests(HOST <host> WINE <script> ENTRY <name> [X64]): the tests
# of a Windows Max build. Its module's tables, and under WINE, through the
# DLLs, every scenario to the same bytes and zygomix-run.exe as a command.
# The wine tests share one prefix, made once (the first start is slow), and
# one wineserver, which the fixture wine starts and ends (tests/max/wine). A
# test of the caller's that runs under WINE takes ZYGOMIX_WINE_ENV and
# FIXTURES_REQUIRED wine.
set(ZYGOMIX_WINE_ENV ZYGOMIX_WINEPREFIX=${PROJECT_BINARY_DIR}/wine)

function(zygomix_wine_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "X64" "HOST;WINE;ENTRY" "")
  set(tests ${PROJECT_SOURCE_DIR}/tests/max)
  set(x64 "")
  if(arg_X64)
    set(x64 --x64)
  endif()
  add_test(NAME ${arg_HOST}.module-tables
    COMMAND ${tests}/check-module ${x64} ${CMAKE_OBJDUMP} ${CMAKE_NM}
            $<TARGET_FILE:zygomix_mxe>
            $<TARGET_FILE:zygomix_core> $<TARGET_FILE:zygomix_module>)

  add_test(NAME ${arg_HOST}.wine-setup COMMAND ${arg_WINE} --setup)
  add_test(NAME ${arg_HOST}.wine-cleanup COMMAND ${arg_WINE} --cleanup)
  set_tests_properties(${arg_HOST}.wine-setup PROPERTIES
    FIXTURES_SETUP wine ENVIRONMENT ${ZYGOMIX_WINE_ENV})
  set_tests_properties(${arg_HOST}.wine-cleanup PROPERTIES
    FIXTURES_CLEANUP wine ENVIRONMENT ${ZYGOMIX_WINE_ENV})

  zygomix_add_script_tests(HOST ${arg_HOST} CAN ${ZYGOMIX_MAX_CAN} COMMAND ${arg_WINE} $<TARGET_FILE:zygomix-run>
    ENVIRONMENT ${ZYGOMIX_WINE_ENV} FIXTURES_REQUIRED wine)

  # Without address randomisation: wine's heap then never covers the shared
  # user data, which it did one run in thousands.
  add_test(NAME ${arg_HOST}.wine-layout
    COMMAND ${tests}/check-wine-layout ${arg_WINE} $<TARGET_FILE:zygomix-run>)
  set_tests_properties(${arg_HOST}.wine-layout PROPERTIES
    FIXTURES_REQUIRED wine ENVIRONMENT ${ZYGOMIX_WINE_ENV})

  add_test(NAME ${arg_HOST}.runner
    COMMAND ${tests}/check-runner ${arg_WINE} ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
            $<TARGET_FILE_NAME:zygomix_mxe> ${arg_ENTRY})
  set_tests_properties(${arg_HOST}.runner PROPERTIES
    FIXTURES_REQUIRED wine ENVIRONMENT ${ZYGOMIX_WINE_ENV})
endfunction()

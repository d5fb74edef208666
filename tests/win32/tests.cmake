# Tests of the Windows build.

set(ZYGOMIX_WIN32_TESTS ${PROJECT_SOURCE_DIR}/tests/win32)

add_test(NAME win32.module-tables
  COMMAND ${ZYGOMIX_WIN32_TESTS}/check-module ${CMAKE_OBJDUMP} ${CMAKE_NM}
          $<TARGET_FILE:zygomix_mxe>
          $<TARGET_FILE:zygomix_core> $<TARGET_FILE:zygomix_module>)

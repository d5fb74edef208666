# Tests of the macOS bundle, which nothing here can run: its structure. And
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

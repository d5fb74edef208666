# The checks of the macOS external, which nothing here can run: its
# structure and signatures, its deken name. Included by pd/macos.cmake.
set(file ${ZYGOMIX_PD_PACKAGE}/zygomix.d_fat)
add_test(NAME pd-macos.structure
  COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-dfat ${ZYGOMIX_LIPO} ${ZYGOMIX_LLVM_NM}
          ${ZYGOMIX_LLVM_OBJDUMP} ${PROJECT_SOURCE_DIR}/pd/pd.def ${file})
# What tools/make-dek makes of it and of formats it does not know, and that
# deken offers the package to Pd on either kind of Mac.
add_test(NAME pd-macos.make-dek
  COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-make-dek ${CMAKE_CXX_COMPILER} ${file}
          ${PROJECT_SOURCE_DIR}/pd/zygomix-help.pd ${PROJECT_VERSION})
find_program(ZYGOMIX_TCLSH NAMES tclsh REQUIRED)
find_file(ZYGOMIX_PD_DEKEN_TCL pd_deken.tcl PATHS /usr/lib/puredata/tcl NO_DEFAULT_PATH REQUIRED)
add_test(NAME pd-macos.deken-match
  COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-deken-match ${ZYGOMIX_TCLSH} ${ZYGOMIX_PD_DEKEN_TCL}
          ${file} ${PROJECT_SOURCE_DIR}/pd/zygomix-help.pd
          Darwin/arm64=1 Darwin/x86_64=1 Linux/x86_64=0 Linux/aarch64=0)

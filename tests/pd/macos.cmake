# The checks of the macOS external: its structure and signatures, its deken
# name; and each slice played in real Linux Pds of its CPU, loaded by
# tests/pd/macho's machoload in place of dyld. Included by pd/macos.cmake.
set(file ${ZYGOMIX_PD_PACKAGE}/zygomix.d_fat)
add_test(NAME pd-macos.structure
  COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-dfat ${ZYGOMIX_LIPO} ${ZYGOMIX_LLVM_NM}
          ${ZYGOMIX_LLVM_OBJDUMP} ${PROJECT_SOURCE_DIR}/pd/pd.def ${file})
# Its export and its imports, in both slices.
add_test(NAME pd-macos.exports
  COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-exports ${PROJECT_SOURCE_DIR}/pd/pd.def ${file})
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

# The folder the Pds play from: the shipped file alone beside its help patch,
# README and license, so that no other platform's file is what Pd loads.
set(folder ${CMAKE_BINARY_DIR}/macos-package/zygomix)
add_custom_target(zygomix_pd_macos_folder ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${file} ${ZYGOMIX_PD_PACKAGE}/zygomix-help.pd
          ${ZYGOMIX_PD_PACKAGE}/README.txt ${ZYGOMIX_PD_PACKAGE}/LICENSE ${folder}
  VERBATIM)
add_dependencies(zygomix_pd_macos_folder zygomix_pd_package)

# ZYGOMIX_PD_HOSTS names each host PD-macos-SLICE: the Pd of tests/pd/run-pd
# (pd, the system's) and the slice it runs, through machoload of that CPU
# (tests/pd/macho; Pd's -lib takes it without its extension).
include(${CMAKE_CURRENT_LIST_DIR}/host-tests.cmake)
find_program(ZYGOMIX_READELF NAMES llvm-readelf-14 llvm-readelf REQUIRED)
set(machoload_x86_64 ${CMAKE_BINARY_DIR}/machoload/machoload)
set(machoload_arm64 ${CMAKE_BINARY_DIR}/arm64/machoload/machoload)
foreach(slice x86_64 arm64)
  add_test(NAME pd-macos.machoload-${slice}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-machoload ${ZYGOMIX_READELF} ${ZYGOMIX_LLVM_NM}
            ${machoload_${slice}}.pd_linux)
endforeach()
foreach(host IN LISTS ZYGOMIX_PD_HOSTS)
  if(NOT host MATCHES "^(.+)-macos-(x86_64|arm64)$")
    message(FATAL_ERROR "ZYGOMIX_PD_HOSTS: ${host} is not PD-macos-x86_64 or PD-macos-arm64")
  endif()
  set(pd ${CMAKE_MATCH_1})
  set(slice ${CMAKE_MATCH_2})
  set(lib -lib ${machoload_${slice}})
  zygomix_pd_host_tests(${host} PD ${pd} FOLDER ${folder} PD_ARGS ${lib})
  if(pd STREQUAL "pd")
    set(run_pd ${PD_PROGRAM})
  else()
    set(run_pd ${PROJECT_SOURCE_DIR}/tests/pd/run-pd ${pd})
  endif()
  add_test(NAME ${host}.slice
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-macho-slice ${ZYGOMIX_LLVM_OBJDUMP} ${slice}
            ${run_pd} ${lib} ${folder})
  set_tests_properties(${host}.slice PROPERTIES FIXTURES_REQUIRED ${host})
endforeach()

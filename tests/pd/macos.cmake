# The checks of the macOS externals, zygomix.d_fat and, for double-precision
# Pd, zygomix.darwin-fat-64.so: their structure and signatures, their deken
# names; and each slice played in real Linux Pds of its CPU and precision,
# loaded by tests/pd/macho's machoload in place of dyld. Included by
# pd/macos.cmake.
find_program(ZYGOMIX_TCLSH NAMES tclsh REQUIRED)
find_file(ZYGOMIX_PD_DEKEN_TCL pd_deken.tcl PATHS /usr/lib/puredata/tcl NO_DEFAULT_PATH REQUIRED)
foreach(floatsize 32 64)
  set(file ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_MACOS_NAME_${floatsize}})
  if(floatsize EQUAL 64)
    set(t pd-macos-double)
    set(other 32)
  else()
    set(t pd-macos)
    set(other 64)
  endif()
  add_test(NAME ${t}.structure
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-dfat ${ZYGOMIX_LIPO} ${ZYGOMIX_LLVM_NM}
            ${ZYGOMIX_LLVM_OBJDUMP} ${PROJECT_SOURCE_DIR}/pd/pd.def ${file})
  # Each slice's platform, minimum macOS and SDK, which dyld's rules read.
  add_test(NAME ${t}.platform COMMAND ${PROJECT_SOURCE_DIR}/tests/macho/check-platform ${file})
  # Its export and its imports, in both slices.
  add_test(NAME ${t}.exports
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-exports ${PROJECT_SOURCE_DIR}/pd/pd.def ${file})
  # That deken offers the package to Pd of its precision on either kind of
  # Mac, and to no other.
  add_test(NAME ${t}.deken-match
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-deken-match ${ZYGOMIX_TCLSH} ${ZYGOMIX_PD_DEKEN_TCL}
            ${file} ${PROJECT_SOURCE_DIR}/pd/zygomix-help.pd
            Darwin/arm64/${floatsize}=1 Darwin/x86_64/${floatsize}=1 Darwin/arm64/${other}=0
            Darwin/x86_64/${other}=0 Linux/x86_64/${floatsize}=0 Linux/aarch64/${floatsize}=0)

  # The folder the Pds of this precision play from: the shipped file alone
  # beside its help patch, metadata, README and license, so that no other
  # platform's file is what Pd loads.
  set(folder_${floatsize} ${CMAKE_BINARY_DIR}/macos-package-${floatsize}/zygomix)
  add_custom_target(zygomix_pd_macos_folder_${floatsize} ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder_${floatsize}}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder_${floatsize}}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${ZYGOMIX_PD_DOCS} ${folder_${floatsize}}
    VERBATIM)
  add_dependencies(zygomix_pd_macos_folder_${floatsize} zygomix_pd_package)
endforeach()
# What tools/make-dek makes of them, of each under the other's name and of
# formats it does not know.
add_test(NAME pd-macos.make-dek
  COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-make-dek ${CMAKE_CXX_COMPILER}
          ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_MACOS_NAME_32} ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_MACOS_NAME_64}
          ${PROJECT_SOURCE_DIR}/pd/zygomix-help.pd ${PROJECT_VERSION})

# ZYGOMIX_PD_HOSTS names each host PD-macos-SLICE: the Pd of tests/pd/run-pd
# (pd, the system's) and the slice it runs, through machoload of that CPU
# (tests/pd/macho; Pd's -lib takes it without its extension), of the file of
# that Pd's precision (a pd64 program: double). The other precision's folder
# makes no object in it.
include(${CMAKE_CURRENT_LIST_DIR}/host-tests.cmake)
find_program(ZYGOMIX_READELF NAMES llvm-readelf-14 llvm-readelf REQUIRED)
set(machoload_x86_64 ${CMAKE_BINARY_DIR}/machoload/machoload)
set(machoload_arm64 ${CMAKE_BINARY_DIR}/arm64/machoload/machoload)
foreach(slice x86_64 arm64)
  add_test(NAME pd-macos.machoload-${slice}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-machoload ${ZYGOMIX_READELF} ${ZYGOMIX_LLVM_NM}
            ${machoload_${slice}}.pd_linux)
endforeach()
# Not Pd 0.51: machoload links the build system's C library (glibc 2.36),
# newer than bullseye's (2.31), where it fails to load ("GLIBC_2.33 not found").
list(FILTER ZYGOMIX_PD_HOSTS EXCLUDE REGEX "^pd-0\\.51-")
foreach(host IN LISTS ZYGOMIX_PD_HOSTS)
  if(NOT host MATCHES "^(.+)-macos-(x86_64|arm64)$")
    message(FATAL_ERROR "ZYGOMIX_PD_HOSTS: ${host} is not PD-macos-x86_64 or PD-macos-arm64")
  endif()
  set(pd ${CMAKE_MATCH_1})
  set(slice ${CMAKE_MATCH_2})
  set(lib -lib ${machoload_${slice}})
  if(pd MATCHES "^pd64-")
    set(folder ${folder_64})
    set(other ${folder_32})
  else()
    set(folder ${folder_32})
    set(other ${folder_64})
  endif()
  zygomix_pd_host_tests(${host} PD ${pd} FOLDER ${folder} PD_ARGS ${lib})
  zygomix_run_pd(run_pd ${pd})
  add_test(NAME ${host}.slice
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-macho-slice ${ZYGOMIX_LLVM_OBJDUMP} ${slice}
            ${run_pd} ${lib} ${folder})
  add_test(NAME ${host}.other-precision
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-macho-none ${run_pd} ${lib} ${other})
  set_tests_properties(${host}.slice ${host}.other-precision PROPERTIES FIXTURES_REQUIRED ${host})
endforeach()

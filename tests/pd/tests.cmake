# The tests of a Pd build: every real Pd of ZYGOMIX_PD_HOSTS plays the
# scenarios and opens the help patch from the package folder; the checks of
# the file itself. Included by pd/CMakeLists.txt.

include(${CMAKE_CURRENT_LIST_DIR}/host-tests.cmake)

# The folder the double-precision Pd 0.53 plays from: it tries the names of
# single precision alone and, in the package folder, finds zygomix.l_amd64
# first and refuses it. Here the same external lies under that name.
set(legacy_folder "")
foreach(host ${ZYGOMIX_PD_HOSTS})
  if(host IN_LIST pd_double_053)
    set(legacy_folder ${CMAKE_BINARY_DIR}/pd-0.53/zygomix)
  endif()
endforeach()
if(legacy_folder)
  set(legacy_name zygomix.l_${cpu})
  add_custom_target(zygomix_pd_legacy ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${legacy_folder}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zygomix_pd> ${legacy_folder}/${legacy_name}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZYGOMIX_PD_DOCS} ${legacy_folder}
    VERBATIM)
  add_dependencies(zygomix_pd_legacy zygomix_pd)
endif()

if(ZYGOMIX_PD_HOSTS MATCHES "(^|;)libpd(-[^;]*)?(;|$)")
  include(${CMAKE_CURRENT_LIST_DIR}/libpd/libpd.cmake)
endif()
foreach(host ${ZYGOMIX_PD_HOSTS})
  if(host IN_LIST pd_double_053)
    zygomix_pd_host_tests(${host} FOLDER ${legacy_folder})
  else()
    zygomix_pd_host_tests(${host})
  endif()
endforeach()

list(GET ZYGOMIX_PD_HOSTS 0 own_host)
add_test(NAME ${own_host}.exports
  COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-exports ${PROJECT_SOURCE_DIR}/pd/pd.def
          ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_NAME})

# Each Pd of Linux x86-64 and arm64 and of Windows loads its own precision's
# file from the one package folder, and the double-precision Pd 0.53 refuses
# its own without a crash. The Windows Pds run in prefixes of this build.
if(pd-double IN_LIST ZYGOMIX_PD_HOSTS)
  add_test(NAME pd-double.precision
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-precision ${ZYGOMIX_PD_PACKAGE})
  set(precision_env ${pd_env} ZYGOMIX_WINEPREFIX=${pd_wine})
  set_tests_properties(pd-double.precision PROPERTIES ENVIRONMENT "${precision_env}")
endif()

# 32-bit ARM: the file every 32-bit ARM Pd tries is ARMv6 code, which an
# ARMv6 Pd runs and an ARMv7 Pd too.
if(cpu STREQUAL arm)
  find_program(ZYGOMIX_READELF NAMES llvm-readelf-14 llvm-readelf REQUIRED)
  add_test(NAME ${own_host}.arm-attributes
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-arm-attributes ${ZYGOMIX_READELF}
            ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_NAME})
  # The deken package's name for it: the one deken offers to both.
  find_program(ZYGOMIX_TCLSH NAMES tclsh REQUIRED)
  find_file(ZYGOMIX_PD_DEKEN_TCL pd_deken.tcl PATHS /usr/lib/puredata/tcl
            NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
  add_test(NAME ${own_host}.deken-match
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-deken-match ${ZYGOMIX_TCLSH}
            ${ZYGOMIX_PD_DEKEN_TCL} ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_NAME}
            ${PROJECT_SOURCE_DIR}/pd/zygomix-help.pd
            Linux/armv6l=1 Linux/armv7l=1 Linux/x86_64=0 "Linux/armv6l=0:zygomix[v${PROJECT_VERSION}](Linux-armv7-32).dek")

  # Debian's armhf Pd and C library are ARMv7 code and trap on an ARMv6 CPU
  # model: the harness, ARMv6 code of our own with no C library, plays the
  # scenarios with the external on qemu's ARM1176 (ARMv6, VFPv2). The
  # harness's own attributes are the external's, and the model traps on an
  # ARMv7 instruction where qemu's default CPU runs it.
  include(${PROJECT_SOURCE_DIR}/tests/pd/harness/harness.cmake)
  zygomix_pd_harness(armv6 pd-0.57-armhf ${ZYGOMIX_QEMU} -cpu arm1176)
  add_test(NAME armv6.arm-attributes
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-arm-attributes ${ZYGOMIX_READELF}
            $<TARGET_FILE:zygomix_pd_harness>)
  add_test(NAME armv6.cpu-model
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/harness/check-cpu-model ${ZYGOMIX_QEMU}
            $<TARGET_FILE:zygomix_pd_harness>)
endif()

if(own_host STREQUAL pd)
  # The help patch's layout (and a faulty patch the layout check must reject);
  # the installed package.
  add_test(NAME pd.help-layout
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/patch-layout ${PROJECT_SOURCE_DIR}/pd/zygomix-help.pd)
  add_test(NAME pd.help-layout-rejects
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/patch-layout
      --expect ${PROJECT_SOURCE_DIR}/tests/pd/fixtures/bad-layout.faults
      ${PROJECT_SOURCE_DIR}/tests/pd/fixtures/bad-layout.pd)
  add_test(NAME pd.install
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-install ${PD_PROGRAM} ${PROJECT_BINARY_DIR})
  # What the externals may take from Pd are functions of Pd, no data.
  get_filename_component(pd_binary ${PD_PROGRAM} REALPATH)
  add_test(NAME pd.def
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-def ${PROJECT_SOURCE_DIR}/pd/pd.def ${pd_binary})
endif()

# The same harness built for Linux x86-64 plays the same scenarios with the
# x86-64 external: what it prints is what the armv6 host prints.
if(cpu STREQUAL amd64 AND NOT WIN32 AND ZYGOMIX_PD_FLOATSIZE EQUAL 32)
  include(${PROJECT_SOURCE_DIR}/tests/pd/harness/harness.cmake)
  zygomix_pd_harness(harness-amd64 pd-0.57)
endif()

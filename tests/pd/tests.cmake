# The tests of a Pd build: every real Pd of ZYGOMIX_PD_HOSTS plays the
# scenarios and opens the help patch from the package folder; the checks of
# the file itself. Included by pd/CMakeLists.txt.

# The folder the double-precision Pd 0.53 plays from: it tries the names of
# single precision alone and, in the package folder, finds zygomix.l_amd64
# first and refuses it. Here the same external lies under that name.
if(ZYGOMIX_PD_FLOATSIZE EQUAL 64)
  set(legacy_folder ${CMAKE_BINARY_DIR}/pd-0.53/zygomix)
  add_custom_target(zygomix_pd_legacy ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${legacy_folder}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zygomix_pd> ${legacy_folder}/zygomix.l_${cpu}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZYGOMIX_PD_DOCS} ${legacy_folder}
    VERBATIM)
  add_dependencies(zygomix_pd_legacy zygomix_pd)
endif()

find_program(PD_PROGRAM NAMES pd puredata REQUIRED)
set(pd_env ZYGOMIX_WINEPREFIX=${CMAKE_BINARY_DIR}/wine)

# zygomix_pd_host_tests(HOST): the tests of one real Pd (tests/pd/run-pd),
# fetched or built once under build/pd-hosts by its setup fixture, which for
# wine also makes the prefix and keeps one wineserver for the whole run.
function(zygomix_pd_host_tests host)
  if(host STREQUAL pd)
    set(run_pd ${PD_PROGRAM})
  else()
    set(run_pd ${PROJECT_SOURCE_DIR}/tests/pd/run-pd ${host})
  endif()
  set(folder ${ZYGOMIX_PD_PACKAGE})
  if(host STREQUAL pd-double)
    set(folder ${legacy_folder})
  endif()
  add_test(NAME ${host}.setup COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/run-pd ${host} --setup)
  add_test(NAME ${host}.cleanup COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/run-pd ${host} --cleanup)
  set_tests_properties(${host}.setup PROPERTIES FIXTURES_SETUP ${host} ENVIRONMENT "${pd_env}")
  set_tests_properties(${host}.cleanup PROPERTIES FIXTURES_CLEANUP ${host} ENVIRONMENT "${pd_env}")
  set(pd_tests "")

  # Every scenario this Pd can play, with the package folder on its path:
  # each Pd finds its own external there among those of the other platforms.
  set(pd_can pd-messages)
  if(ZYGOMIX_PD_FLOATSIZE EQUAL 64)
    list(APPEND pd_can exact-int32)
  endif()
  zygomix_add_script_tests(HOST ${host} CAN ${pd_can}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/play-pd ${run_pd} ${folder}
    ENVIRONMENT ${pd_env} FIXTURES_REQUIRED ${host})

  # The help patch, opened from the package folder with only that folder on
  # the path, as a user who installed the package would, and from the build
  # folder (pd -path build/pd), directly and by Help on a [zygomix] box.
  add_test(NAME ${host}.help COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-help ${run_pd} ${folder})
  list(APPEND pd_tests ${host}.help)
  if(ZYGOMIX_PD_FLOATSIZE EQUAL 32)
    add_test(NAME ${host}.help-beside-build
      COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-help ${run_pd} $<TARGET_FILE_DIR:zygomix_pd>)
    list(APPEND pd_tests ${host}.help-beside-build)
  endif()

  # The vanilla-Pd peer of the benchmarks gives the right children in this
  # Pd, so the comparison is fair. Not in double-precision Pd 0.53: its
  # [list store] answers every "get" with its first element (list_store_get
  # takes float where Pd passes t_float), and the peer cannot work.
  # Pd's "Find last error" finds the object after each kind of error it
  # reports.
  add_test(NAME ${host}.finderror
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-finderror ${run_pd} ${folder})
  list(APPEND pd_tests ${host}.finderror)

  # Messages nested to Pd's own depth guard, through one object fed back into
  # itself and through a chain of 990: Pd's guard, never a crash.
  add_test(NAME ${host}.depth
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-depth ${run_pd} ${folder})
  list(APPEND pd_tests ${host}.depth)

  if(NOT host STREQUAL pd-double)
    add_test(NAME ${host}.vanilla-crossover
      COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-vanilla ${run_pd} ${PROJECT_SOURCE_DIR}/bench/pd)
    list(APPEND pd_tests ${host}.vanilla-crossover)
  endif()

  # The Linux Pds with a GUI (Debian's, any CPU and precision): the help
  # patch as Pd saves it back, and its screenshots in the real GUI under
  # Xvfb, the pixels of doc/'s copy.
  if(host STREQUAL pd OR host MATCHES "^pd(64)?-0\\.")
    set(out ${CMAKE_BINARY_DIR}/screenshots/${host})
    if(host STREQUAL pd)
      set(out ${CMAKE_BINARY_DIR})
    endif()
    add_test(NAME ${host}.help-save
      COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-help-save ${run_pd} ${ZYGOMIX_PD_PACKAGE})
    add_test(NAME ${host}.help-screenshot
      COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/help-screenshot
        --shown ${PROJECT_SOURCE_DIR}/doc/zygomix-help.png
        ${run_pd} ${ZYGOMIX_PD_PACKAGE} ${out})
    list(APPEND pd_tests ${host}.help-save ${host}.help-screenshot)
  endif()
  set_tests_properties(${pd_tests} PROPERTIES FIXTURES_REQUIRED ${host} ENVIRONMENT "${pd_env}")
endfunction()

foreach(host ${ZYGOMIX_PD_HOSTS})
  zygomix_pd_host_tests(${host})
endforeach()

list(GET ZYGOMIX_PD_HOSTS 0 own_host)
add_test(NAME ${own_host}.exports
  COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-exports ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_NAME})

# Each Pd of Linux x86-64 loads its own precision's file from the one package
# folder, and the double-precision Pd 0.53 refuses it without a crash.
if(ZYGOMIX_PD_FLOATSIZE EQUAL 64)
  add_test(NAME pd-double.precision
    COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-precision ${ZYGOMIX_PD_PACKAGE})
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
endif()

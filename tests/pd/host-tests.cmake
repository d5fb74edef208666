# zygomix_pd_host_tests(HOST [PD RUN-PD-HOST] [FOLDER DIR] [PD_ARGS ARG...]):
# the tests of one real Pd (tests/pd/run-pd), fetched or built once under
# build/pd-hosts by its setup fixture, which for wine also makes the host's
# prefix (build/NAME/wine/HOST) and keeps its wineserver for the whole run. The tests are named HOST; PD,
# the Pd run-pd runs, is HOST unless given. FOLDER, the package folder they
# play from, is dist/pd/zygomix unless given; PD_ARGS go before every other
# argument of that Pd (a -lib). The tests of the Pd itself (the vanilla
# peer) run only under the Pd's own name.
# Included by tests/pd/tests.cmake and tests/pd/macos.cmake.
find_program(PD_PROGRAM NAMES pd puredata REQUIRED)
set(pd_env "")
# The folder of the wine prefixes, one a Windows Pd: the setup of one would
# stop the server of another.
set(pd_wine ${CMAKE_BINARY_DIR}/wine)
# The double-precision Pd 0.53 for Linux, built from Debian's source.
set(pd_double_053 pd-double)

# zygomix_run_pd(OUT HOST): the command that runs the Pd of HOST, the
# system's for pd, tests/pd/run-pd's for every other.
function(zygomix_run_pd out host)
  if(host STREQUAL "pd")
    set(${out} ${PD_PROGRAM} PARENT_SCOPE)
  else()
    set(${out} ${PROJECT_SOURCE_DIR}/tests/pd/run-pd ${host} PARENT_SCOPE)
  endif()
endfunction()

function(zygomix_pd_host_tests host)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PD;FOLDER" "PD_ARGS")
  set(run_host ${host})
  if(arg_PD)
    set(run_host ${arg_PD})
  endif()
  zygomix_run_pd(run_pd ${run_host})
  list(APPEND run_pd ${arg_PD_ARGS})
  set(folder ${ZYGOMIX_PD_PACKAGE})
  if(arg_FOLDER)
    set(folder ${arg_FOLDER})
  endif()
  set(pd_env ${pd_env} ZYGOMIX_WINEPREFIX=${pd_wine}/${host})
  add_test(NAME ${host}.setup COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/run-pd ${run_host} --setup)
  add_test(NAME ${host}.cleanup COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/run-pd ${run_host} --cleanup)
  set_tests_properties(${host}.setup PROPERTIES FIXTURES_SETUP ${host} ENVIRONMENT "${pd_env}")
  set_tests_properties(${host}.cleanup PROPERTIES FIXTURES_CLEANUP ${host} ENVIRONMENT "${pd_env}")
  set(pd_tests "")

  # Every scenario this Pd can play, with the package folder on its path:
  # each Pd finds its own external there among those of the other platforms.
  # A pd64 program is double precision whatever the build's precision (the
  # pd-macos build holds both).
  set(floatsize ${ZYGOMIX_PD_FLOATSIZE})
  if(run_host MATCHES "^pd64-")
    set(floatsize 64)
  endif()
  set(pd_can pd-messages)
  if(floatsize EQUAL 64)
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
  if(floatsize EQUAL 32 AND TARGET zygomix_pd)
    add_test(NAME ${host}.help-beside-build
      COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-help ${run_pd} $<TARGET_FILE_DIR:zygomix_pd>)
    list(APPEND pd_tests ${host}.help-beside-build)
  endif()

  # The vanilla-Pd peer of the benchmarks gives the right children in this
  # Pd, so the comparison is fair. Not in double-precision Pd 0.53: its
  # [list store] answers every "get" with its first element (list_store_get
  # takes float where Pd passes t_float), and the peer cannot work; nor in
  # Pd 0.51, whose [list store] refuses the peer's "get" to the end (count
  # -1: "negative range").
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

  if(run_host STREQUAL host AND NOT host IN_LIST pd_double_053 AND NOT host MATCHES "^pd-0\\.51(-|$)")
    add_test(NAME ${host}.vanilla-crossover
      COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-vanilla ${run_pd} ${PROJECT_SOURCE_DIR}/bench/pd)
    list(APPEND pd_tests ${host}.vanilla-crossover)
  endif()

  # The Linux Pds with a GUI (Debian's, any CPU and precision; not those
  # for Windows, built without it, nor 0.51, whose -guicmd is not given the
  # port its GUI must connect to): the help
  # patch as Pd saves it back, and its screenshots in the real GUI under
  # Xvfb, the pixels of doc/'s copy.
  if(run_host STREQUAL "pd" OR (run_host MATCHES "^pd(64)?-0\\." AND NOT run_host MATCHES "-win(32|64)$|^pd-0\\.51(-|$)"))
    set(out ${CMAKE_BINARY_DIR}/screenshots/${host})
    if(host STREQUAL pd)
      set(out ${CMAKE_BINARY_DIR})
    endif()
    add_test(NAME ${host}.help-save
      COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/check-help-save ${run_pd} ${folder})
    add_test(NAME ${host}.help-screenshot
      COMMAND ${PROJECT_SOURCE_DIR}/tests/pd/help-screenshot
        --shown ${PROJECT_SOURCE_DIR}/doc/zygomix-help.png
        ${run_pd} ${folder} ${out})
    list(APPEND pd_tests ${host}.help-save ${host}.help-screenshot)
  endif()
  set_tests_properties(${pd_tests} PROPERTIES FIXTURES_REQUIRED ${host} ENVIRONMENT "${pd_env}")
endfunction()


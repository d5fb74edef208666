# Hosts libpd and libpd-VERSION: pd-libpd, a Pd made of libpd built for
# several instances in one process (-DPDINSTANCE -DPDTHREADS), as libpd-based
# hosts build Pd's core. libpd is built from the system release's Pd source,
# libpd-VERSION from that of the suite of tests/pd/debian-pds whose line
# names libpd, once under build/pd-hosts (tools/build-pd libpd-instance) as
# this build's first step; run-pd finds pd-libpd[-VERSION] in
# ZYGOMIX_PD_LIBPD_DIR. Included by tests/pd/tests.cmake for each libpd host
# of ZYGOMIX_PD_HOSTS.
find_package(Threads REQUIRED)
list(APPEND pd_env ZYGOMIX_PD_LIBPD_DIR=${CMAKE_BINARY_DIR})

# zygomix_libpd(OUT KIND HOST): builds libpd of KIND (tools/build-pd) for HOST
# (libpd or libpd-VERSION) under build/pd-hosts; OUT is its folder, the
# target zygomix_KIND[-VERSION] builds it.
function(zygomix_libpd out kind host)
  set(hosts_dir ${PROJECT_SOURCE_DIR}/build/pd-hosts)
  if(host STREQUAL libpd)
    set(source ${hosts_dir}/source)
    set(fetch ${source})
    set(suffix "")
  else()
    string(REGEX REPLACE "^libpd-" "" version ${host})
    zygomix_debian_pd_suite(suite ${version} libpd)
    if(NOT suite)
      message(FATAL_ERROR "${host}: no line of ${ZYGOMIX_DEBIAN_PDS} names libpd for ${version}")
    endif()
    set(source ${hosts_dir}/source-${version})
    set(fetch ${suite} ${source} ${version})
    set(suffix -${version})
  endif()
  set(dir ${hosts_dir}/${kind}${suffix})
  add_custom_command(OUTPUT ${dir}/lib/libpd.so
    COMMAND ${PROJECT_SOURCE_DIR}/tools/fetch-pd source ${fetch}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/build-pd ${kind} ${source} ${dir}
    COMMENT "${kind}${suffix} under build/pd-hosts"
    VERBATIM)
  add_custom_target(zygomix_${kind}${suffix} DEPENDS ${dir}/lib/libpd.so)
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# zygomix_libpd_program(TARGET NAME SOURCE LIBPD-DIR): a program over that
# libpd.
function(zygomix_libpd_program target name source dir)
  add_executable(${target} ${source})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(${target} PRIVATE ${dir}/include/libpd)
  target_compile_definitions(${target} PRIVATE PDINSTANCE=1 PDTHREADS=1)
  target_link_libraries(${target} PRIVATE ${dir}/lib/libpd.so Threads::Threads)
endfunction()

foreach(host ${ZYGOMIX_PD_HOSTS})
  if(NOT host MATCHES "^libpd(-.*)?$")
    continue()
  endif()
  set(suffix "${CMAKE_MATCH_1}")
  zygomix_libpd(libpd_dir libpd-instance ${host})
  zygomix_libpd_program(zygomix_pd_libpd${suffix} pd-libpd${suffix}
    ${CMAKE_CURRENT_LIST_DIR}/pd-libpd.cpp ${libpd_dir})
  add_dependencies(zygomix_pd_libpd${suffix} zygomix_libpd-instance${suffix})

  # Two instances in one process, each playing its scenario, statement by
  # statement in turn: what each prints is what the runner prints for the
  # two scenarios' objects in one module, the statements in the same order,
  # as every instance draws from the module's one random stream.
  add_test(NAME ${host}.two-instances
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-instances $<TARGET_FILE:zygomix-run>
            $<TARGET_FILE:zygomix_pd_libpd${suffix}> ${ZYGOMIX_PD_PACKAGE}
            ${PROJECT_SOURCE_DIR}/tests/scenarios/lengths.txt
            ${PROJECT_SOURCE_DIR}/tests/scenarios/mode0.txt)

  # Four instances on four threads at once draw every number of the stream
  # once: a probe after them prints what it prints after the same threads
  # one after the other, in each of 100 fresh processes. Their objects also
  # report errors from their threads, but in Pd 0.53, whose libpd joins
  # printed lines in one buffer for the process: threads printing at once
  # would garble it.
  set(errors --errors)
  if(host STREQUAL libpd)
    set(errors "")
  endif()
  add_test(NAME ${host}.threads
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-threads ${errors} $<TARGET_FILE:zygomix_pd_libpd${suffix}>
            ${ZYGOMIX_PD_PACKAGE} 100)

  # A pointer atom in a list, at an address whose bits read as a whole
  # float: the object refuses it at both inlets as it refuses a symbol.
  zygomix_libpd_program(zygomix_pd_pointer_bits${suffix} pointer-bits${suffix}
    ${CMAKE_CURRENT_LIST_DIR}/pointer-bits.cpp ${libpd_dir})
  add_dependencies(zygomix_pd_pointer_bits${suffix} zygomix_libpd-instance${suffix})
  add_test(NAME ${host}.pointer-bits
    COMMAND $<TARGET_FILE:zygomix_pd_pointer_bits${suffix}> ${ZYGOMIX_PD_PACKAGE}
            ${CMAKE_CURRENT_LIST_DIR}/pointer-bits.pd)
  # pd-libpd takes what the tests give pd, and refuses what it cannot do.
  add_test(NAME ${host}.options
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-options $<TARGET_FILE:zygomix_pd_libpd${suffix}>
            ${ZYGOMIX_PD_PACKAGE})
  set_tests_properties(${host}.two-instances ${host}.threads ${host}.pointer-bits ${host}.options
    PROPERTIES FIXTURES_REQUIRED ${host})
endforeach()

# Host libpd: pd-libpd, a Pd over libpd built for several instances in one
# process (-DPDINSTANCE -DPDTHREADS), as libpd-based hosts build Pd's core.
# libpd is built once from Debian's Pd source under build/pd-hosts
# (tools/build-pd libpd-instance) as this build's first step; run-pd finds
# the program through ZYGOMIX_PD_LIBPD. Included by tests/pd/tests.cmake
# when ZYGOMIX_PD_HOSTS names libpd.
set(libpd_dir ${PROJECT_SOURCE_DIR}/build/pd-hosts/libpd-instance)
set(libpd_so ${libpd_dir}/lib/libpd.so)
add_custom_command(OUTPUT ${libpd_so}
  COMMAND ${PROJECT_SOURCE_DIR}/tools/fetch-pd source ${PROJECT_SOURCE_DIR}/build/pd-hosts/source
  COMMAND ${PROJECT_SOURCE_DIR}/tools/build-pd libpd-instance
          ${PROJECT_SOURCE_DIR}/build/pd-hosts/source ${libpd_dir}
  COMMENT "libpd for several instances, under build/pd-hosts"
  VERBATIM)
add_custom_target(zygomix_libpd DEPENDS ${libpd_so})

add_executable(zygomix_pd_libpd ${CMAKE_CURRENT_LIST_DIR}/pd-libpd.cpp)
add_dependencies(zygomix_pd_libpd zygomix_libpd)
set_target_properties(zygomix_pd_libpd PROPERTIES
  OUTPUT_NAME pd-libpd RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(zygomix_pd_libpd PRIVATE ${libpd_dir}/include/libpd)
target_compile_definitions(zygomix_pd_libpd PRIVATE PDINSTANCE=1 PDTHREADS=1)
target_link_libraries(zygomix_pd_libpd PRIVATE ${libpd_so})
list(APPEND pd_env ZYGOMIX_PD_LIBPD=$<TARGET_FILE:zygomix_pd_libpd>)

# Two instances in one process, each playing its scenario, statement by
# statement in turn: what each prints is what the runner prints for the two
# scenarios' objects in one module, the statements in the same order, as
# every instance draws from the module's one random stream.
set(instances_scripts
  ${PROJECT_SOURCE_DIR}/tests/scenarios/lengths.txt
  ${PROJECT_SOURCE_DIR}/tests/scenarios/mode0.txt)
add_test(NAME libpd.two-instances
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-instances $<TARGET_FILE:zygomix-run>
          $<TARGET_FILE:zygomix_pd_libpd> ${ZYGOMIX_PD_PACKAGE} ${instances_scripts})
set_tests_properties(libpd.two-instances PROPERTIES FIXTURES_REQUIRED libpd)

# A pointer atom in a list, at an address whose bits read as a whole float:
# the object refuses it at both inlets as it refuses a symbol.
add_executable(zygomix_pd_pointer_bits ${CMAKE_CURRENT_LIST_DIR}/pointer-bits.cpp)
add_dependencies(zygomix_pd_pointer_bits zygomix_libpd)
set_target_properties(zygomix_pd_pointer_bits PROPERTIES OUTPUT_NAME pointer-bits)
target_include_directories(zygomix_pd_pointer_bits PRIVATE ${libpd_dir}/include/libpd)
target_compile_definitions(zygomix_pd_pointer_bits PRIVATE PDINSTANCE=1 PDTHREADS=1)
target_link_libraries(zygomix_pd_pointer_bits PRIVATE ${libpd_so})
add_test(NAME libpd.pointer-bits
  COMMAND $<TARGET_FILE:zygomix_pd_pointer_bits> ${ZYGOMIX_PD_PACKAGE}
          ${CMAKE_CURRENT_LIST_DIR}/pointer-bits.pd)
set_tests_properties(libpd.pointer-bits PROPERTIES FIXTURES_REQUIRED libpd)

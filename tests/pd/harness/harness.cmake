# The harness: a small Pd of our own that loads the external's ELF file as
# Pd's dlopen would and plays the scenarios, freestanding (its own _start,
# raw system calls, no C library), so that it runs where Debian's Pd and C
# library cannot: on the ARMv6 CPU model. Included by tests/pd/tests.cmake.
#
# zygomix_pd_harness(HOST PD_HOST RUN...): builds the harness for this
# build's target and registers HOST, which plays every scenario
# single-precision Pd can with RUN... harness (RUN... is empty to run it
# natively, or an emulator), and reads numbers as PD_HOST, the real Pd 0.57
# of the same CPU (a host of tests/pd/run-pd), reads them.
set(ZYGOMIX_PD_HARNESS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(zygomix_pd_harness host pd_host)
  set(dir ${ZYGOMIX_PD_HARNESS_DIR})
  add_executable(zygomix_pd_harness ${dir}/start.cpp ${dir}/runtime.cpp ${dir}/text.cpp
    ${dir}/elf_load.cpp ${dir}/mini_pd.cpp ${dir}/play.cpp)
  set_target_properties(zygomix_pd_harness PROPERTIES
    OUTPUT_NAME harness POSITION_INDEPENDENT_CODE OFF)
  target_include_directories(zygomix_pd_harness PRIVATE ${PD_INCLUDE_DIR})
  target_compile_definitions(zygomix_pd_harness PRIVATE PD_FLOATSIZE=32)
  target_compile_options(zygomix_pd_harness PRIVATE -Wconversion -ffreestanding -fno-exceptions
    -fno-rtti -fno-threadsafe-statics -fno-stack-protector -fno-pie -fno-asynchronous-unwind-tables)
  target_link_options(zygomix_pd_harness PRIVATE -static -nostdlib -no-pie)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(zygomix_pd_harness PRIVATE -Wno-sign-conversion)
  endif()

  set(play ${dir}/play-harness ${ARGN} $<TARGET_FILE:zygomix_pd_harness>
    ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_NAME})
  zygomix_add_script_tests(HOST ${host} CAN pd-messages COMMAND ${play})

  # What the loader must refuse, by name.
  add_library(zygomix_pd_harness_unknown MODULE ${dir}/unknown_import.cpp)
  set_target_properties(zygomix_pd_harness_unknown PROPERTIES PREFIX "" OUTPUT_NAME unknown-import)
  target_compile_options(zygomix_pd_harness_unknown PRIVATE -fno-exceptions -fno-rtti)
  target_link_options(zygomix_pd_harness_unknown PRIVATE -nostdlib)
  add_test(NAME ${host}.loader-refusals
    COMMAND ${dir}/check-refusals ${ARGN} $<TARGET_FILE:zygomix_pd_harness>
            ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_NAME} $<TARGET_FILE:zygomix_pd_harness_unknown>)

  # The numbers Pd reads its own way, against that Pd.
  add_test(NAME ${host}.numbers
    COMMAND ${dir}/check-numbers ${pd_host} ${ARGN} $<TARGET_FILE:zygomix_pd_harness>
            ${ZYGOMIX_PD_PACKAGE}/${ZYGOMIX_PD_NAME})
  set_tests_properties(${host}.numbers PROPERTIES FIXTURES_REQUIRED ${pd_host})
endfunction()

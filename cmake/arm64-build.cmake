# zygomix_arm64_build(NAME PARTS PART... [DEFINE VAR=VALUE...]): this tree
# built again, as part of this build, for Linux arm64 (the toolchain of the
# native-arm64 preset, cmake/toolchains/aarch64.cmake) into
# ${CMAKE_BINARY_DIR}/NAME, with ZYGOMIX_PARTS set to the PARTs and each
# DEFINE as a cache variable. The build of target NAME runs it every time, so
# it follows every change of the sources. Its programs run here under
# qemu-aarch64 (its CMAKE_CROSSCOMPILING_EMULATOR): the tests of the outer
# build name them by path in NAME_DIR and run them with the command in
# NAME_EMULATOR, both of which this sets in the caller's scope.
include(ExternalProject)

function(zygomix_arm64_build name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PARTS;DEFINE")
  if(NOT arg_PARTS OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zygomix_arm64_build(NAME PARTS PART... [DEFINE VAR=VALUE...])")
  endif()
  list(JOIN arg_PARTS "|" parts)
  set(args
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/aarch64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DZYGOMIX_PARTS=${parts})
  foreach(define IN LISTS arg_DEFINE)
    list(APPEND args -D${define})
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/${name})
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    PREFIX ${CMAKE_BINARY_DIR}/${name}-stamp
    LIST_SEPARATOR |
    CMAKE_ARGS ${args}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_CONFIGURE OFF)
  set(${name}_DIR ${dir} PARENT_SCOPE)
  # As the toolchain file sets it; qemu is named, not looked for, so that a
  # machine without it fails the tests.
  set(${name}_EMULATOR qemu-aarch64 -L ${PROJECT_SOURCE_DIR}/build/pd-hosts/arm64 PARENT_SCOPE)
endfunction()

# zygomix_macos_universal(OUTPUT FILE SOURCES SOURCE... [DEPENDS FILE...]
#                         [FLAGS FLAG...] [LINK OPTION...] [CHECK COMMAND...]
#                         [WORK DIR]):
# FILE, a universal Mach-O (arm64 and x86_64) made without an Apple SDK, its
# objects and slices in DIR/ARCH (DIR: macos/ of the current build folder).
# clang compiles each source of this tree for each architecture,
# freestanding (no C library headers or calls, no stack protector); CHECK,
# if given, runs on each slice's objects before its link; ld64.lld links
# each slice as a bundle with the LINK options and signs it ad hoc, as
# Apple's own tools sign every slice (Apple silicon refuses an unsigned
# one); llvm-lipo joins them. Calls out of the bundle go through pointers
# bound at load (x86_64 -fno-plt, arm64 the large code model) rather than
# lazy stubs, which would need libSystem's dyld_stub_binder.
find_program(ZYGOMIX_LD64 NAMES ld64.lld ld64.lld-14 REQUIRED)
find_program(ZYGOMIX_LIPO NAMES llvm-lipo llvm-lipo-14 REQUIRED)

set(ZYGOMIX_MACOS_arm64_TARGET arm64-apple-macos11)
set(ZYGOMIX_MACOS_arm64_FLAGS -mcmodel=large -mno-outline-atomics)
set(ZYGOMIX_MACOS_arm64_VERSION 11.0)
set(ZYGOMIX_MACOS_x86_64_TARGET x86_64-apple-macos10.11)
set(ZYGOMIX_MACOS_x86_64_FLAGS -fno-plt)
set(ZYGOMIX_MACOS_x86_64_VERSION 10.11)

function(zygomix_macos_universal)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;WORK" "SOURCES;DEPENDS;FLAGS;LINK;CHECK")
  get_filename_component(name ${arg_OUTPUT} NAME)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/macos)
  if(arg_WORK)
    set(work ${arg_WORK})
  endif()
  set(flags -std=c++17 -O2 -stdlib=libc++ -ffreestanding ${ZYGOMIX_MODULE_FLAGS}
    -fno-stack-protector -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR} ${arg_FLAGS})
  set(slices "")
  foreach(arch arm64 x86_64)
    file(MAKE_DIRECTORY ${work}/${arch})
    set(objects "")
    foreach(source IN LISTS arg_SOURCES)
      get_filename_component(base ${source} NAME_WE)
      set(object ${work}/${arch}/${base}.o)
      add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_CXX_COMPILER} --target=${ZYGOMIX_MACOS_${arch}_TARGET} ${flags}
                ${ZYGOMIX_MACOS_${arch}_FLAGS} -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${arg_DEPENDS}
        COMMENT "macOS ${arch}: ${source}"
        VERBATIM)
      list(APPEND objects ${object})
    endforeach()
    # The signature's identifier is the output's name: each slice is linked
    # under the name of the whole.
    set(slice ${work}/${arch}/${name})
    set(check "")
    if(arg_CHECK)
      set(check COMMAND ${arg_CHECK} ${objects})
    endif()
    add_custom_command(OUTPUT ${slice}
      ${check}
      COMMAND ${ZYGOMIX_LD64} -arch ${arch} -bundle
              -platform_version macos ${ZYGOMIX_MACOS_${arch}_VERSION} ${ZYGOMIX_MACOS_${arch}_VERSION}
              ${arg_LINK} -dead_strip -adhoc_codesign ${objects} -o ${slice}
      DEPENDS ${objects}
      COMMENT "macOS ${arch}: link ${name}"
      VERBATIM)
    list(APPEND slices ${slice})
  endforeach()
  add_custom_command(OUTPUT ${arg_OUTPUT}
    COMMAND ${ZYGOMIX_LIPO} -create ${slices} -output ${arg_OUTPUT}
    DEPENDS ${slices}
    COMMENT "${name}: arm64 and x86_64"
    VERBATIM)
endfunction()

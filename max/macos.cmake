# macOS: zygomix.mxo, a bundle whose executable is a universal Mach-O (arm64
# and x86_64), made with clang, ld64.lld and llvm-lipo and no Apple SDK. The
# module calls no C runtime, so nothing is linked: the host operations stay
# undefined, looked up in the host when Max loads the bundle. Built and
# checked here; nothing here can run it.
find_program(ZYGOMIX_LD64 NAMES ld64.lld ld64.lld-14 REQUIRED)
find_program(ZYGOMIX_LIPO NAMES llvm-lipo llvm-lipo-14 REQUIRED)
set(ZYGOMIX_BUNDLE_ID "org.zygomix.zygomix" CACHE STRING "CFBundleIdentifier of zygomix.mxo")
set(ZYGOMIX_COPYRIGHT "Copyright (c) 2026, the zygomix developers. BSD 3-Clause License.")

get_target_property(core_sources zygomix_core SOURCES)
get_target_property(module_sources zygomix_module SOURCES)
set(sources ${core_sources} ${module_sources})
file(GLOB headers CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/host/*.h ${PROJECT_SOURCE_DIR}/core/*.h ${PROJECT_SOURCE_DIR}/zygomix/*.h)

# The host operations the module calls: the eleven and proxy_getinlet.
file(STRINGS ${PROJECT_SOURCE_DIR}/host/maxapi.def host_ops REGEX "^    [a-z_]+$")
list(TRANSFORM host_ops STRIP)
list(APPEND host_ops proxy_getinlet)
set(ZYGOMIX_MACOS_HOST_OPS ${host_ops})
set(undefined "")
foreach(op IN LISTS host_ops)
  list(APPEND undefined -U _${op})
endforeach()

# Freestanding: no C library headers or calls, no stack protector. Calls to
# the host go through pointers bound at load (x86_64 -fno-plt, arm64 the
# large code model) rather than lazy stubs, which would need libSystem's
# dyld_stub_binder.
set(flags -std=c++17 -O2 -stdlib=libc++ -ffreestanding ${ZYGOMIX_MODULE_FLAGS}
  -fno-stack-protector -Wall -Wextra -Werror -DZYGOMIX_HOST64 -I${PROJECT_SOURCE_DIR})
set(arm64_target arm64-apple-macos11)
set(arm64_flags -mcmodel=large)
set(arm64_version 11.0)
set(x86_64_target x86_64-apple-macos10.11)
set(x86_64_flags -fno-plt)
set(x86_64_version 10.11)

set(work ${CMAKE_CURRENT_BINARY_DIR}/macos)
file(MAKE_DIRECTORY ${work}/arm64 ${work}/x86_64)
set(slices "")
foreach(arch arm64 x86_64)
  set(objects "")
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    set(object ${work}/${arch}/${name}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_CXX_COMPILER} --target=${${arch}_target} ${flags} ${${arch}_flags}
              -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${headers}
      COMMENT "macOS ${arch}: ${source}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  # ld64.lld signs the arm64 slice ad hoc, as Apple silicon requires.
  set(slice ${work}/zygomix.${arch})
  add_custom_command(OUTPUT ${slice}
    COMMAND ${ZYGOMIX_LD64} -arch ${arch} -bundle
            -platform_version macos ${${arch}_version} ${${arch}_version}
            -exported_symbol _ext_main ${undefined} -dead_strip ${objects} -o ${slice}
    DEPENDS ${objects}
    COMMENT "macOS ${arch}: link"
    VERBATIM)
  list(APPEND slices ${slice})
endforeach()

set(bundle ${PROJECT_BINARY_DIR}/zygomix.mxo)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Info.plist.in ${work}/Info.plist @ONLY)
file(WRITE ${work}/PkgInfo "iLaX????")
add_custom_command(OUTPUT ${bundle}/Contents/MacOS/zygomix
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/MacOS
  COMMAND ${ZYGOMIX_LIPO} -create ${slices} -output ${bundle}/Contents/MacOS/zygomix
  COMMAND ${CMAKE_COMMAND} -E copy ${work}/Info.plist ${work}/PkgInfo ${bundle}/Contents
  DEPENDS ${slices} ${work}/Info.plist ${work}/PkgInfo
  COMMENT "zygomix.mxo"
  VERBATIM)
add_custom_target(zygomix_mxo ALL DEPENDS ${bundle}/Contents/MacOS/zygomix)
set(ZYGOMIX_MXO ${bundle})

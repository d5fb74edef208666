# macOS: zygomix.mxo, a bundle whose executable is a universal Mach-O (arm64
# and x86_64; cmake/macos.cmake). The module calls no C runtime, so nothing
# is linked: the host operations stay undefined, looked up in the host when
# Max loads the bundle. Built and checked here, and each slice run in our
# emulated host through a test loader in place of dyld (tests/max/macos.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/macos.cmake)
set(ZYGOMIX_BUNDLE_ID "org.zygomix.zygomix" CACHE STRING "CFBundleIdentifier of zygomix.mxo")
set(ZYGOMIX_COPYRIGHT "Copyright (c) 2026, the zygomix developers. BSD 3-Clause License.")

get_target_property(core_sources zygomix_core SOURCES)
get_target_property(module_sources zygomix_module SOURCES)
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

set(work ${CMAKE_CURRENT_BINARY_DIR}/macos)
zygomix_macos_universal(OUTPUT ${work}/zygomix
  SOURCES ${core_sources} ${module_sources}
  DEPENDS ${headers}
  FLAGS -DZYGOMIX_HOST64
  LINK -exported_symbol _ext_main ${undefined})

set(bundle ${PROJECT_BINARY_DIR}/zygomix.mxo)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Info.plist.in ${work}/Info.plist @ONLY)
file(WRITE ${work}/PkgInfo "iLaX????")
add_custom_command(OUTPUT ${bundle}/Contents/MacOS/zygomix
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/MacOS
  COMMAND ${CMAKE_COMMAND} -E copy ${work}/zygomix ${bundle}/Contents/MacOS/zygomix
  COMMAND ${CMAKE_COMMAND} -E copy ${work}/Info.plist ${work}/PkgInfo ${bundle}/Contents
  DEPENDS ${work}/zygomix ${work}/Info.plist ${work}/PkgInfo
  COMMENT "zygomix.mxo"
  VERBATIM)
add_custom_target(zygomix_mxo ALL DEPENDS ${bundle}/Contents/MacOS/zygomix)
set(ZYGOMIX_MXO ${bundle})

# zygomix_pd_hosts(OUT NAME...): the Pd hosts NAME... name, in their order.
# A NAME with the version * (pd-*, pd64-*-arm64, pd-*-macos-x86_64) stands
# for that name with each version of tests/pd/debian-pds that Debian serves
# for its architecture (arm64, armhf, win64 or win32 after the version, else
# amd64), pd64-* only for versions 0.54 and later (Pd64 comes with 0.54);
# libpd-* for libpd-VERSION with each version whose line names libpd; any
# other NAME is itself. Included by pd/CMakeLists.txt.
set(ZYGOMIX_DEBIAN_PDS ${CMAKE_CURRENT_LIST_DIR}/debian-pds)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZYGOMIX_DEBIAN_PDS})

function(zygomix_pd_hosts out)
  file(STRINGS ${ZYGOMIX_DEBIAN_PDS} lines REGEX "^[^#]")
  set(hosts "")
  foreach(name ${ARGN})
    if(NOT name MATCHES "^(pd|pd64|libpd)-\\*(-.*)?$")
      list(APPEND hosts ${name})
      continue()
    endif()
    set(program ${CMAKE_MATCH_1})
    set(rest "${CMAKE_MATCH_2}")
    set(arch amd64)
    if(program STREQUAL libpd)
      set(arch libpd)
    elseif(rest MATCHES "^-(arm64|armhf|win64|win32)(-|$)")
      set(arch ${CMAKE_MATCH_1})
    endif()
    foreach(line ${lines})
      string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
      list(POP_FRONT fields version suite)
      if(NOT arch IN_LIST fields)
        continue()
      endif()
      if(program STREQUAL pd64 AND version VERSION_LESS 0.54)
        message(STATUS "${program}-*${rest}: no Pd ${version} (Pd64 comes with 0.54)")
        continue()
      endif()
      list(APPEND hosts ${program}-${version}${rest})
    endforeach()
  endforeach()
  set(${out} ${hosts} PARENT_SCOPE)
endfunction()

# zygomix_debian_pd_suite(OUT VERSION ARCH): the suite of the line of
# tests/pd/debian-pds for VERSION that names ARCH (or libpd), else empty.
function(zygomix_debian_pd_suite out want arch)
  file(STRINGS ${ZYGOMIX_DEBIAN_PDS} lines REGEX "^[^#]")
  set(${out} "" PARENT_SCOPE)
  foreach(line ${lines})
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(POP_FRONT fields version suite)
    if(version STREQUAL want AND arch IN_LIST fields)
      set(${out} ${suite} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

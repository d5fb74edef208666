# macOS: zygomix.d_fat for single-precision Pd and zygomix.darwin-fat-64.so
# for double (the name Pd 0.54 and later try in double precision, which no
# single Pd tries), each a universal Mach-O bundle (arm64 and x86_64;
# cmake/macos.cmake), linked as Pd's own externals are: Pd's functions stay
# undefined, looked up in Pd when it loads the file. Before each link, the
# objects must leave nothing else undefined. Built and checked here; nothing
# here can run it.
include(${PROJECT_SOURCE_DIR}/cmake/macos.cmake)
find_program(ZYGOMIX_LLVM_NM NAMES llvm-nm llvm-nm-14 REQUIRED)
find_program(ZYGOMIX_LLVM_OBJDUMP NAMES llvm-objdump llvm-objdump-14 REQUIRED)

# m_pd.h includes <stdio.h> for FILE, which it names only through pointers;
# with no Apple SDK an incomplete type stands in.
set(work ${CMAKE_CURRENT_BINARY_DIR}/macos)
file(CONFIGURE OUTPUT ${work}/include/stdio.h CONTENT "typedef struct __sFILE FILE;\n")

get_target_property(core_sources zygomix_core SOURCES)
file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/core/*.h)
set(ZYGOMIX_PD_MACOS_NAME_32 zygomix.d_fat)
set(ZYGOMIX_PD_MACOS_NAME_64 zygomix.darwin-fat-64.so)
set(externals "")
foreach(floatsize 32 64)
  set(external ${work}/${ZYGOMIX_PD_MACOS_NAME_${floatsize}})
  zygomix_macos_universal(OUTPUT ${external} WORK ${work}/float${floatsize}
    SOURCES pd/zygomix_pd.cpp ${core_sources}
    DEPENDS ${headers} ${PD_INCLUDE_DIR}/m_pd.h ${CMAKE_CURRENT_SOURCE_DIR}/pd.def
    FLAGS -I${work}/include -I${PD_INCLUDE_DIR} -DPD_FLOATSIZE=${floatsize} -fvisibility=hidden
          -Wno-sign-conversion
    LINK -undefined dynamic_lookup -exported_symbol _zygomix_setup
    CHECK ${PROJECT_SOURCE_DIR}/tools/check-undefined --prefix _ ${ZYGOMIX_LLVM_NM}
          ${CMAKE_CURRENT_SOURCE_DIR}/pd.def)
  list(APPEND externals ${external})
endforeach()

# Into the package folder beside the other platforms' files, unstripped:
# stripping would break the signatures.
add_custom_target(zygomix_pd_package ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZYGOMIX_PD_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${externals} ${ZYGOMIX_PD_DOCS} ${ZYGOMIX_PD_PACKAGE}
  DEPENDS ${externals}
  VERBATIM)

include(${PROJECT_SOURCE_DIR}/tests/pd/macos.cmake)

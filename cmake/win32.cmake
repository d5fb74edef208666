# The 32-bit Windows build: the module as zygomix.mxe, our emulated host as
# MaxAPI.dll, and zygomix-run.exe, which loads the one against the other.

# The module assumes no more than the 4-byte stack alignment of 32-bit Windows
# callers, and does its floating point in SSE2: no x87 excess precision.
set(ZYGOMIX_WIN32_MODULE_FLAGS -msse2 -mfpmath=sse -mincoming-stack-boundary=2)
target_compile_options(zygomix_core PRIVATE ${ZYGOMIX_WIN32_MODULE_FLAGS})
target_compile_options(zygomix_module PRIVATE ${ZYGOMIX_WIN32_MODULE_FLAGS})

# The import library for the host's operations, made from our own list of them.
set(ZYGOMIX_HOST_IMPORTS ${CMAKE_CURRENT_BINARY_DIR}/libmaxapi-imports.a)
add_custom_command(OUTPUT ${ZYGOMIX_HOST_IMPORTS}
  COMMAND ${CMAKE_DLLTOOL} --input-def ${PROJECT_SOURCE_DIR}/host/maxapi.def
          --dllname MaxAPI.dll --output-lib ${ZYGOMIX_HOST_IMPORTS}
  DEPENDS ${PROJECT_SOURCE_DIR}/host/maxapi.def
  COMMENT "Import library for MaxAPI.dll")
add_custom_target(host_imports DEPENDS ${ZYGOMIX_HOST_IMPORTS})

# zygomix.mxe: exports main alone; the language runtime is linked in.
add_library(zygomix_mxe SHARED zygomix/zygomix.def)
set_target_properties(zygomix_mxe PROPERTIES
  OUTPUT_NAME zygomix PREFIX "" SUFFIX ".mxe" LINKER_LANGUAGE CXX)
target_link_libraries(zygomix_mxe PRIVATE zygomix_module ${ZYGOMIX_HOST_IMPORTS})
target_link_options(zygomix_mxe PRIVATE -static -s -Wl,--no-insert-timestamp)
add_dependencies(zygomix_mxe host_imports)

# MaxAPI.dll: our emulated host. It exports the names of host/maxapi.def,
# and the emu:: interface for the runner.
add_library(maxapi SHARED emulator/emulator.cpp host/maxapi.def)
set_target_properties(maxapi PROPERTIES OUTPUT_NAME MaxAPI PREFIX "")
target_include_directories(maxapi PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(maxapi PRIVATE EMU_BUILDING_DLL INTERFACE EMU_USING_DLL)
target_link_options(maxapi PRIVATE -static)

add_executable(zygomix-run runner/win32_main.cpp runner/script.cpp runner/command.cpp)
target_link_libraries(zygomix-run PRIVATE maxapi)
target_compile_definitions(zygomix-run PRIVATE ZYGOMIX_VERSION="${PROJECT_VERSION}")
target_link_options(zygomix-run PRIVATE -static)

if(ZYGOMIX_TESTS)
  enable_testing()
  include(${PROJECT_SOURCE_DIR}/tests/win32/tests.cmake)
endif()

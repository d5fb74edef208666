# cmake -DSOURCE_DIR=DIR -DPACKAGE=DIR -DEXTERNAL=PATH -DVERSION=V -P package.cmake
# Lays out the Max Package folder PACKAGE: EXTERNAL (a .mxe, .mxe64 or .mxo)
# into externals/, replacing only its own kind, and the files every build
# shares: help, reference page, package-info.json, icon, README and LICENSE. The
# reference page and package-info.json get the project's version V.
cmake_minimum_required(VERSION 3.25)
if(NOT VERSION)
  message(FATAL_ERROR "package.cmake: no VERSION")
endif()
if(NOT EXISTS ${SOURCE_DIR}/LICENSE)
  message(FATAL_ERROR "${SOURCE_DIR}/LICENSE is missing: the package ships the license")
endif()

# Nothing else at the top: files of an older layout go.
set(layout externals help docs package-info.json icon.png README.md LICENSE)
file(GLOB present RELATIVE ${PACKAGE} ${PACKAGE}/*)
foreach(entry IN LISTS present)
  if(NOT entry IN_LIST layout)
    file(REMOVE_RECURSE ${PACKAGE}/${entry})
  endif()
endforeach()

get_filename_component(name ${EXTERNAL} NAME)
file(REMOVE_RECURSE ${PACKAGE}/externals/${name})
file(MAKE_DIRECTORY ${PACKAGE}/externals ${PACKAGE}/help ${PACKAGE}/docs/refpages)
file(COPY ${EXTERNAL} DESTINATION ${PACKAGE}/externals)

# Copied whatever the time stamps say.
foreach(pair
    max/zygomix.maxhelp=help/zygomix.maxhelp
    max/icon.png=icon.png
    max/README.md=README.md
    LICENSE=LICENSE)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(COPY_FILE ${SOURCE_DIR}/${from} ${PACKAGE}/${to} ONLY_IF_DIFFERENT)
endforeach()
set(ZYGOMIX_VERSION ${VERSION})
configure_file(${SOURCE_DIR}/max/zygomix.maxref.xml ${PACKAGE}/docs/refpages/zygomix.maxref.xml @ONLY)
configure_file(${SOURCE_DIR}/max/package-info.json ${PACKAGE}/package-info.json @ONLY)

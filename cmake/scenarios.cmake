# zygomix_add_script_tests(HOST <host> CAN <capability...> COMMAND <command...>
#                          [ENVIRONMENT <VAR=value...>] [FIXTURES_REQUIRED <fixture...>])
#
# Adds a test <host>.<name> for every scenario script, tests/scenarios/*.txt
# and examples/*.txt, whose needs the host's capabilities meet, running
#   tests/check-script <command...> SCRIPT
# <command...> SCRIPT must print what the native runner prints: events on
# stdout, the runner's own errors on stderr, exit status 0 or 2. A script
# that needs more than every host can do says so in a header line
#   # needs: CAPABILITY[,CAPABILITY...] -- REASON
# A line "# section: TITLE" starts a section, played on its own from a fresh
# module (tests/check-script). The tests carry the label <host>.
get_filename_component(ZYGOMIX_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(ZYGOMIX_SCENARIO_GLOBS
  ${ZYGOMIX_SOURCE_ROOT}/tests/scenarios/*.txt
  ${ZYGOMIX_SOURCE_ROOT}/examples/*.txt)
set(ZYGOMIX_CHECK_SCRIPT ${ZYGOMIX_SOURCE_ROOT}/tests/check-script)

# What a host can do, named as the scenarios' needs name it:
#   max-messages   Max's atoms and statements: int and float messages, free
#   runner-errors  the script runner's own errors stop the run (exit status 2)
#   assistance     the host asks the object for inlet and outlet texts
#   deep-chains    a message may come back into the object without a depth limit
#   exact-int32    every 32-bit integer passes exactly, not only up to 2^24
#   values64       the host's integer holds 64-bit values
#   pd-messages    Pd's atoms: float messages and float arguments
set(ZYGOMIX_CAPABILITIES max-messages runner-errors assistance deep-chains
  exact-int32 values64 pd-messages)
# The emulated Max host of this build, at its widths.
set(ZYGOMIX_MAX_CAN max-messages runner-errors assistance deep-chains exact-int32)
if(ZYGOMIX_HOST64)
  list(APPEND ZYGOMIX_MAX_CAN values64)
endif()

# zygomix_scenarios_for(<out-var> <capability...>): the scenario scripts
# whose needs those capabilities meet.
function(zygomix_scenarios_for out)
  set(can ${ARGN})
  file(GLOB scripts CONFIGURE_DEPENDS ${ZYGOMIX_SCENARIO_GLOBS})
  set(names "")
  set(met_by "")
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    if(name IN_LIST names)
      message(FATAL_ERROR "two scenario scripts are named ${name}")
    endif()
    list(APPEND names ${name})
    # A changed header changes the tests.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    file(STRINGS ${script} headers REGEX "^# (needs|not-in):")
    set(met TRUE)
    foreach(header ${headers})
      if(NOT header MATCHES "^# needs: *([^ ]+) +-- +[^ ]")
        message(FATAL_ERROR "${script}: write the header as # needs: CAPABILITY[,CAPABILITY...] -- REASON")
      endif()
      string(REPLACE "," ";" needs ${CMAKE_MATCH_1})
      foreach(need ${needs})
        if(NOT need IN_LIST ZYGOMIX_CAPABILITIES)
          message(FATAL_ERROR "${script}: no capability is named ${need}")
        endif()
        if(NOT need IN_LIST can)
          set(met FALSE)
        endif()
      endforeach()
    endforeach()
    if(met)
      list(APPEND met_by ${script})
    endif()
  endforeach()
  set(${out} ${met_by} PARENT_SCOPE)
endfunction()

function(zygomix_add_script_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "HOST" "CAN;COMMAND;ENVIRONMENT;FIXTURES_REQUIRED")
  if(NOT arg_HOST OR NOT arg_CAN OR NOT arg_COMMAND OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zygomix_add_script_tests(HOST <host> CAN <capability...> COMMAND <command...> ...)")
  endif()
  foreach(can ${arg_CAN})
    if(NOT can IN_LIST ZYGOMIX_CAPABILITIES)
      message(FATAL_ERROR "${arg_HOST}: no capability is named ${can}")
    endif()
  endforeach()
  zygomix_scenarios_for(scripts ${arg_CAN})
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    set(test ${arg_HOST}.${name})
    add_test(NAME ${test} COMMAND ${ZYGOMIX_CHECK_SCRIPT} ${arg_COMMAND} ${script})
    set_tests_properties(${test} PROPERTIES LABELS ${arg_HOST})
    if(arg_ENVIRONMENT)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    if(arg_FIXTURES_REQUIRED)
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${arg_FIXTURES_REQUIRED}")
    endif()
  endforeach()
endfunction()

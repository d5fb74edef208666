# zygomix_add_script_tests(HOST <host> COMMAND <command...>
#                          [ENVIRONMENT <VAR=value...>] [FIXTURES_REQUIRED <fixture...>])
#
# Adds a test <host>.<name> for every scenario script, tests/scenarios/*.txt
# and examples/*.txt, that does not exclude the host, running
#   tests/check-script <command...> SCRIPT
# <command...> SCRIPT must print what the native runner prints: events on
# stdout, the runner's own errors on stderr, exit status 0 or 2. A script
# excludes hosts with a header line
#   # not-in: HOST[,HOST...] -- REASON
# where a HOST may end in * (max-* is every host whose name begins max-).
# The tests carry the label <host>.
get_filename_component(ZYGOMIX_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(ZYGOMIX_SCENARIO_GLOBS
  ${ZYGOMIX_SOURCE_ROOT}/tests/scenarios/*.txt
  ${ZYGOMIX_SOURCE_ROOT}/examples/*.txt)
set(ZYGOMIX_CHECK_SCRIPT ${ZYGOMIX_SOURCE_ROOT}/tests/check-script)

function(zygomix_add_script_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "HOST" "COMMAND;ENVIRONMENT;FIXTURES_REQUIRED")
  if(NOT arg_HOST OR NOT arg_COMMAND OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zygomix_add_script_tests(HOST <host> COMMAND <command...> ...)")
  endif()
  file(GLOB scripts CONFIGURE_DEPENDS ${ZYGOMIX_SCENARIO_GLOBS})
  set(names "")
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    if(name IN_LIST names)
      message(FATAL_ERROR "two scenario scripts are named ${name}")
    endif()
    list(APPEND names ${name})
    # A changed header changes the tests.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    file(STRINGS ${script} headers REGEX "^# not-in:")
    set(excluded FALSE)
    foreach(header ${headers})
      if(NOT header MATCHES "^# not-in: *([^ ]+) +-- +[^ ]")
        message(FATAL_ERROR "${script}: write the header as # not-in: HOST[,HOST...] -- REASON")
      endif()
      string(REPLACE "," ";" hosts ${CMAKE_MATCH_1})
      foreach(host ${hosts})
        string(REPLACE "*" ".*" pattern ${host})
        if(arg_HOST MATCHES "^${pattern}$")
          set(excluded TRUE)
        endif()
      endforeach()
    endforeach()
    if(excluded)
      continue()
    endif()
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

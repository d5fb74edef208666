# Scenario scripts, played on every host that can play them.
#
#   zygomix_add_script_tests(HOST <host> COMMAND <command...>
#                            [ENVIRONMENT <VAR=value...>] [FIXTURES_REQUIRED <fixture...>])
#
# adds a test <host>.<group>.<name> for every script, running
# tests/check-script <command...> SCRIPT. A script that a host cannot play says
# so in a line of its own: # not-in: HOST[,HOST...] -- REASON
file(GLOB ZYGOMIX_SCENARIOS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/scripts/*.txt
  ${PROJECT_SOURCE_DIR}/examples/*.txt)

function(zygomix_add_script_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "HOST" "COMMAND;ENVIRONMENT;FIXTURES_REQUIRED")
  foreach(script IN LISTS ZYGOMIX_SCENARIOS)
    file(STRINGS ${script} excluded REGEX "^# not-in: ")
    string(REGEX REPLACE "^# not-in: ([^ ]*).*" "\\1" excluded "${excluded}")
    string(REPLACE "," ";" excluded "${excluded}")
    if(arg_HOST IN_LIST excluded)
      continue()
    endif()
    get_filename_component(name ${script} NAME_WE)
    get_filename_component(group ${script} DIRECTORY)
    get_filename_component(group ${group} NAME)
    set(test ${arg_HOST}.${group}.${name})
    add_test(NAME ${test}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/check-script ${arg_COMMAND} ${script})
    if(arg_ENVIRONMENT)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    if(arg_FIXTURES_REQUIRED)
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${arg_FIXTURES_REQUIRED}")
    endif()
  endforeach()
endfunction()

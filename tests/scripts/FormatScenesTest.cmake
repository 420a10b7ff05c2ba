# The scene formatter joins short lists and objects and changes nothing else: a copy of
# format-scenes/input.json formatted must equal format-scenes/expected.json byte for byte, and
# the expected form must pass the check that the input fails.
set(here ${CMAKE_CURRENT_LIST_DIR}/format-scenes)
set(copy ${WORK}/format-scenes-input.json)
configure_file(${here}/input.json ${copy} COPYONLY)
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${copy} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "format-scenes failed on ${copy}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${copy} ${here}/expected.json
  RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "format-scenes gave ${copy}, not ${here}/expected.json")
endif()
execute_process(COMMAND ${PYTHON} ${SCRIPT} --check ${here}/expected.json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the formatted form fails the check")
endif()
execute_process(COMMAND ${PYTHON} ${SCRIPT} --check ${here}/input.json RESULT_VARIABLE rc
  ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passes a file with short lists spread over lines")
endif()

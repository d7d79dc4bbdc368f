# Runs the layer check on one fixture tree and compares what it says with what is expected:
#   cmake -DCHECKER=<CheckLayers.cmake> -DGRAPH=<graph.cmake> -DTREE=<fixture>/src
#         -DFAULTS=<count, 0 for a clean tree> [-DSAYS=<text the report must hold>] -P ExpectLayerCheck.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${TREE} -DLAYERS=${GRAPH} -P ${CHECKER}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")  # CMake wraps long messages
if(FAULTS EQUAL 0)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "a clean tree was refused:\n${out}${err}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with ${FAULTS} forbidden include(s)")
endif()
if(NOT said MATCHES "([0-9]+) include\\(s\\) break the engine's layers" OR NOT CMAKE_MATCH_1 EQUAL FAULTS)
  message(FATAL_ERROR "expected ${FAULTS} fault(s), the check said:\n${out}${err}")
endif()
if(DEFINED SAYS)
  string(REGEX REPLACE "[ \t\r\n]+" " " says "${SAYS}")
  string(FIND "${said}" "${says}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report does not say \"${SAYS}\":\n${out}${err}")
  endif()
endif()

# Runs a level of headless autoplay with the dynamic loader's file log and fails when any of the
# libraries the game opens on first use (SONAMES, comma-separated) was loaded.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files SDL_AUDIODRIVER=dummy
          ${QUIVER} --headless --autoplay --levels 1 --seed 7
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the headless run failed (${rc}):\n${err}")
endif()
if(NOT err MATCHES "file=libc\\.so")
  message(FATAL_ERROR "the loader's file log is missing; nothing was checked")
endif()
string(REPLACE "," ";" sonames "${SONAMES}")
foreach(so ${sonames})
  string(FIND "${err}" "file=${so}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a headless run loaded ${so}")
  endif()
endforeach()
message(STATUS "none of ${SONAMES} loaded")

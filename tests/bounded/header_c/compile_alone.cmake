# Compiles SOURCE (which includes the public header from INCLUDE alone) with COMPILER in LANGUAGE
# (c or c++) at the language level LEVEL (-std=..., or -ansi) with -Werror and the warnings of
# WARNINGS (a ;-list), unoptimised, optimised, and optimised with the inline path turned off. A
# compiler that is not installed skips the test.
if(NOT EXISTS "${COMPILER}")
  message("skipped: ${NAME} is not installed")
  return()
endif()
foreach(variant IN ITEMS "-O0" "-O2" "-O2;-DBOUNDED_NO_INLINE")
  set(command ${COMPILER} -x ${LANGUAGE} ${LEVEL} ${WARNINGS} -Werror ${variant} -I${INCLUDE} -c ${SOURCE}
    -o /dev/null)
  execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN command " " shown)
    message(FATAL_ERROR "${shown}\n${output}")
  endif()
endforeach()

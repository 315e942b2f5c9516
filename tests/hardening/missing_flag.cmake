# Configures the runtime on its own (RUNTIME_SOURCE) in WORK with compilers that lack one
# hardening flag (REFUSED): the configure step must name it and go on, and the compile commands
# must carry the other flags and not that one.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Each wrapper fails as a compiler does on an option it does not know, and runs the real
# compiler otherwise.
foreach(lang IN ITEMS C CXX)
  set(wrapper "${WORK}/refusing-${lang}")
  file(WRITE "${wrapper}" "#!/bin/sh
for arg; do
  if [ \"$arg\" = '${REFUSED}' ]; then echo \"error: unrecognized command-line option '$arg'\" >&2; exit 1; fi
done
exec '${${lang}_COMPILER}' \"$@\"
")
  file(CHMOD "${wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${RUNTIME_SOURCE}" -B "${WORK}/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_COMPILER=${WORK}/refusing-C" "-DCMAKE_CXX_COMPILER=${WORK}/refusing-CXX"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}${err}")
endif()
foreach(lang IN ITEMS C CXX)
  string(REGEX REPLACE "[ \n]+" " " log "${err}")
  string(FIND "${log}" "the ${lang} compiler (${WORK}/refusing-${lang}) lacks ${REFUSED}; building without it" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${lang} report of the missing ${REFUSED}:\n${err}")
  endif()
endforeach()

file(READ "${WORK}/build/compile_commands.json" commands)
string(FIND "${commands}" " ${REFUSED} " refused_at)
string(REGEX MATCHALL "\"command\": \"[^\"]*\"" all "${commands}")
string(REGEX MATCHALL "\"command\": \"[^\"]* -fstack-protector-strong [^\"]*\"" protected "${commands}")
list(LENGTH all total)
list(LENGTH protected kept)
if(NOT refused_at EQUAL -1 OR total EQUAL 0 OR NOT kept EQUAL total)
  message(FATAL_ERROR "${kept} of ${total} compile commands keep -fstack-protector-strong; ${REFUSED} at ${refused_at}")
endif()
file(READ "${WORK}/build/build.ninja" ninja)
# GCC's driver is given -Wl,-z,now, clang's -Xlinker -z -Xlinker now.
if(NOT ninja MATCHES "-Wl,-z,now|-Xlinker -z -Xlinker now")
  message(FATAL_ERROR "the libraries are no longer linked with -z now")
endif()
message(STATUS "without ${REFUSED}: reported, and the other flags kept in ${total} compile commands")

# Installs camtool, the plug-in and the platform stand-ins into a prefix,
# moves the tree elsewhere and runs camtool sample and inspect from there,
# with no LD_LIBRARY_PATH and no --plugin: the run paths and the default
# plug-in path are relative to the files themselves.
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " text "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${text}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK}/installed" --component camtool)
file(RENAME "${WORK}/installed" "${WORK}/moved")
set(tree "${WORK}/moved")
foreach(file IN ITEMS bin/camtool ${LIBDIR}/cam.VXN.r264kvn.so ${LIBDIR}/libhilog.so ${LIBDIR}/libffrt.so
                      ${MANDIR}/man1/camtool.1 share/bash-completion/completions/camtool
                      share/doc/camtool/camtool-json.md)
  if(NOT EXISTS "${tree}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The build tree is still there, so a run path into it would work too: check what is recorded.
foreach(pair IN ITEMS "bin/camtool=\\$ORIGIN/../${LIBDIR}" "${LIBDIR}/cam.VXN.r264kvn.so=\\$ORIGIN")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 file)
  list(GET pair 1 expected)
  run(readelf -d "${tree}/${file}")
  if(NOT out MATCHES "\\(RUNPATH\\)[^\n]*\\[${expected}\\]")
    message(FATAL_ERROR "${file}: run path is not ${expected}:\n${out}")
  endif()
endforeach()

unset(ENV{LD_LIBRARY_PATH})
run(${emulator} "${tree}/bin/camtool" sample "${WORK}/sample.bin")
run(${emulator} "${tree}/bin/camtool" inspect --json "${WORK}/sample.bin")
string(JSON plugin GET "${out}" plugin)
string(JSON verdict GET "${out}" checksum verdict)
if(NOT plugin STREQUAL "${tree}/${LIBDIR}/cam.VXN.r264kvn.so" OR NOT verdict STREQUAL "pass")
  message(FATAL_ERROR "inspect from the moved tree used ${plugin} and found ${verdict}:\n${out}")
endif()

# With its plug-in gone, the installed camtool says how to name one.
file(REMOVE "${tree}/${LIBDIR}/cam.VXN.r264kvn.so")
execute_process(COMMAND ${emulator} "${tree}/bin/camtool" inspect "${WORK}/sample.bin"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 3 OR NOT err MATCHES "${tree}/${LIBDIR}/cam\\.VXN\\.r264kvn\\.so" OR NOT err MATCHES "--plugin PATH")
  message(FATAL_ERROR "inspect without the installed plug-in (${rc}):\n${out}${err}")
endif()

# Installs the runtime from the build tree into PREFIX, then configures, builds and runs the
# consumer project against the installed package. Cross builds pass their toolchain file and
# run the consumer under the toolchain's emulator through CTest.
foreach(dir IN ITEMS "${PREFIX}" "${WORK}")
  file(REMOVE_RECURSE "${dir}")
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " text "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${text}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" --component bounded)

set(configure -S "${SOURCE}" -B "${WORK}" -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${PREFIX}")
if(TOOLCHAIN)
  # A cross toolchain confines package searches to its sysroot: name the package folder.
  list(APPEND configure "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DBounded_DIR=${PREFIX}/${LIBDIR}/cmake/Bounded")
endif()
if(C_FLAGS)
  list(APPEND configure "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${C_FLAGS}")
endif()
run(${CMAKE_COMMAND} ${configure})
run(${CMAKE_COMMAND} --build "${WORK}")
run(${CMAKE_CTEST_COMMAND} --test-dir "${WORK}" --output-on-failure)

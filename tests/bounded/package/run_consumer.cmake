# Installs the runtime into PREFIX, then builds and runs the consumer program against it: with
# find_package (shared and static library) and with pkg-config on the compiler's command line.
# With RUNTIME_SOURCE the runtime is first configured and built on its own, and the product
# (PRODUCT_SOURCE) is configured without tests and tools and as another project's subproject,
# all refusing the test packages.
# Cross builds pass their toolchain file and run the programs under EMULATOR.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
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

set(toolchain_args "")
if(TOOLCHAIN)
  set(toolchain_args "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
endif()

if(RUNTIME_SOURCE)
  set(refuse "-DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=${NO_TEST_PACKAGES}")
  run(${CMAKE_COMMAND} -S "${PRODUCT_SOURCE}" -B "${WORK}/product" -G "${GENERATOR}" ${toolchain_args} ${refuse}
    -DCAM_BUILD_TESTS=OFF -DCAM_BUILD_TOOLS=OFF)
  run(${CMAKE_COMMAND} -S "${SOURCE}/../superproject" -B "${WORK}/superproject" -G "${GENERATOR}" ${toolchain_args}
    ${refuse} "-DPRODUCT_SOURCE=${PRODUCT_SOURCE}")
  set(BUILD_DIR "${WORK}/runtime")
  run(${CMAKE_COMMAND} -S "${RUNTIME_SOURCE}" -B "${BUILD_DIR}" -G "${GENERATOR}" ${toolchain_args} ${refuse}
    -DCMAKE_BUILD_TYPE=Release -DCAM_WERROR=ON)
  run(${CMAKE_COMMAND} --build "${BUILD_DIR}")
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")
else()
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" --component bounded)
endif()

set(configure -S "${SOURCE}" -B "${WORK}/cmake" -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${PREFIX}" ${toolchain_args})
if(TOOLCHAIN)
  # A cross toolchain confines package searches to its sysroot: name the package folder.
  list(APPEND configure "-DBounded_DIR=${PREFIX}/${LIBDIR}/cmake/Bounded")
endif()
if(C_FLAGS)
  list(APPEND configure "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${C_FLAGS}")
endif()
run(${CMAKE_COMMAND} ${configure})
run(${CMAKE_COMMAND} --build "${WORK}/cmake")
run(${CMAKE_CTEST_COMMAND} --test-dir "${WORK}/cmake" --output-on-failure)

# pkg-config, as a makefile would use it.
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
foreach(query IN ITEMS modversion "variable=libdir" cflags libs)
  execute_process(COMMAND pkg-config --${query} bounded OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "[^a-z]" "_" query "${query}")
  separate_arguments(pc_${query} UNIX_COMMAND "${out}")
endforeach()
separate_arguments(flags UNIX_COMMAND "${C_FLAGS}")
# A compiler that builds for several targets is told the build's own.
if(C_COMPILER_TARGET)
  list(PREPEND flags "--target=${C_COMPILER_TARGET}")
endif()
set(program "${WORK}/consumer_pkg_config")
run(${C_COMPILER} ${flags} -Wall -Wextra -Werror "-DBOUNDED_PACKAGE_VERSION=\"${pc_modversion}\"" ${pc_cflags}
  "${SOURCE}/main.c" -o "${program}" ${pc_libs} "-Wl,-rpath,${pc_variable_libdir}")
run(${EMULATOR} "${program}")

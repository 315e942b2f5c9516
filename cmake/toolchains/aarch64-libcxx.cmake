# The device's pairing: clang++ for 64-bit Arm Linux with LLVM's C++ library.
# The arm64 libc++ packages are unpacked into build/device-sysroot by
# tools/setup.sh, not installed: their files clash with the host's libc++ and
# they would bring the arm64 C library, whose loader differs from the cross
# toolchain's. C headers, start files and the C library come from the GCC cross
# toolchain; tests run under user-mode emulation with the unpacked libraries on
# the loader path.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)

get_filename_component(CAM_DEVICE_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../../build/device-sysroot" ABSOLUTE)
set(CAM_DEVICE_LIBDIR "${CAM_DEVICE_SYSROOT}/usr/lib/aarch64-linux-gnu")
if(NOT EXISTS "${CAM_DEVICE_SYSROOT}/usr/lib/llvm-14/include/c++/v1/__config")
  message(FATAL_ERROR "no arm64 libc++ in ${CAM_DEVICE_SYSROOT}: run tools/setup.sh as root")
endif()

set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${CAM_DEVICE_SYSROOT}/usr/lib/llvm-14/include/c++/v1")
# CMake repeats the compile flags on link lines, where -nostdinc++ has nothing to do.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-stdlib=libc++ -L${CAM_DEVICE_LIBDIR} -Wl,--as-needed -Wno-unused-command-line-argument")
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=${CAM_DEVICE_LIBDIR})

# The device: 64-bit Arm with musl and LLVM's libc++ built for it. The toolchain is the one
# tools/setup.sh builds (tools/device-toolchain.sh, outside the clone): its wrapper compilers
# carry the target, the sysroot and the C++ library, so every compile and link here, and any
# program a test starts that runs the compiler itself, builds for the device. Programs run
# under user-mode emulation with the sysroot as the root of their files: musl's loader and
# libc++.so.1 are found there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../../tools/device-toolchain.sh" dir
  OUTPUT_VARIABLE CAM_DEVICE_TOOLCHAIN OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS "${CAM_DEVICE_TOOLCHAIN}/stamp")
  message(FATAL_ERROR "no device toolchain at ${CAM_DEVICE_TOOLCHAIN}: run tools/setup.sh")
endif()
set(CAM_DEVICE_SYSROOT "${CAM_DEVICE_TOOLCHAIN}/sysroot")

set(CMAKE_C_COMPILER "${CAM_DEVICE_TOOLCHAIN}/bin/aarch64-linux-musl-clang")
set(CMAKE_CXX_COMPILER "${CAM_DEVICE_TOOLCHAIN}/bin/aarch64-linux-musl-clang++")
set(CMAKE_AR /usr/bin/aarch64-linux-gnu-ar)
set(CMAKE_RANLIB /usr/bin/aarch64-linux-gnu-ranlib)

set(CMAKE_FIND_ROOT_PATH "${CAM_DEVICE_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${CAM_DEVICE_SYSROOT}")

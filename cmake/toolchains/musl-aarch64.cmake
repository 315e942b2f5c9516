# The runtime alone on musl for 64-bit Arm; static programs run under user-mode emulation.
set(CAM_MUSL_ARCH aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

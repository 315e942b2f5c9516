# The runtime alone on musl, natively.
set(CAM_MUSL_ARCH x86_64)
set(CMAKE_C_COMPILER x86_64-linux-gnu-gcc)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)

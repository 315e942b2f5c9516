# The runtime alone on musl (the CAM_RUNTIME_ALONE builds), for the architecture
# CAM_MUSL_ARCH (set by the file that includes this one). C is compiled and every
# program linked, statically, by GCC with musl's specs file, which also links the
# shared runtime against musl's libc.so; the runtime's C++ sources are compiled by
# clang against musl's headers and the header-only parts of libc++. The runtime
# needs no C++ library at run time, so none is linked: a C link fails if it did.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CAM_MUSL_ARCH})
set(musl_triple ${CAM_MUSL_ARCH}-linux-musl)

set(CMAKE_C_FLAGS_INIT "-specs=/usr/lib/${musl_triple}/musl-gcc.specs")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${musl_triple})
execute_process(COMMAND clang++ -print-resource-dir OUTPUT_VARIABLE clang_resource OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem /usr/lib/llvm-14/include/c++/v1 -isystem /usr/include/${musl_triple} \
-isystem ${clang_resource}/include -D_LIBCPP_HAS_MUSL_LIBC")
# C++ is never linked here, so the compiler checks build libraries only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

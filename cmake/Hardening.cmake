# Hardening of the product's binaries (the plug-in, the runtime shared and static, camtool and
# the platform stand-ins): stack canaries, probed stack growth, fortified C library calls,
# control-flow protection, read-only relocations bound at load and a non-executable stack.
# cam_harden(TARGET...) applies them; tests, benchmarks and fuzz targets are not product and keep
# the compiler's defaults. A flag the compiler or linker lacks is named at configure time and left
# out; the others still apply.
include_guard(GLOBAL)
include(CheckCompilerFlag)
include(CheckLinkerFlag)
include(CheckCSourceCompiles)

option(CAM_HARDENING "Build the product with stack protection, fortified C library calls, control-flow protection and full RELRO" ON)

set(CAM_HARDENING_COMPILE_OPTIONS "")
set(CAM_HARDENING_LINK_OPTIONS "")
# The compile flags each language's compiler took, for the tests.
set(CAM_HARDENING_FLAGS_C "")
set(CAM_HARDENING_FLAGS_CXX "")
# What is applied, for the configure log.
set(CAM_HARDENING_SUMMARY "")

# Adds FLAG for each language whose compiler accepts it; a language that lacks it is reported.
function(cam_hardening_compile_flag flag)
  string(MAKE_C_IDENTIFIER "CAM_HAS${flag}" id)
  set(CMAKE_REQUIRED_QUIET ON)
  # A compiler that merely warns about a flag it cannot use (clang: "argument unused") lacks it.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  foreach(lang IN ITEMS C CXX)
    check_compiler_flag(${lang} ${flag} ${id}_${lang})
    if(${id}_${lang})
      list(APPEND CAM_HARDENING_COMPILE_OPTIONS "$<$<COMPILE_LANGUAGE:${lang}>:${flag}>")
      list(APPEND CAM_HARDENING_SUMMARY "${flag}(${lang})")
      list(APPEND CAM_HARDENING_FLAGS_${lang} ${flag})
    else()
      message(WARNING "hardening: the ${lang} compiler (${CMAKE_${lang}_COMPILER}) lacks ${flag}; building without it")
    endif()
  endforeach()
  set(CAM_HARDENING_COMPILE_OPTIONS "${CAM_HARDENING_COMPILE_OPTIONS}" PARENT_SCOPE)
  set(CAM_HARDENING_FLAGS_C "${CAM_HARDENING_FLAGS_C}" PARENT_SCOPE)
  set(CAM_HARDENING_FLAGS_CXX "${CAM_HARDENING_FLAGS_CXX}" PARENT_SCOPE)
  set(CAM_HARDENING_SUMMARY "${CAM_HARDENING_SUMMARY}" PARENT_SCOPE)
endfunction()

# Adds the linker option -z OPTION when the linker takes it. The check links a program, also in
# builds whose other checks only compile.
function(cam_hardening_link_flag option)
  string(MAKE_C_IDENTIFIER "CAM_HAS_LINK_z_${option}" id)
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE EXECUTABLE)
  # The linker only warns about an option it does not know, and ignores it.
  check_linker_flag(C "LINKER:--fatal-warnings,-z,${option}" ${id})
  if(${id})
    list(APPEND CAM_HARDENING_LINK_OPTIONS "LINKER:-z,${option}")
    list(APPEND CAM_HARDENING_SUMMARY "-z ${option}")
  else()
    message(WARNING "hardening: the linker lacks -z ${option}; linking without it")
  endif()
  set(CAM_HARDENING_LINK_OPTIONS "${CAM_HARDENING_LINK_OPTIONS}" PARENT_SCOPE)
  set(CAM_HARDENING_SUMMARY "${CAM_HARDENING_SUMMARY}" PARENT_SCOPE)
endfunction()

if(CAM_HARDENING)
  cam_hardening_compile_flag(-fstack-protector-strong)
  cam_hardening_compile_flag(-fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    cam_hardening_compile_flag(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    cam_hardening_compile_flag(-mbranch-protection=standard)
  endif()

  # Only glibc has fortified functions (musl has none), and glibc warns about them without
  # optimisation. Sanitizer builds leave them out: the checked copies would bypass the
  # sanitizers' own interception of the same calls.
  check_c_source_compiles("#include <limits.h>\n#ifndef __GLIBC__\n#error not glibc\n#endif\nint main(void) { return 0; }"
    CAM_LIBC_IS_GLIBC)
  if(CAM_LIBC_IS_GLIBC AND NOT (CAM_SANITIZE OR CAM_TSAN OR CAM_FUZZ))
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    list(APPEND CAM_HARDENING_COMPILE_OPTIONS "$<${optimised}:-U_FORTIFY_SOURCE>" "$<${optimised}:-D_FORTIFY_SOURCE=2>")
    list(APPEND CAM_HARDENING_SUMMARY "-D_FORTIFY_SOURCE=2(optimised builds)")
  endif()

  cam_hardening_link_flag(relro)
  cam_hardening_link_flag(now)
  cam_hardening_link_flag(noexecstack)
  list(JOIN CAM_HARDENING_SUMMARY " " summary)
  message(STATUS "hardening: ${summary}")
else()
  message(STATUS "hardening: off (CAM_HARDENING=OFF)")
endif()

# Compiles TARGET... with the hardening flags and links those that are linked with its options.
function(cam_harden)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${CAM_HARDENING_COMPILE_OPTIONS})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      target_link_options(${target} PRIVATE ${CAM_HARDENING_LINK_OPTIONS})
    endif()
  endforeach()
endfunction()

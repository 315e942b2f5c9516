# Warning set shared by every target of the project.
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wcast-align -Wformat -Wformat-security
  -Wimplicit-fallthrough -Wundef -Wvla
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>
  $<$<BOOL:${CAM_WERROR}>:-Werror>)
# At -O3 (the Release build type) GCC 12 reports the memcpy of std::string's operator+ in its own
# headers as an overlapping copy of 2^63 bytes; that false -Wrestrict is turned off there alone.
target_compile_options(project_warnings INTERFACE
  $<$<AND:$<COMPILE_LANG_AND_ID:CXX,GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>:-Wno-restrict>)

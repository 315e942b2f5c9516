# Every strong undefined dynamic symbol of LIBRARY is defined by one of PROVIDERS (comma-separated
# libraries): what it needs is there when only they are. With EXPECT_MISSING (comma-separated)
# exactly those names must be found missing instead, which shows that the check can fail.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/dynamic_symbols.cmake)

dynamic_symbols(${LIBRARY} NEEDED needed)
string(REPLACE "," ";" providers "${PROVIDERS}")
set(defined)
foreach(provider IN LISTS providers)
  dynamic_symbols(${provider} EXPORTED names)
  list(APPEND defined ${names})
endforeach()
set(missing ${needed})
if(defined)
  list(REMOVE_ITEM missing ${defined})
endif()
string(REPLACE "," ";" expected "${EXPECT_MISSING}")
if(NOT "${missing}" STREQUAL "${expected}")
  list(LENGTH needed count)
  message(FATAL_ERROR "${LIBRARY} needs ${count} symbols; defined by none of ${PROVIDERS}: ${missing}"
    " (expected missing: ${expected})")
endif()

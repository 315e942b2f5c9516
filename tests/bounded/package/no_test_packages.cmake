# Injected into a configure (CMAKE_PROJECT_TOP_LEVEL_INCLUDES): any request for the test
# framework or the JSON library fails it, whether or not the package is installed.
function(refuse_test_packages method name)
  if(name MATCHES "^(GTest|GMock|nlohmann_json)$")
    message(FATAL_ERROR "this configure must not need ${name}")
  endif()
endfunction()
cmake_language(SET_DEPENDENCY_PROVIDER refuse_test_packages SUPPORTED_METHODS FIND_PACKAGE)

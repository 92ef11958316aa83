# Imported targets for the Debian packages that ship no CMake config of their own.
find_package(CURL REQUIRED)
# Debian's cpp-httplib is a compiled library: its header must see the same feature macros the
# library was built with, which pkg-config supplies.
pkg_check_modules(TOPPLE_CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
add_library(topple_httplib INTERFACE)
target_link_libraries(topple_httplib INTERFACE PkgConfig::TOPPLE_CPP_HTTPLIB Threads::Threads)

find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
add_library(topple_glm INTERFACE)
target_include_directories(topple_glm SYSTEM INTERFACE ${GLM_INCLUDE_DIR})
target_compile_definitions(topple_glm INTERFACE GLM_ENABLE_EXPERIMENTAL)

# Adds a GoogleTest executable and registers its tests with CTest:
# topple_add_test(name [LABEL label] source...). The label marks every test of the executable
# (`ctest -L label` runs them), on top of any label of its folder.
function(topple_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  # A test's own code is compiled without optimisation: it only drives the libraries, which keep
  # their build's flags, and optimising the test frameworks' macros nearly doubles the build.
  target_compile_options(${name} PRIVATE ${TOPPLE_WARNINGS} -O0)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties ENVIRONMENT "TOPPLE_CONTENT_DIR=${TOPPLE_CONTENT_DIR}")
  if(arg_LABEL)
    list(APPEND properties LABELS ${arg_LABEL})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

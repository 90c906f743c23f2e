# Helpers that give every target of our own the same warnings and precompiled headers.

add_library(tovrin_warnings INTERFACE)
target_compile_options(tovrin_warnings INTERFACE -Wall -Wextra)
if(TOVRIN_WARNINGS_AS_ERRORS)
  target_compile_options(tovrin_warnings INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports coroutine frames of types in anonymous namespaces (a compiler bug).
  target_compile_options(tovrin_warnings INTERFACE -Wno-subobject-linkage)
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # At -O2 and above, g++ 12 sees impossible sizes in inlined std::string copies
    # (GCC bugs 105329, 105545, 105651) and reports them as overflows. The address
    # sanitizer build (clang) checks for real ones. Likewise it takes the inactive
    # alternative of a moved std::variant inside std::optional for uninitialized;
    # clang, which builds the sanitizer runs, has its own -Wuninitialized for that.
    target_compile_options(tovrin_warnings INTERFACE -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds -Wno-restrict -Wno-maybe-uninitialized)
    # At -O2 it takes Asio's coroutine frame allocation (aligned_alloc, then free) for mismatched.
    target_compile_options(tovrin_warnings INTERFACE -Wno-mismatched-new-delete)
  endif()
endif()

# Every library of ours: all .cpp files of its folder tree (one library per subsystem folder).
function(tovrin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tovrin_warnings)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/runtime/pch.hpp)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A GoogleTest executable of ours, registered with CTest case by case.
function(tovrin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main tovrin_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/runtime/pch.hpp <gtest/gtest.h>)
  set(test_env "")
  if(TOVRIN_SANITIZE STREQUAL "thread")
    set(test_env ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan.supp")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${test_env})
endfunction()

function(tovrin_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark tovrin_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/bench)
endfunction()

if(TOVRIN_BUILD_TESTS)
  include(GoogleTest)
endif()

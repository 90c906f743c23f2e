# Third-party libraries, all from Debian packages (see scripts/setup).
find_package(Threads REQUIRED)
find_package(Boost 1.81 REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(spdlog REQUIRED)
pkg_check_modules(NGHTTP2 REQUIRED IMPORTED_TARGET libnghttp2)

if(TOVRIN_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TOVRIN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Asio and Beast are compiled once, in tovrin_asio, instead of in every translation unit.
add_library(tovrin_asio STATIC ${PROJECT_SOURCE_DIR}/src/runtime/asio_impl.cpp
                               ${PROJECT_SOURCE_DIR}/src/runtime/beast_impl.cpp
                               ${PROJECT_SOURCE_DIR}/src/runtime/json_impl.cpp)
target_compile_definitions(tovrin_asio PUBLIC
  BOOST_ASIO_SEPARATE_COMPILATION
  BOOST_BEAST_SEPARATE_COMPILATION
  BOOST_ASIO_NO_DEPRECATED
  BOOST_ASIO_DISABLE_BOOST_COROUTINE)
target_link_libraries(tovrin_asio PUBLIC Boost::headers Threads::Threads)


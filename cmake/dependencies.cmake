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
# Asio's own per-thread cache of handler and coroutine-frame blocks stays off: mimalloc
# is as fast, and the cached blocks, taken during a burst of requests and kept after it,
# each held a mostly empty 64 KiB page of the allocator (a third of the memory growth
# after a long load).
add_library(tovrin_asio STATIC ${PROJECT_SOURCE_DIR}/src/runtime/asio_impl.cpp
                               ${PROJECT_SOURCE_DIR}/src/runtime/beast_impl.cpp
                               ${PROJECT_SOURCE_DIR}/src/runtime/json_impl.cpp)
target_compile_definitions(tovrin_asio PUBLIC
  BOOST_ASIO_SEPARATE_COMPILATION
  BOOST_BEAST_SEPARATE_COMPILATION
  BOOST_ASIO_NO_DEPRECATED
  BOOST_ASIO_DISABLE_BOOST_COROUTINE
  BOOST_ASIO_DISABLE_SMALL_BLOCK_RECYCLING)
target_link_libraries(tovrin_asio PUBLIC Boost::headers Threads::Threads)


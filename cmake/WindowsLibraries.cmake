# The libraries a Windows cross-build needs, made from what the Debian build host has: Boost is used only as
# headers (the host's compiled Boost libraries are Linux ones), and GoogleTest is built from its sources.

# A folder holding nothing but a link to the host's Boost headers: adding /usr/include itself would put the
# host's C library headers before mingw's.
set(boost_root ${CMAKE_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${boost_root})
file(CREATE_LINK /usr/include/boost ${boost_root}/boost SYMBOLIC)
add_library(malvory_boost_headers INTERFACE)
target_include_directories(malvory_boost_headers SYSTEM INTERFACE ${boost_root})
target_compile_definitions(malvory_boost_headers INTERFACE BOOST_ALL_NO_LIB)
add_library(Boost::headers ALIAS malvory_boost_headers)

# Boost.JSON compiled into the program from its own single source.
file(WRITE ${CMAKE_BINARY_DIR}/boost-json/BoostJson.cpp "#include <boost/json/src.hpp>\n")
add_library(malvory_boost_json STATIC ${CMAKE_BINARY_DIR}/boost-json/BoostJson.cpp)
target_link_libraries(malvory_boost_json PUBLIC malvory_boost_headers)
add_library(Boost::json ALIAS malvory_boost_json)

if(MALVORY_TESTS)
  set(googletest_sources /usr/src/googletest)
  if(NOT EXISTS ${googletest_sources}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are missing from ${googletest_sources}: install the googletest package")
  endif()
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${googletest_sources} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endif()

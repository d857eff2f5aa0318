# GoogleTest for every build: Debian's packaged library natively, and for the
# Windows cross builds the sources Debian ships in /usr/src/googletest.
if(CMAKE_CROSSCOMPILING)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

# Wine runs the Windows test programs in a prefix of this build's own.
set(QUARN_TEST_ENV "")
if(CMAKE_CROSSCOMPILING)
  set(QUARN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(QUARN_TEST_ENV "WINEPREFIX=${QUARN_WINEPREFIX};WINEARCH=${QUARN_WINE_ARCH};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
endif()

# quarn_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest program, registered with CTest as one test. Under a cross
# build CTest runs it through the Wine loader (CMAKE_CROSSCOMPILING_EMULATOR).
function(quarn_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUARN_TEST_ENV}" TIMEOUT 600)
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix)
  endif()
endfunction()

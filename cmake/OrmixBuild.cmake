# Shared build rules: warnings, sanitizers, subsystem libraries and test binaries.

set(ORMIX_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# GCC 12 reports overlapping copies inside std::string's operator+ that cannot happen
# (its bug 105329, mended in GCC 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ORMIX_WARNINGS -Wno-restrict)
endif()
# scripts/test turns warnings into errors, so that none come back.
option(ORMIX_WERROR "Treat compiler warnings as errors" OFF)
if(ORMIX_WERROR)
  list(APPEND ORMIX_WARNINGS -Werror)
endif()

if(ORMIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -O1 -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# ormix_subsystem(<name> [SYSTEM <lib>...])
# Every .cpp in src/<name>/ goes into the library <name>; headers are included as
# "<name>/file.h" from src/. A folder whose layer is joined into one library (see
# OrmixLayers.cmake) gives an object library that the layer's library takes in. The links to
# the layers below are made in one place, ormix_link_layers().
function(ormix_subsystem name)
  cmake_parse_arguments(ARG "" "" "SYSTEM" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT DEFINED ORMIX_LAYER_OF_${name})
    message(FATAL_ERROR "src/${name} has no layer in the README's layer table")
  endif()
  if(NOT sources)
    # A subsystem without code yet: dependents link regardless.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_SYSTEM})
    return()
  elseif(ORMIX_LAYER_${ORMIX_LAYER_OF_${name}}_LIBRARY)
    add_library(${name} OBJECT ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ORMIX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_SYSTEM})
endfunction()

# ormix_test(<subsystem> [SUPPORT <lib>] [LIBS <lib>...])
# One GoogleTest binary per subsystem from every .cpp in tests/<subsystem>/. It links the library
# that holds the subsystem (and so the layers below it) and the test helpers (testsupport unless
# SUPPORT names a lower one); LIBS adds what the test code itself calls (the toolkit for display
# tests).
function(ormix_test name)
  cmake_parse_arguments(ARG "" "SUPPORT" "LIBS" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT testsupport)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_compile_options(${name}_tests PRIVATE ${ORMIX_WARNINGS})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${ORMIX_LIBRARY_OF_${name}} ${ARG_SUPPORT} ${ARG_LIBS}
                        GTest::gtest GTest::gtest_main)
  # Settings the tests store go to the build tree, never to the user's own.
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300
                       ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config")
endfunction()

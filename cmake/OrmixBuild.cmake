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

# ormix_test(<subsystem> [SUPPORT <lib>] [LIBS <lib>...] [SHARDS <n>] [POINTER])
# One GoogleTest binary per subsystem from every .cpp in tests/<subsystem>/. It links the library
# that holds the subsystem (and so the layers below it) and the test helpers (testsupport unless
# SUPPORT names a lower one); LIBS adds what the test code itself calls (the toolkit for display
# tests). POINTER: the tests move the X pointer and click.
#
# CTest runs the binary as one process in a shuffled order (SHARDS splits a slow one into that
# many processes, each a share of the tests): a test that leans on what another left behind
# fails here rather than hiding behind a process of its own. It runs the whole binary once
# more in its written order (<name>_tests/ordered), where every test meets all the state
# the tests before it leave. GoogleTest's report names every failing test and the seed
# that ordered them; the XML reports land in test-results/.
function(ormix_test name)
  cmake_parse_arguments(ARG "POINTER" "SUPPORT;SHARDS" "LIBS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT testsupport)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources} $<TARGET_OBJECTS:testmain> ${ORMIX_TEST_EXTRA_SOURCES})
  target_compile_options(${name}_tests PRIVATE ${ORMIX_WARNINGS})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Tests find their input folders through the source tree, not __FILE__, which a compiler
  # cache's base directory turns into a path relative to the build folder.
  target_compile_definitions(${name}_tests PRIVATE ORMIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name}_tests PRIVATE ${ORMIX_LIBRARY_OF_${name}} ${ARG_SUPPORT} ${ARG_LIBS}
                        GTest::gtest)
  foreach(shard RANGE 1 ${ARG_SHARDS})
    set(test ${name}_tests)
    if(ARG_SHARDS GREATER 1)
      set(test ${name}_tests/${shard})
    endif()
    math(EXPR index "${shard} - 1")
    # Tests that drive the pointer and read the screen back get an X server of their own.
    set(run)
    if(ARG_POINTER)
      set(run bash ${CMAKE_SOURCE_DIR}/tests/support/ownx.sh)
    endif()
    add_test(NAME ${test}
             COMMAND ${run} $<TARGET_FILE:${name}_tests> --gtest_shuffle
                     --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${name}_tests_${shard}.xml)
    # Settings the tests store go to the build tree, never to the user's own.
    set_tests_properties(${test} PROPERTIES
      TIMEOUT 900
      ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/test-home/mesa;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    if(ARG_POINTER)
      # Those binaries also store settings as they click through the program: they run
      # one at a time, each on its own server.
      set_tests_properties(${test} PROPERTIES RESOURCE_LOCK x_pointer)
    endif()
  endforeach()
  add_test(NAME ${name}_tests/ordered
           COMMAND ${run} $<TARGET_FILE:${name}_tests>
                   --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${name}_tests_ordered.xml)
  set_tests_properties(${name}_tests/ordered PROPERTIES
    TIMEOUT 1800
    ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/test-home/mesa")
  if(ARG_POINTER)
    set_tests_properties(${name}_tests/ordered PROPERTIES RESOURCE_LOCK x_pointer)
  endif()
endfunction()

# ormix_use_heap(<executable>)
# The program's heap: jemalloc with the settings in src/platform/memtune.cpp (huge pages),
# for every library in the process. Sanitizer builds keep their own allocator.
option(ORMIX_JEMALLOC "Link jemalloc as the heap of the viewer and the benchmarks" ON)
if(ORMIX_JEMALLOC AND NOT ORMIX_SANITIZE)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
endif()
function(ormix_use_heap target)
  if(ORMIX_JEMALLOC AND NOT ORMIX_SANITIZE)
    target_link_libraries(${target} PRIVATE PkgConfig::JEMALLOC)
    # The settings sit in a static library: pull them in by name and export them, so
    # that jemalloc's own default gives way to ours.
    target_link_options(${target} PRIVATE "LINKER:--undefined=malloc_conf" "LINKER:--export-dynamic-symbol=malloc_conf")
  endif()
endfunction()

# ormix_fuzz_target(<name> <harness> [SEEDS <seed writer source>])
# A libFuzzer target <name> of the whole program's libraries and, with SEEDS, its seed
# writer <name>_seeds; both see the tests folder (support/ headers).
function(ormix_fuzz_target name harness)
  cmake_parse_arguments(F "" "SEEDS" "" ${ARGN})
  add_executable(${name} ${harness})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ormix_libs)
  if(F_SEEDS)
    add_executable(${name}_seeds ${F_SEEDS})
    target_include_directories(${name}_seeds PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  endif()
endfunction()

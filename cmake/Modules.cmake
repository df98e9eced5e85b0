# Each module is a folder of .cpp files; a folder's sources are globbed so that adding a file
# needs no edit here.
function(dd_glob_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder: tests/engine/scene -> test_engine_scene.
function(dd_add_test_folder dir)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" _name "test_${_rel}")
  add_executable(${_name} ${_srcs})
  dd_use_pch(${_name} TEST)
  target_link_libraries(${_name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${_name} PRIVATE DD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Folders named in tests/tsan.txt also run in the ThreadSanitizer build.
  set(_labels ${ARG_LABELS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/tsan.txt)
    file(STRINGS ${CMAKE_SOURCE_DIR}/tests/tsan.txt _tsan)
    if(_rel IN_LIST _tsan)
      list(APPEND _labels tsan)
    endif()
  endif()
  # A folder of long tests may list groups in ctest-groups.txt, one "name gtest-filter" a line:
  # each group is its own CTest entry, so the groups run side by side.
  set(_tests ${_name})
  if(EXISTS ${dir}/ctest-groups.txt)
    set(_tests "")
    file(STRINGS ${dir}/ctest-groups.txt _groups REGEX "^[a-z]")
    foreach(_g ${_groups})
      string(REGEX REPLACE "^([^ ]+) +(.+)$" "\\1" _gname "${_g}")
      string(REGEX REPLACE "^([^ ]+) +(.+)$" "\\2" _gfilter "${_g}")
      add_test(NAME ${_name}_${_gname} COMMAND ${_name} --gtest_brief=1 --gtest_filter=${_gfilter})
      list(APPEND _tests ${_name}_${_gname})
    endforeach()
  else()
    add_test(NAME ${_name} COMMAND ${_name} --gtest_brief=1)
  endif()
  set_tests_properties(${_tests} PROPERTIES LABELS "${_labels}" TIMEOUT 600
    ENVIRONMENT "DD_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# The standard and library headers nearly every file reads, compiled once by the engine and
# reused by every target built with the same flags: it saves most of the parsing each file
# would repeat. DD_PCH=OFF builds without it.
option(DD_PCH "Precompile the common headers" ON)
set(DD_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <filesystem> <functional> <map>
  <memory> <mutex> <optional> <span> <string> <string_view> <unordered_map> <utility> <vector>
  <fmt/core.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

function(dd_use_pch target)
  if(NOT DD_PCH)
    return()
  endif()
  # GCC 12 loses the system-header mark of <string> inside a precompiled header and then reports
  # its own memcpy as out of bounds or overflowing (known false positives), so those are off here.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
  if(target STREQUAL "engine")
    target_precompile_headers(engine PRIVATE ${DD_PCH_HEADERS})
  elseif(ARGV1 STREQUAL "TEST")
    # Tests add the test framework's headers: their own precompiled header, made once.
    if(NOT TARGET dd_test_pch)
      file(WRITE ${CMAKE_BINARY_DIR}/dd_test_pch.cpp "// The precompiled header of the tests.\n")
      add_library(dd_test_pch STATIC ${CMAKE_BINARY_DIR}/dd_test_pch.cpp)
      target_link_libraries(dd_test_pch PRIVATE engine GTest::gtest GTest::gmock)
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(dd_test_pch PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
      endif()
      target_precompile_headers(dd_test_pch PRIVATE ${DD_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM dd_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM engine)
  endif()
endfunction()

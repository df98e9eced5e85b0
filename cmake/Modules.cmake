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
  target_link_libraries(${_name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${_name} PRIVATE DD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${_name} COMMAND ${_name} --gtest_brief=1)
  # Folders named in tests/tsan.txt also run in the ThreadSanitizer build.
  set(_labels ${ARG_LABELS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/tsan.txt)
    file(STRINGS ${CMAKE_SOURCE_DIR}/tests/tsan.txt _tsan)
    if(_rel IN_LIST _tsan)
      list(APPEND _labels tsan)
    endif()
  endif()
  set_tests_properties(${_name} PROPERTIES LABELS "${_labels}" TIMEOUT 300
    ENVIRONMENT "DD_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

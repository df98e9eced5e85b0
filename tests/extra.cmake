# The front end's tests: every shader compiled as GLSL 3.30 core and as GLSL ES 3.00 by the
# reference compiler, and pictures drawn with Mesa's software renderer under a virtual display.
if(TARGET frontend)
  file(GLOB _frontend_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/frontend/*.cpp)
  add_executable(test_frontend ${_frontend_test_srcs})
  find_package(SDL2 REQUIRED)
  target_link_libraries(test_frontend PRIVATE frontend engine SDL2::SDL2 GTest::gtest GTest::gtest_main)
  target_include_directories(test_frontend SYSTEM PRIVATE /usr/include/stb)
  target_compile_definitions(test_frontend PRIVATE DD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

  find_program(DD_GLSLANG glslangValidator)
  if(DD_GLSLANG)
    add_test(NAME test_frontend_shaders
      COMMAND test_frontend --gtest_brief=1 --gtest_filter=ShaderDialect*)
    set_tests_properties(test_frontend_shaders PROPERTIES LABELS "frontend" TIMEOUT 120
      ENVIRONMENT "DD_GLSLANG=${DD_GLSLANG}")
  endif()

  find_program(DD_XVFB_RUN xvfb-run)
  if(DD_XVFB_RUN)
    add_test(NAME test_frontend_pictures
      COMMAND ${DD_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:test_frontend> --gtest_brief=1 --gtest_filter=-ShaderDialect*)
    set_tests_properties(test_frontend_pictures PROPERTIES LABELS "frontend" TIMEOUT 300
      # The GL driver and the desktop bus keep allocations for the life of the process.
      ENVIRONMENT "DD_SOURCE_DIR=${CMAKE_SOURCE_DIR};LIBGL_ALWAYS_SOFTWARE=1;ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()

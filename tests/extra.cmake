# The front end's tests: every shader compiled as GLSL 3.30 core and as GLSL ES 3.00 by the
# reference compiler, the screen's place in the window, and pictures drawn with Mesa's software
# renderer under a virtual display (a built world, and the real game through the application's
# host).
if(TARGET frontend)
  # The GL driver, the display connection and the desktop bus keep what they allocate until the
  # process ends; the leak check would report their memory, not ours.
  set(DD_GL_ASAN_OPTIONS "ASAN_OPTIONS=detect_leaks=0")
  file(GLOB _frontend_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/frontend/*.cpp)
  add_executable(test_frontend ${_frontend_test_srcs})
  find_package(SDL2 REQUIRED)
  target_link_libraries(test_frontend PRIVATE frontend engine SDL2::SDL2 GTest::gtest GTest::gtest_main)
  target_include_directories(test_frontend SYSTEM PRIVATE /usr/include/stb)
  target_compile_definitions(test_frontend PRIVATE DD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

  add_test(NAME test_frontend_geometry COMMAND test_frontend --gtest_brief=1 --gtest_filter=ScreenMapping*:MeshSides*)
  set_tests_properties(test_frontend_geometry PROPERTIES LABELS "frontend" TIMEOUT 60)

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
              $<TARGET_FILE:test_frontend> --gtest_brief=1 --gtest_filter=-ShaderDialect*:ScreenMapping*:MeshSides*)
    set_tests_properties(test_frontend_pictures PROPERTIES LABELS "frontend" TIMEOUT 300
      ENVIRONMENT "DD_SOURCE_DIR=${CMAKE_SOURCE_DIR};LIBGL_ALWAYS_SOFTWARE=1;${DD_GL_ASAN_OPTIONS}")
  endif()

  # The real game behind the window: its menu, a press of its play button, the gameplay screen;
  # and the application's scripted picture (dolldash --script ... --screenshot).
  if(TARGET game AND TARGET dolldash AND DD_XVFB_RUN)
    file(GLOB _frontend_game_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/frontend/game/*.cpp)
    add_executable(test_frontend_game ${_frontend_game_srcs} ${CMAKE_CURRENT_SOURCE_DIR}/frontend/Picture.cpp
      ${CMAKE_SOURCE_DIR}/apps/dolldash/GameHost.cpp)
    target_link_libraries(test_frontend_game PRIVATE game frontend engine SDL2::SDL2 GTest::gtest GTest::gtest_main)
    target_include_directories(test_frontend_game PRIVATE ${CMAKE_SOURCE_DIR}/apps/dolldash ${CMAKE_SOURCE_DIR}/tests/frontend)
    target_include_directories(test_frontend_game SYSTEM PRIVATE /usr/include/stb)
    target_compile_definitions(test_frontend_game PRIVATE DD_HAVE_FRONTEND=1 DD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      DD_DOLLDASH="$<TARGET_FILE:dolldash>")
    add_dependencies(test_frontend_game dolldash)
    add_test(NAME test_frontend_game
      COMMAND ${DD_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:test_frontend_game> --gtest_brief=1)
    set_tests_properties(test_frontend_game PROPERTIES LABELS "frontend;game" TIMEOUT 300
      ENVIRONMENT "DD_SOURCE_DIR=${CMAKE_SOURCE_DIR};LIBGL_ALWAYS_SOFTWARE=1;${DD_GL_ASAN_OPTIONS}")
  endif()
endif()

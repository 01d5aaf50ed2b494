# The desktop layer on its own: a probe program under Xvfb, driven by xdotool.
if(TARGET lumivex_desktop)
  file(GLOB LUMIVEX_PROBE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/probe_*.cpp)
  add_executable(lumivex_desktop_probe ${LUMIVEX_PROBE_SOURCES})
  # The program's own pixel-format request, from the render library.
  target_link_libraries(lumivex_desktop_probe PRIVATE lumivex_desktop lumivex_render)
  set(LUMIVEX_DESKTOP_TEST_OUTPUT ${CMAKE_BINARY_DIR}/test-output/desktop)
  foreach(case window message-box nested-loop pixel-format no-display)
    add_test(NAME desktop.${case}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/drive-${case}.sh
              $<TARGET_FILE:lumivex_desktop_probe> ${LUMIVEX_DESKTOP_TEST_OUTPUT})
    set_tests_properties(desktop.${case} PROPERTIES LABELS desktop TIMEOUT 90)
  endforeach()
endif()

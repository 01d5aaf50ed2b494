# The desktop layer on its own: a probe program under Xvfb, driven by xdotool.
add_executable(lumivex_desktop_probe
  ${CMAKE_CURRENT_LIST_DIR}/probe_main.cpp ${CMAKE_CURRENT_LIST_DIR}/probe_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/probe_message_box_case.cpp ${CMAKE_CURRENT_LIST_DIR}/probe_nested_loop_case.cpp
  ${CMAKE_CURRENT_LIST_DIR}/probe_pixel_format_case.cpp ${CMAKE_CURRENT_LIST_DIR}/probe_window_case.cpp)
# The program's own pixel-format request, from the render library.
target_link_libraries(lumivex_desktop_probe PRIVATE lumivex_desktop lumivex_render lumivex_resources)
set(LUMIVEX_DESKTOP_TEST_OUTPUT ${CMAKE_BINARY_DIR}/test-output/desktop)
foreach(case window message-box nested-loop pixel-format no-display)
  add_test(NAME desktop.${case}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/drive-${case}.sh
            $<TARGET_FILE:lumivex_desktop_probe> ${LUMIVEX_DESKTOP_TEST_OUTPUT})
  set_tests_properties(desktop.${case} PROPERTIES LABELS desktop TIMEOUT 90)
endforeach()

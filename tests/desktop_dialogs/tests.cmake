# Dialogs and file pickers on a private Xvfb server, driven by xdotool. Each
# case is one run of dialog_probe; screenshots of the two templates go to
# test-output/dialogs in the build folder for a person to look at.
add_executable(dialog_probe ${CMAKE_CURRENT_LIST_DIR}/dialog_probe.cpp)
target_link_libraries(dialog_probe PRIVATE lumivex_desktop lumivex_resources)
set(LUMIVEX_DIALOG_TEST_OUTPUT ${CMAKE_BINARY_DIR}/test-output/dialogs)
set(LUMIVEX_DIALOG_CASES
  text close_box enter escape enter_on_quit typed_width checkbox_keys mouse
  about_modal about_escape about_destroyed
  filters open open_cancel open_small_buffer save_default_extension save_filter_extension save_overwrite_yes
  save_overwrite_no)
foreach(dialog_case ${LUMIVEX_DIALOG_CASES})
  add_test(NAME desktop_dialogs.${dialog_case}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../desktop/with-xvfb.sh $<TARGET_FILE:dialog_probe>
            ${dialog_case} ${LUMIVEX_DIALOG_TEST_OUTPUT}/${dialog_case})
  set_tests_properties(desktop_dialogs.${dialog_case} PROPERTIES
    LABELS desktop TIMEOUT 90 ENVIRONMENT LUMIVEX_XVFB_SCREEN=800x600x24)
endforeach()

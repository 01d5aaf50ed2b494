# End-to-end tests of the desktop program under Xvfb, driven by xdotool.
find_program(LUMIVEX_XVFB Xvfb)
find_program(LUMIVEX_XDOTOOL xdotool)
find_program(LUMIVEX_XCLIP xclip)
find_package(Python3 COMPONENTS Interpreter)
if(LUMIVEX_XVFB AND LUMIVEX_XDOTOOL AND LUMIVEX_XCLIP AND Python3_FOUND)
  # Preloaded into the program under test to record the texts it draws.
  add_library(lumivex_text_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/text_probe.c)
  target_compile_options(lumivex_text_probe PRIVATE -fno-sanitize=all)
  target_link_options(lumivex_text_probe PRIVATE -fno-sanitize=all)
  target_link_libraries(lumivex_text_probe PRIVATE dl)
  # Preloaded besides it where every GL context creation is to fail.
  add_library(lumivex_no_gl_context SHARED ${CMAKE_CURRENT_LIST_DIR}/no_gl_context.c)
  target_compile_options(lumivex_no_gl_context PRIVATE -fno-sanitize=all)
  target_link_options(lumivex_no_gl_context PRIVATE -fno-sanitize=all)
  # Preloaded where a test counts the frames the preview presents.
  add_library(lumivex_frame_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/frame_probe.c)
  target_compile_options(lumivex_frame_probe PRIVATE -fno-sanitize=all)
  target_link_options(lumivex_frame_probe PRIVATE -fno-sanitize=all)
  target_link_libraries(lumivex_frame_probe PRIVATE dl)
  # Drops files on a window through XDND, as a file manager does.
  find_package(X11 REQUIRED)
  add_executable(lumivex_xdnd_drop ${CMAKE_CURRENT_LIST_DIR}/xdnd_drop.c)
  target_link_libraries(lumivex_xdnd_drop PRIVATE X11::X11)
  set(scenarios fresh_start generate close_and_reopen display_warning errors pickers png_and_jpeg no_gl_context
    desktop_bare desktop_openbox installed paced_preview drop scaled)
  if(LUMIVEX_SANITIZE)
    set(scenarios sanitized)
  endif()
  foreach(scenario ${scenarios})
    set(screen 4200x4200x24)  # room for a 4096 x 4096 output
    if(scenario STREQUAL "display_warning")
      set(screen 640x480x24)
    endif()
    add_test(NAME e2e_${scenario}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/desktop/with-xvfb.sh ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_e2e.py ${scenario}
        --program $<TARGET_FILE:lumivex> --cli $<TARGET_FILE:lumivex-cli>
        --source ${CMAKE_SOURCE_DIR} --probe $<TARGET_FILE:lumivex_text_probe>
        --no-gl $<TARGET_FILE:lumivex_no_gl_context> --frames $<TARGET_FILE:lumivex_frame_probe>
        --xdnd $<TARGET_FILE:lumivex_xdnd_drop>
        --shots ${CMAKE_BINARY_DIR}/e2e-shots)
    set_tests_properties(e2e_${scenario} PROPERTIES LABELS e2e TIMEOUT 240
      ENVIRONMENT LUMIVEX_XVFB_SCREEN=${screen})
    # These start with Save To in the program's own folder and write or look
    # for files there (Untitled.bmp, a typed name, a set for Autoload), so
    # two of them at once would see each other's files.
    if(scenario MATCHES "^(fresh_start|generate|errors|pickers|sanitized|desktop_bare|desktop_openbox)$")
      set_tests_properties(e2e_${scenario} PROPERTIES RESOURCE_LOCK lumivex_program_folder)
    endif()
  endforeach()
endif()

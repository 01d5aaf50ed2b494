# The documentation agrees with the programs: every README and manual-page
# example runs on the shipped files, the bash completion follows --help, the
# desktop entry and the AppStream metadata are valid and complete.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME docs.examples_run
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_examples.py
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/packaging/pages)
  set_tests_properties(docs.examples_run PROPERTIES LABELS cli)
else()
  message(STATUS "docs: no python3, the documented examples are not run")
endif()
add_test(NAME docs.completion_follows_help
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/completion.sh ${CMAKE_SOURCE_DIR}/packaging/lumivex-cli.bash-completion
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${CMAKE_SOURCE_DIR}/samples)
add_test(NAME docs.desktop_metadata
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktop_metadata.sh ${CMAKE_SOURCE_DIR} $<TARGET_FILE:lumivex-cli>)
set_tests_properties(docs.completion_follows_help docs.desktop_metadata PROPERTIES LABELS cli)
if(LUMIVEX_DESKTOP)
  add_test(NAME docs.desktop_help_without_display
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktop_options.sh $<TARGET_FILE:lumivex> $<TARGET_FILE:lumivex-cli>)
  set_tests_properties(docs.desktop_help_without_display PROPERTIES LABELS cli)
endif()

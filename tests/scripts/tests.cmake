# The project's own scripts.
add_test(NAME install_deps_without_sudo
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_deps_without_sudo.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(install_deps_without_sudo PROPERTIES LABELS cli)

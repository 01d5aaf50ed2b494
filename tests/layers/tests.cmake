# The sources keep to their layers, and the check of that can fail.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers.sources_point_down
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers.py ${PROJECT_SOURCE_DIR})
add_test(NAME layers.check_catches_upward_reaches
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-layers-catches.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(layers.sources_point_down layers.check_catches_upward_reaches PROPERTIES LABELS cli)

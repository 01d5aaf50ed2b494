# The install rules, tried into a temporary prefix.
if(LUMIVEX_DESKTOP)
  set(LUMIVEX_INSTALLS_DESKTOP 1)
else()
  set(LUMIVEX_INSTALLS_DESKTOP 0)
endif()
add_test(NAME install.files_land_where_documented
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-install.sh ${CMAKE_BINARY_DIR} ${LUMIVEX_INSTALLS_DESKTOP})
set_tests_properties(install.files_land_where_documented PROPERTIES LABELS cli)

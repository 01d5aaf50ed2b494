# The unit tests of the start-up folder and the settings-field texts.
target_link_libraries(lumivex_unit_tests PRIVATE lumivex_app_logic)

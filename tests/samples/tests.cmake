# The shipped sample faces are exactly what their generator draws.
add_test(NAME samples_match_their_generator
  COMMAND sh -c "out=$(mktemp -d) && ${CMAKE_CROSSCOMPILING_EMULATOR} '$<TARGET_FILE:lumivex-sample-faces>' \"$out\" && for f in \"$out\"/*; do cmp \"$f\" '${CMAKE_SOURCE_DIR}/samples/'\"$(basename \"$f\")\" || exit 1; done; n=$(ls \"$out\" | wc -l); rm -rf \"$out\"; test \"$n\" -eq 12")
set_tests_properties(samples_match_their_generator PROPERTIES LABELS cli)

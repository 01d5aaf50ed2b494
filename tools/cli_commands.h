#pragma once

// Each subcommand gets the arguments after its own name and returns the exit
// code: 0 done, 1 failed, 2 wrong arguments.
[[nodiscard]] int RunDecode(int argc, char** argv);
[[nodiscard]] int RunGenerate(int argc, char** argv);

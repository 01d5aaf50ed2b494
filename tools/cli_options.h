// lumivex-cli's options, one table a command: the parser reads the same rows
// --help prints, so an option is added by adding its row.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct CliOption;
// Takes the option's value (null for a flag) into target, the command's own
// record. 1 when taken; 0 when the value is refused, which the parser words
// from the row's needs.
typedef int (*OptionReader)(const CliOption& option, const char* value, void* target);

struct CliOption {
    const char* name;       // "--size"
    char shortName;         // 'o' for -o, 0 for none
    const char* valueName;  // "WxH" in the help; null for a flag, which takes no value
    OptionReader read;
    int32_t which;          // tells the rows that share a reader apart (the face of --front ...)
    int32_t low, high;      // the range a number must lie in ({low} and {high} in the texts)
    const char* needs;      // what the value must be, after "--size needs ": "WxH, each 1 to {high}"
    const char* help;       // one paragraph, wrapped by the help printer
};

struct CliCommand {
    const char* name;  // "generate"
    const CliOption* options;
    int count;
};

// Reads argv GNU-style: --name VALUE, --name=VALUE, -o VALUE, -oVALUE, flags
// alone (-qv), and every argument after "--" (and a lone "-") as an operand.
// The operands are left in operands (room for argc). 0 when every argument
// was understood; otherwise 2 after the one-line message.
[[nodiscard]] int ParseCliOptions(const CliCommand& command, int argc, char** argv, void* target,
                                  const char** operands, int* operandCount);

// 1 when an option before any "--" asks for --help (or -h), whatever else
// the arguments hold; the value of an option ("-o -h") asks for nothing.
[[nodiscard]] int AsksForHelp(const CliCommand& command, int argc, char** argv);

// The rows as --help lists them: the option's names and value at the left,
// its help (the range filled in) wrapped beside it.
void PrintOptionHelp(const CliCommand& command);

// A wrong argument in one line: "lumivex-cli: ", text, ". Try 'lumivex-cli
// COMMAND --help'."; returns 2, the exit code of wrong arguments. value,
// when not null, follows text as " 'VALUE'" with its control characters
// escaped.
[[nodiscard]] int UsageError(const char* command, const char* text, const char* value);

// A decimal integer and nothing else: an optional sign, then digits, leading
// zeros counting for nothing. 1 with the value (saturated beyond +-2^62, so
// a range check still refuses it); 0 for any other text.
[[nodiscard]] int ReadWholeNumber(const char* text, size_t length, int64_t* value);

/*
 * Reads a command's arguments against its table of rows and stores the values in the command's own
 * record. ParseCliOptions passes each option to the long or short parser, which finds the row,
 * settles where its value lies and calls the row's reader; a refusal becomes one message and the
 * code 2. AsksForHelp walks the same table without calling a reader, so it must skip values
 * exactly as the parsers do. Messages and help share Expanded, which fills in a row's range.
 */
#include "tools/cli_options.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tools/cli_text.h"

int UsageError(const char* command, const char* text, const char* value)
{
    BeginMessage();
    fputs(text, stderr);
    if (value) {
        fputs(" '", stderr);
        PutEscaped(stderr, value);
        fputc('\'', stderr);
    }
    fprintf(stderr, ". Try 'lumivex-cli %s --help'.\n", command);
    return 2;
}

// Empty text, a lone sign, a space or any other character gives 0 and leaves *value alone. "-42"
// starts after the sign, builds 4, then 42, and is negated at the end.
int ReadWholeNumber(const char* text, size_t length, int64_t* value)
{
    size_t i = (length > 0 && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i == length) return 0;
    const int64_t saturated = (int64_t)1 << 62;
    int64_t magnitude = 0;
    for (size_t j = i; j < length; ++j) {
        if (text[j] < '0' || text[j] > '9') return 0;
        int digit = text[j] - '0';
        // The bound is tested before multiplying, since the product could overflow. Once at 2^62
        // the magnitude is above the bound for every further digit, so it stays there.
        magnitude = magnitude > (saturated - digit) / 10 ? saturated : magnitude * 10 + digit;
    }
    *value = text[0] == '-' ? -magnitude : magnitude;
    return 1;
}

// text with {low} and {high} replaced by the row's range, in a buffer the
// caller frees; null when out of memory.
static char* Expanded(const CliOption& option, const char* text)
{
    size_t size = strlen(text) + 1;
    // Each brace reserves 24 bytes, more than the 11 characters of the longest int32_t. "1 to
    // {high}" gets 11 + 1 + 24 = 36 bytes; with high at 8192 it fills 9 and the terminator.
    for (const char* at = strchr(text, '{'); at; at = strchr(at + 1, '{')) size += 24;
    char* out = static_cast<char*>(malloc(size));
    if (!out) return nullptr;
    char* to = out;
    while (*text) {
        int32_t number = 0;
        size_t skip = 0;
        if (strncmp(text, "{low}", 5) == 0)
            number = option.low, skip = 5;
        else if (strncmp(text, "{high}", 6) == 0)
            number = option.high, skip = 6;
        if (skip) {
            to += snprintf(to, 24, "%d", (int)number);
            text += skip;
        } else {
            *to++ = *text++;
        }
    }
    *to = 0;
    return out;
}

// spelled: the option as the user wrote it, "-o" or "--output".
static int OptionError(const CliCommand& command, const CliOption& option, const char* spelled, const char* value)
{
    char* needs = Expanded(option, option.needs ? option.needs : "a value");
    BeginMessage();
    fprintf(stderr, "%s needs %s, got '", spelled, needs ? needs : option.needs);
    free(needs);
    PutEscaped(stderr, value);
    fprintf(stderr, "'. Try 'lumivex-cli %s --help'.\n", command.name);
    return 2;
}

static int MissingValue(const CliCommand& command, const CliOption& option, const char* spelled)
{
    char* needs = Expanded(option, option.needs ? option.needs : "a value");
    BeginMessage();
    fprintf(stderr, "%s needs a value (%s). Try 'lumivex-cli %s --help'.\n", spelled,
            needs ? needs : option.needs, command.name);
    free(needs);
    return 2;
}

// Comparing lengths first makes the match exact: "--size=8" is looked up with length 6 and finds
// "--size", while the abbreviation "--siz" finds nothing.
static const CliOption* LongOption(const CliCommand& command, const char* name, size_t length)
{
    for (int i = 0; i < command.count; ++i) {
        const char* candidate = command.options[i].name;
        if (candidate && strlen(candidate) == length && strncmp(candidate, name, length) == 0)
            return &command.options[i];
    }
    return nullptr;
}

static const CliOption* ShortOption(const CliCommand& command, char letter)
{
    for (int i = 0; i < command.count; ++i)
        if (command.options[i].shortName == letter) return &command.options[i];
    return nullptr;
}

// Turns the reader's 1 into exit code 0, and its 0 into a message and 2.
static int Take(const CliCommand& command, const CliOption& option, const char* spelled, const char* value,
                void* target)
{
    return option.read(option, value, target) ? 0 : OptionError(command, option, spelled, value ? value : "");
}

// One "--name" or "--name=value"; *index moves past a value taken from the
// next argument. 0 when taken, otherwise the exit code after the message.
static int ParseLong(const CliCommand& command, int argc, char** argv, int* index, void* target)
{
    const char* argument = argv[*index];
    const char* equals = strchr(argument, '=');
    size_t length = equals ? (size_t)(equals - argument) : strlen(argument);
    const CliOption* option = LongOption(command, argument, length);
    if (!option) return UsageError(command.name, "unknown option", argument);
    if (!option->valueName) {
        if (equals) {
            BeginMessage();
            fprintf(stderr, "%s takes no value, got '", option->name);
            PutEscaped(stderr, equals + 1);
            fprintf(stderr, "'. Try 'lumivex-cli %s --help'.\n", command.name);
            return 2;
        }
        return Take(command, *option, option->name, nullptr, target);
    }
    if (equals) return Take(command, *option, option->name, equals + 1, target);
    if (*index + 1 >= argc) return MissingValue(command, *option, option->name);
    // The next argument is the value whatever it looks like, even when it starts with a dash.
    // Moving *index keeps the caller's loop from reading it again.
    return Take(command, *option, option->name, argv[++*index], target);
}

// A cluster of short options, "-qv" or "-oFILE" or "-o" FILE.
static int ParseShort(const CliCommand& command, int argc, char** argv, int* index, void* target)
{
    const char* argument = argv[*index];
    // Flags are taken letter by letter until an option with a value ends the cluster: "-qvoFILE"
    // takes q, v, then o with "FILE". Flags before an unknown letter have already reached target.
    for (const char* at = argument + 1; *at; ++at) {
        const CliOption* option = ShortOption(command, *at);
        char spelled[3] = {'-', *at, 0};
        if (!option) return UsageError(command.name, "unknown option", spelled);
        if (!option->valueName) {
            if (int code = Take(command, *option, spelled, nullptr, target)) return code;
            continue;
        }
        // The rest of the cluster is the value as it stands, so "-o=x" gives "=x", unlike the long
        // form.
        if (at[1]) return Take(command, *option, spelled, at + 1, target);
        if (*index + 1 >= argc) return MissingValue(command, *option, spelled);
        return Take(command, *option, spelled, argv[++*index], target);
    }
    return 0;
}

int ParseCliOptions(const CliCommand& command, int argc, char** argv, void* target, const char** operands,
                    int* operandCount)
{
    *operandCount = 0;
    // Entry 0 is parsed like the rest, so argv must come without the program and command names.
    // The parsers advance i when they take a value from the next entry.
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        // Tested before the "--" prefix below, which would send it to ParseLong as an option name.
        if (strcmp(argument, "--") == 0) {
            while (++i < argc) operands[(*operandCount)++] = argv[i];
            break;
        }
        int code = 0;
        if (strncmp(argument, "--", 2) == 0)
            code = ParseLong(command, argc, argv, &i, target);
        else if (argument[0] == '-' && argument[1])
            code = ParseShort(command, argc, argv, &i, target);
        else
            operands[(*operandCount)++] = argument;
        if (code) return code;
    }
    return 0;
}

int AsksForHelp(const CliCommand& command, int argc, char** argv)
{
    // A "--" that is an option's value is stepped over by the ++i below and does not end the
    // search, just as the parsers take it.
    for (int i = 0; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        const char* argument = argv[i];
        if (strcmp(argument, "--help") == 0) return 1;
        const CliOption* option = nullptr;
        if (strncmp(argument, "--", 2) == 0) {
            option = strchr(argument, '=') ? nullptr : LongOption(command, argument, strlen(argument));
        } else if (argument[0] == '-' && argument[1]) {
            // -qh asks for help; -oh names the output "h".
            for (const char* at = argument + 1; *at; ++at) {
                option = ShortOption(command, *at);
                if (!option) break;
                if (option->valueName) {
                    // An attached value leaves the next argument to be read on its own. In "-o -h"
                    // option stays set, so -h is skipped as the value.
                    if (at[1]) option = nullptr;
                    break;
                }
                if (strcmp(option->name, "--help") == 0) return 1;
            }
        }
        if (option && option->valueName) ++i;  // its value, which may look like an option
    }
    return 0;
}

enum { kHelpColumn = 21, kHelpWidth = 92 };

void PrintOptionHelp(const CliCommand& command)
{
    for (int i = 0; i < command.count; ++i) {
        const CliOption& option = command.options[i];
        if (!option.help) continue;
        int column = 0;
        if (option.shortName)
            column = printf("  -%c, %s", option.shortName, option.name);
        else
            column = printf("  %s", option.name);
        if (option.valueName) column += printf(" %s", option.valueName);
        char* help = Expanded(option, option.help);
        // At least one space must follow the names. "  -o, --output FILE" is 19 wide and is padded
        // by 2 to column 21; from 20 on a single space follows, however far right that puts the
        // help.
        if (column + 1 >= kHelpColumn) {
            fputc(' ', stdout);
            ++column;
        } else {
            column += printf("%*s", kHelpColumn - column, "");
        }
        // When memory ran out, the row's text is printed with {low} and {high} unfilled.
        PutWrappedFrom(help ? help : option.help, column, kHelpColumn, kHelpWidth);
        free(help);
    }
}

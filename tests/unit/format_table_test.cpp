// The format table is the one list of the formats: every text that lists
// them (lumivex-cli's two help texts and its manual page, the desktop
// program's manual page, the package description, the Open picker's filter
// and README's format table) lists exactly the table's rows, in its order.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/format_table.h"

namespace {

// Flattens the table row by row, passing over the null slots of rows with fewer extensions, so the
// order is the table's own.
std::vector<std::string> TableExtensions()
{
    std::vector<std::string> extensions;
    for (int row = 0; row < ImageFormatCount(); ++row)
        for (const char* extension : ImageFormatAt(row).extensions)
            if (extension) extensions.push_back(extension);
    return extensions;
}

std::string Lower(std::string text)
{
    // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
    for (char& c : text) c = (char)tolower((unsigned char)c);
    return text;
}

// Gives what the command writes to standard output. A command that cannot be run gives little or
// no text, which the callers then report as having no list.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
        pclose(pipe);
    }
    return text;
}

// A file that does not open gives an empty string, so the comparison in the caller fails instead
// of passing unnoticed.
std::string SourceFile(const std::string& name)
{
    std::ifstream in(std::string(LUMIVEX_SOURCE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every list of three or more short words that starts with "bmp" (any
// case): words joined by ",", ", or", " or" or ", and", across line ends.
std::vector<std::vector<std::string>> FormatLists(const std::string& text)
{
    std::vector<std::vector<std::string>> lists;
    auto isWordChar = [](char c) { return isalnum((unsigned char)c) != 0; };
    auto wordAt = [&](size_t at) {
        size_t end = at;
        while (end < text.size() && isWordChar(text[end])) ++end;
        return text.substr(at, end - at);
    };
    auto skipSpace = [&](size_t at) {
        while (at < text.size() && isspace((unsigned char)text[at])) ++at;
        return at;
    };
    // Lower keeps the length, so a position found in the lowered copy is valid in text too.
    const std::string lower = Lower(text);
    for (size_t at = 0; (at = lower.find("bmp", at)) != std::string::npos; ++at) {
        // Skips "bmp" in the middle or at the end of a longer word.
        if (at > 0 && isWordChar(text[at - 1])) continue;
        std::vector<std::string> list;
        size_t cursor = at;
        for (;;) {
            std::string word = wordAt(cursor);
            // A word of another length ends the list, and so does the empty word found at the end
            // of the text or at punctuation.
            if (word.size() < 3 || word.size() > 4) break;
            list.push_back(Lower(word));
            size_t next = cursor + word.size();
            // Decided afresh after each word. In "bmp, tga or pcx" the comma joins the first two
            // and "or" the last two; nothing joins on after "pcx", so the list closes with three.
            int joined = 0;
            if (next < text.size() && text[next] == ',') joined = 1, ++next;
            next = skipSpace(next);
            for (const char* joiner : {"or", "and"}) {
                std::string w = wordAt(next);
                if (w == joiner) joined = 1, next = skipSpace(next + w.size());
            }
            if (!joined) break;
            cursor = next;
        }
        // Shorter runs are passing mentions of a format or two, not lists meant to be complete.
        if (list.size() >= 3) lists.push_back(list);
    }
    return lists;
}

void ExpectListsAreTheTable(const std::string& what, const std::string& text)
{
    SCOPED_TRACE(what);
    std::vector<std::vector<std::string>> lists = FormatLists(text);
    // Without this a text that lost its list would pass, as the loop below would have nothing to
    // compare.
    EXPECT_FALSE(lists.empty()) << "no list of formats found";
    for (const std::vector<std::string>& list : lists) EXPECT_EQ(list, TableExtensions());
}

void ExpectTextsListTheTable()
{
    const std::string cli = LUMIVEX_CLI;
    ExpectListsAreTheTable("decode --help", Output(cli + " decode --help"));
    ExpectListsAreTheTable("generate --help", Output(cli + " generate --help"));
    ExpectListsAreTheTable("man lumivex", SourceFile("packaging/lumivex.1"));
    ExpectListsAreTheTable("the package description", SourceFile("packaging/CMakeLists.txt"));
    std::string page = std::string(LUMIVEX_MAN_PAGES) + "/lumivex-cli.1.gz";
    // Opened only to learn whether the page was built; its text is compressed and is read through
    // gzip.
    if (FILE* exists = fopen(page.c_str(), "rb")) {
        fclose(exists);
        ExpectListsAreTheTable("man lumivex-cli", Output("gzip -dc '" + page + "'"));
    } else {
        // Printed rather than skipped through GTEST_SKIP, which would mark the whole test as
        // skipped although the other texts were checked.
        printf("[ SKIPPED  ] man lumivex-cli: %s was not built (no python3 or gzip)\n", page.c_str());
    }
}

// All formats, then each row, then all files.
void ExpectPickerFilterIsTheTable()
{
    char filter[1024];
    size_t length = BuildOpenFilter(filter, sizeof filter);
    ASSERT_GT(length, 0u) << "the picker filter";
    std::vector<std::string> pieces;
    // The filter is a run of null-terminated strings closed by an extra null. Each step passes a
    // string and its terminator, and the bound stops at the closing null: two one-letter strings
    // take five bytes, start at 0 and 2, and the walk ends at 4.
    for (size_t at = 0; at + 1 < length; at += pieces.back().size() + 1) pieces.push_back(filter + at);
    // Two strings, label and patterns, for each row and for the two entries around the rows. It
    // must hold before the indexing below: row 0 has pieces 2 and 3, row 1 has 4 and 5.
    ASSERT_EQ(pieces.size(), 2u * (ImageFormatCount() + 2)) << "the picker filter";
    std::string all;
    for (const std::string& extension : TableExtensions()) all += (all.empty() ? "*." : ";*.") + extension;
    EXPECT_EQ(pieces[1], all);
    for (int row = 0; row < ImageFormatCount(); ++row) {
        std::string patterns;
        for (const char* extension : ImageFormatAt(row).extensions)
            if (extension) patterns += std::string(patterns.empty() ? "*." : ";*.") + extension;
        // Searching backwards from position 0 can match only at the start, so the label may be
        // followed by more text.
        EXPECT_EQ(pieces[2 + 2 * row].rfind(ImageFormatAt(row).pickerLabel, 0), 0u) << pieces[2 + 2 * row];
        EXPECT_EQ(pieces[3 + 2 * row], patterns);
    }
    EXPECT_EQ(pieces[pieces.size() - 1], "*.*");
    EXPECT_EQ(BuildOpenFilter(filter, 40), 0u) << "a buffer too small is refused, not overrun";
}

// README's table has a row per format name (Netpbm's three extensions in one).
void ExpectReadmeTableIsTheTable()
{
    std::vector<std::string> expected;
    // The inner loop does the advancing: it takes in neighbouring rows of the same name, at least
    // the current one, so the outer loop always moves on. The group's other columns come from its
    // first row.
    for (int row = 0; row < ImageFormatCount();) {
        const ImageFormat& format = ImageFormatAt(row);
        std::string extensions;
        for (; row < ImageFormatCount() && std::string(ImageFormatAt(row).name) == format.name; ++row)
            for (const char* extension : ImageFormatAt(row).extensions)
                if (extension) extensions += std::string(extensions.empty() ? "`." : " `.") + extension + "`";
        expected.push_back("| " + extensions + " | " + format.name + " | " + format.readBy + " | " +
                           format.whatIsRead + " |");
    }
    std::istringstream readme(SourceFile("README.md"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(readme, line);)
        if (line.rfind("| `.", 0) == 0) rows.push_back(line);
    // Whole rows are compared in order, so a missing, extra, moved or reworded row fails.
    EXPECT_EQ(rows, expected);
}

// An ASSERT that fails in one helper returns from that helper alone, so the ones after it still
// run and report.
TEST(FormatTable, EveryListOfTheFormatsIsTheTable)
{
    ExpectTextsListTheTable();
    ExpectPickerFilterIsTheTable();
    ExpectReadmeTableIsTheTable();
}

}  // namespace

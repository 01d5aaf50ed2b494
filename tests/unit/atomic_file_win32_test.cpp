// The atomic file write on Windows: the cases where the system itself keeps
// the target from being replaced, each of which must leave the old file as it
// was and no temporary file beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/win32_api.h"
#include "tests/unit/scratch_folder.h"

namespace {

using scratch::List;
using scratch::ReadFile;

int WriteText(const std::string& path, const std::string& text)
{
    const FilePart parts[] = {{text.data(), text.size() / 2}, {text.data() + text.size() / 2, text.size() - text.size() / 2}};
    return WriteWholeFile(path.c_str(), parts, 2, nullptr);
}

TEST(AtomicFileWin32, ReplacesOrCreatesWithNothingLeftBeside)
{
    scratch::Folder folder;
    ASSERT_FALSE(folder.path.empty());
    std::string path = folder / "out.bmp";
    ASSERT_EQ(WriteText(path, "first"), 1);
    ASSERT_EQ(WriteText(path, "second, longer"), 1);
    EXPECT_EQ(ReadFile(path), "second, longer");
    // A slash separates folders on Windows too: the temporary file goes beside the target.
    std::string slashed = folder.path + "/slashed.bmp";
    ASSERT_EQ(WriteText(slashed, "slashed"), 1);
    EXPECT_EQ(List(folder.path), (std::vector<std::string>{"out.bmp", "slashed.bmp"}));
}

TEST(AtomicFileWin32, WhatCannotBeReplacedIsKeptAsItWas)
{
    scratch::Folder folder;
    std::string path = folder / "out.bmp";
    ASSERT_TRUE(scratch::WriteFile(path, "previous frame"));

    SCOPED_TRACE("a read-only file");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(WriteText(path, "new frame"), 0);
    EXPECT_EQ(ReadFile(path), "previous frame");
    EXPECT_EQ(List(folder.path), std::vector<std::string>{"out.bmp"});
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));

    // Another program holding the file open without FILE_SHARE_DELETE keeps
    // it from being replaced; the move fails after the temporary file is written.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WriteText(path, "new frame"), 0) << "a file held open without delete sharing";
    CloseHandle(held);
    EXPECT_EQ(ReadFile(path), "previous frame");
    EXPECT_EQ(List(folder.path), std::vector<std::string>{"out.bmp"});

    std::string taken = folder / "taken.bmp";
    ASSERT_TRUE(CreateDirectoryA(taken.c_str(), nullptr));
    EXPECT_EQ(WriteText(taken, "x"), 0) << "a folder";
    EXPECT_EQ(WriteText(folder / "no\\such\\out.bmp", "x"), 0) << "a missing folder";
    EXPECT_EQ(List(folder.path), (std::vector<std::string>{"out.bmp", "taken.bmp"}));
    EXPECT_TRUE(List(taken).empty());
}

// A device cannot be replaced by a file: it is written in place, and nothing
// appears in the current folder, where a temporary file for "NUL" would go.
TEST(AtomicFileWin32, TheNullDeviceIsWrittenInPlace)
{
    scratch::Folder folder;
    char saved[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path.c_str()));
    EXPECT_EQ(WriteText("NUL", "discarded"), 1);
    EXPECT_TRUE(List(folder.path).empty());
    ASSERT_TRUE(SetCurrentDirectoryA(saved));
}

// Six targets replaced as one: a file another program holds open without
// delete sharing keeps its own target from moving, and every target already
// replaced gets its old file back, with nothing left beside them.
TEST(AtomicFileWin32, ASetIsReplacedWholeOrNotAtAll)
{
    for (int held : {-1, 0, 2, 5}) {  // face 3 is new: nothing there to hold
        SCOPED_TRACE("face " + std::to_string(held) + " held open");
        scratch::Folder folder;
        std::vector<std::string> paths, names;
        for (int i = 0; i < 6; ++i) {
            names.push_back("face" + std::to_string(i) + ".bmp");
            paths.push_back(folder / names.back());
            if (i != 3) ASSERT_TRUE(scratch::WriteFile(paths.back(), "old " + std::to_string(i)));
        }
        AtomicFile* files[6] = {};
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(BeginAtomicFile(paths[i].c_str(), &files[i], nullptr), 1);
            std::string bytes = "new face " + std::to_string(i);
            ASSERT_EQ(AppendAtomicFile(files[i], bytes.data(), bytes.size() / 2, nullptr), 1);
            ASSERT_EQ(AppendAtomicFile(files[i], bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2,
                                       nullptr), 1);
        }
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (held >= 0)
            holder = CreateFileA(paths[held].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(CommitAtomicFiles(files, 6, nullptr), held < 0 ? 1 : 0);
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        std::vector<std::string> expected = names;
        if (held >= 0) expected.erase(expected.begin() + 3);
        EXPECT_EQ(List(folder.path), expected);
        for (int i = 0; i < 6; ++i) {
            std::string old = i == 3 ? "<missing>" : "old " + std::to_string(i);
            EXPECT_EQ(ReadFile(paths[i]), held < 0 ? "new face " + std::to_string(i) : old) << i;
        }
    }
}

// The standard output is written through its handle, and a name that is not
// it is still an ordinary file.
TEST(AtomicFileWin32, TheStandardOutputIsNoFileName)
{
    scratch::Folder folder;
    std::string path = folder / "stdout.bmp";
    ASSERT_EQ(WriteText(path, "a file"), 1);
    EXPECT_EQ(ReadFile(path), "a file");
    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string captured = folder / "captured.bin";
    HANDLE capture = CreateFileA(captured.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(capture, INVALID_HANDLE_VALUE);
    SetStdHandle(STD_OUTPUT_HANDLE, capture);
    int written = WriteText(StandardOutputPath(), "to the standard output");
    int terminal = StandardOutputIsTerminal();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    CloseHandle(capture);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(terminal, 0);
    EXPECT_EQ(ReadFile(captured), "to the standard output");
    EXPECT_EQ(List(folder.path), (std::vector<std::string>{"captured.bin", "stdout.bmp"}));
}

}  // namespace

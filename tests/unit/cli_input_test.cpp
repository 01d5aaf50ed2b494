// lumivex-cli's inputs by content: each format read the same from a file of
// no extension, from a file named as another format, and from a pipe; and
// the one-line cause of every input that cannot be read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image/load_image_file.h"
#include "platform/file_read.h"
#include "tests/unit/loader_test_support.h"
#include "tests/unit/scratch_folder.h"

namespace {

using loader_test::Bytes;
using loader_test::DataPath;
using loader_test::ReadFixture;

struct Outcome {
    int code = -1;
    std::string err;
};

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell line in which CLI stands for lumivex-cli; its standard error
// is kept in the folder.
Outcome Shell(const std::string& folder, const std::string& line)
{
    std::string command = line;
    for (size_t at; (at = command.find("CLI")) != std::string::npos;) command.replace(at, 3, Quoted(LUMIVEX_CLI));
    std::string errPath = folder + "/stderr.txt";
    int status = system(("(" + command + ") 2>" + Quoted(errPath)).c_str());
    Outcome run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Bytes err = ReadFixture(errPath);
    run.err.assign(err.begin(), err.end());
    unlink(errPath.c_str());
    return run;
}

void Put(const std::string& path, const Bytes& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    if (!bytes.empty()) {
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    fclose(file);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One fixture of each format, the name it is said to have when misnamed,
// and the format's name as the notice gives it.
struct FormatCase {
    const char* fixture;
    const char* wrongName;
    const char* format;
};

const FormatCase kFormats[] = {
    {"bmp/im-info-24bit.bmp", "face.png", "a Windows bitmap"},
    {"png/grey8.png", "face.bmp", "a PNG"},
    {"jpeg/baseline-444.jpg", "face.png", "a JPEG"},
    {"psd/rgb-raw.psd", "face.tga", "a Photoshop"},
    {"dds/rgb24.dds", "face.png", "a DirectDraw Surface"},
    {"pnm/grey-raw.pgm", "face.bmp", "a Netpbm"},
    {"hdr/flat-bottom-up.hdr", "face.exr", "a Radiance RGBE"},
    {"exr/rgb-half.exr", "face.hdr", "an OpenEXR"},
    {"tga/im-raw24-topdown.tga", "face.pcx", "a Targa"},
    {"pcx/im-rgb24.pcx", "face.tga", "a ZSoft PCX"},
};

TEST(CliInput, EachFormatIsReadByItsContentFromAnyNameAndFromAPipe)
{
    scratch::Folder folder;
    const std::string f = folder.path;
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.fixture);
        const std::string fixture = DataPath(c.fixture);
        Outcome byName = Shell(f, "CLI decode " + Quoted(fixture) + " " + Quoted(f + "/ref.pam"));
        if (byName.code != 0 && byName.err.find("unsupported") != std::string::npos) {
            printf("skipped %s: this build does not read it\n", c.fixture);
            continue;
        }
        ASSERT_EQ(byName.code, 0) << byName.err;
        const Bytes expected = ReadFixture(f + "/ref.pam");
        Put(f + "/face", ReadFixture(fixture));
        Put(f + "/" + c.wrongName, ReadFixture(fixture));
        struct Way {
            const char* what;
            std::string line;
            std::string notice;  // the line standard error must hold, or "" for none at all
        } ways[] = {
            {"no extension", "CLI decode " + Quoted(f + "/face") + " " + Quoted(f + "/out.pam"), ""},
            {"another format's extension", "CLI decode " + Quoted(f + "/" + c.wrongName) + " " + Quoted(f + "/out.pam"),
             "lumivex-cli: " + f + "/" + c.wrongName + " is " + c.format + " file; read as "},
            {"a pipe", "cat " + Quoted(fixture) + " | CLI decode - " + Quoted(f + "/out.pam"), ""},
            {"a redirected file", "CLI decode - " + Quoted(f + "/out.pam") + " < " + Quoted(fixture), ""},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.what);
            unlink((f + "/out.pam").c_str());
            Outcome run = Shell(f, way.line);
            EXPECT_EQ(run.code, 0) << run.err;
            if (way.notice.empty())
                EXPECT_EQ(run.err, "");
            else
                EXPECT_EQ(run.err.rfind(way.notice, 0), 0u) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), way.notice.empty() ? 0 : 1) << run.err;
            EXPECT_TRUE(ReadFixture(f + "/out.pam") == expected);
        }
        unlink((f + "/" + c.wrongName).c_str());
    }
}

// A 4 x 2 panorama and a 2 x 2 face, raw PPM.
Bytes Panorama()
{
    Bytes ppm = Text("P6\n4 2\n255\n");
    for (int i = 0; i < 8; ++i) ppm.insert(ppm.end(), {(uint8_t)(30 * i), (uint8_t)(255 - 30 * i), 90});
    return ppm;
}

Bytes Face(int shade)
{
    Bytes ppm = Text("P6\n2 2\n255\n");
    for (int i = 0; i < 4; ++i) ppm.insert(ppm.end(), {(uint8_t)shade, (uint8_t)(40 * i), (uint8_t)(255 - shade)});
    return ppm;
}

// The generate inputs read standard input as they read a file: the map drawn
// from a piped face or panorama is the map drawn from the file.
TEST(CliInput, GenerateReadsAPipedInputAsTheFile)
{
    scratch::Folder folder;
    const std::string f = folder.path;
    const char* names[6] = {"front", "back", "left", "right", "top", "bottom"};
    for (int i = 0; i < 6; ++i) Put(f + "/" + names[i] + ".ppm", Face(40 * i));
    Put(f + "/pano", Panorama());
    // A face under another format's name, of a format whose faces load turned.
    Put(f + "/front-ppm.bmp", Face(0));
    auto faces = [&](const std::string& front) {
        std::string args = " --front " + front;
        for (int i = 1; i < 6; ++i) args += std::string(" --") + names[i] + " " + Quoted(f + "/" + names[i] + ".ppm");
        return args;
    };
    struct Case {
        const char* what;
        std::string fromFile;
        std::string fromPipe;
    } cases[] = {
        {"a face", "CLI generate" + faces(Quoted(f + "/front.ppm")) + " --size 32x32 -o " + Quoted(f + "/a.bmp"),
         "cat " + Quoted(f + "/front.ppm") + " | CLI generate" + faces("-") + " --size 32x32 -o " + Quoted(f + "/b.bmp")},
        {"a panorama", "CLI generate --equirect " + Quoted(f + "/pano") + " --size 32x32 -o " + Quoted(f + "/a.bmp"),
         "cat " + Quoted(f + "/pano") + " | CLI generate --equirect - --size 32x32 -o " + Quoted(f + "/b.bmp")},
        {"a misnamed face", "CLI generate" + faces(Quoted(f + "/front.ppm")) + " --size 32x32 -o " + Quoted(f + "/a.bmp"),
         "CLI generate" + faces(Quoted(f + "/front-ppm.bmp")) + " --size 32x32 -o " + Quoted(f + "/b.bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome file = Shell(f, c.fromFile);
        ASSERT_EQ(file.code, 0) << file.err;
        Outcome pipe = Shell(f, c.fromPipe);
        ASSERT_EQ(pipe.code, 0) << pipe.err;
        EXPECT_TRUE(ReadFixture(f + "/a.bmp") == ReadFixture(f + "/b.bmp"));
    }
}

// Makes folder/piece/piece/... until the path is longer than PATH_MAX, one
// openat at a time as a shell could not; returns the deepest folder's path.
std::string DeepFolder(const std::string& top, int* deepest)
{
    std::string path = top;
    int at = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    const std::string piece(200, 'd');
    while (at >= 0 && path.size() < 4400) {
        mkdirat(at, piece.c_str(), 0700);
        int next = openat(at, piece.c_str(), O_RDONLY | O_DIRECTORY);
        close(at);
        at = next;
        path += "/" + piece;
    }
    *deepest = at;
    return path;
}

// The folders DeepFolder made, and the files in them, removed one openat at
// a time from the top down, as they were made.
void RemoveChain(int folder, const std::string& piece)
{
    int below = openat(folder, piece.c_str(), O_RDONLY | O_DIRECTORY);
    if (below < 0) return;
    RemoveChain(below, piece);
    unlinkat(below, "face.ppm", 0);
    close(below);
    unlinkat(folder, piece.c_str(), AT_REMOVEDIR);
}

void RemoveDeepFolders(const std::string& top)
{
    int at = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    if (at < 0) return;
    RemoveChain(at, std::string(200, 'd'));
    close(at);
}

void PutAt(int folder, const char* name, const Bytes& bytes)
{
    int fd = openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fd);
}

struct CauseCase {
    const char* what;
    std::string line;
    int code;
    std::string message;  // the whole of standard error, one line
};

TEST(CliInput, EachUnreadableInputSaysItsCause)
{
    scratch::Folder folder;
    const std::string f = folder.path;
    const std::string out = Quoted(f + "/out.pam");
    Put(f + "/face.ppm", Face(80));
    Put(f + "/face.png.dds", ReadFixture(DataPath("png/grey8.png")));
    Put(f + "/junk", Text("neither a picture nor empty\n"));
    mkdir((f + "/folder").c_str(), 0700);
    int deepest = -1;
    const std::string deep = DeepFolder(f, &deepest);
    ASSERT_GE(deepest, 0);
    PutAt(deepest, "face.ppm", Face(80));
    close(deepest);
    const std::string tooLongPiece = deep + "/" + std::string(300, 'x') + ".ppm";
    std::string fiveFaces;
    for (const char* face : {"back", "left", "right", "top", "bottom"})
        fiveFaces += std::string(" --") + face + " " + Quoted(f + "/face.ppm");
    const CauseCase cases[] = {
        {"a missing file of no known extension", "CLI decode " + Quoted(f + "/sky.xyz") + " " + out, 1,
         "lumivex-cli: cannot load " + f + "/sky.xyz: no such file\n"},
        {"a folder", "CLI decode " + Quoted(f + "/folder") + " " + out, 1,
         "lumivex-cli: cannot load " + f + "/folder: not a regular file\n"},
        {"a device", "CLI decode /dev/zero " + out, 1, "lumivex-cli: cannot load /dev/zero: not a regular file\n"},
        {"a folder as a face", "CLI generate --front " + Quoted(f + "/folder") + fiveFaces + " -o " + Quoted(f + "/a.bmp"),
         1, "not a regular file (the front face)\n"},
        {"an empty name as a face", "CLI generate --front ''" + fiveFaces + " -o " + Quoted(f + "/a.bmp"), 1,
         ": the name is empty\n"},
        {"an existing file behind a path longer than PATH_MAX", "CLI decode " + Quoted(deep + "/face.ppm") + " " + out, 0,
         ""},
        {"a missing file behind a path longer than PATH_MAX", "CLI decode " + Quoted(deep + "/none.ppm") + " " + out, 1,
         "lumivex-cli: cannot load " + deep + "/none.ppm: no such file\n"},
        {"a piece of a name longer than a file name may be", "CLI decode " + Quoted(tooLongPiece) + " " + out, 1,
         "lumivex-cli: cannot load " + tooLongPiece + ": the name is too long for the system\n"},
        {"standard input of no format", "CLI decode - " + out + " < " + Quoted(f + "/junk"), 1,
         "lumivex-cli: cannot load -: unsupported format\n"},
        {"content of no format under a known name", "CLI decode " + Quoted(f + "/junk") + " " + out, 1,
         "lumivex-cli: cannot load " + f + "/junk: unsupported format\n"},
        {"two faces from standard input",
         "CLI generate --front - --back -" + fiveFaces.substr(fiveFaces.find(" --left")) + " -o " + Quoted(f + "/a.bmp"), 2,
         "lumivex-cli: only one input may be '-' (standard input holds one picture)\n"},
        {"a cube map that is another format", "CLI generate --cubemap " + Quoted(f + "/face.png.dds") + " -o " +
         Quoted(f + "/a.bmp"), 1, "lumivex-cli: cannot load " + f + "/face.png.dds: a PNG file, not a DDS cube map\n"},
    };
    for (const CauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = Shell(f, "exec </dev/null; " + c.line);
        EXPECT_EQ(run.code, c.code) << run.err;
        // A face's rows hold the end of the message, whose start words the face.
        if (c.message.rfind("lumivex-cli: ", 0) == 0 || c.message.empty())
            EXPECT_EQ(run.err, c.message);
        else
            EXPECT_TRUE(run.err.size() >= c.message.size() &&
                        run.err.compare(run.err.size() - c.message.size(), c.message.size(), c.message) == 0)
                << run.err;
    }
    RemoveDeepFolders(f);
}

// In a child whose standard input holds bytes: the cause of loading "-"
// with standard input's format forced to format (null: by content), -1
// when it loaded, 100 when no format is named so.
int LoadStandardInput(const Bytes& bytes, const char* format)
{
    int fds[2];
    if (pipe(fds) != 0) return -2;
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[0], 0);
        close(fds[0]);
        close(fds[1]);
        ServeStandardInputAs("-");
        ChooseFormatsByContent(1, nullptr);
        if (!SetStandardInputFormat(format)) _exit(100);
        ImageRecord image = {};
        Failure failure = {};
        int loaded = LoadImageFile("-", &image, &failure);
        _exit(loaded ? 99 : (int)failure.code);
    }
    close(fds[0]);
    ssize_t written = write(fds[1], bytes.data(), bytes.size());
    close(fds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    if (written != (ssize_t)bytes.size() || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

// The format given for standard input is used in place of its content: a
// PGM read as PNG is damaged, a PNG read as PNG loads, a name of no format
// is refused and changes nothing.
TEST(CliInput, AFormatGivenForStandardInputIsUsedInPlaceOfItsContent)
{
    const Bytes png = ReadFixture(DataPath("png/grey8.png"));
    const Bytes pgm = Text("P5\n2 1\n255\nAB");
    EXPECT_EQ(LoadStandardInput(pgm, nullptr), -1);
    EXPECT_EQ(LoadStandardInput(pgm, "png"), (int)FailureDamaged);
    EXPECT_EQ(LoadStandardInput(png, "PNG"), -1);
    EXPECT_EQ(LoadStandardInput(png, "pgm"), (int)FailureDamaged);
    EXPECT_EQ(LoadStandardInput(png, "gif"), 100);
}

}  // namespace

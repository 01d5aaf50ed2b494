// lumivex-cli under faults: every failure exits with its code and names its
// cause, leaves the old output as it was and no stray file in the folder,
// and nothing blocks (each case ends within ten seconds).
#include <gtest/gtest.h>

#include "huge_headers.h"
#include "tests/unit/cli_process.h"

namespace {

using namespace cli_process;

// The order matters: Faces and the long path test pair index i here with index i of their option
// lists, so FR goes with --front and BT with --bottom. Reorder one and the others must follow.
const char* const kTags[6] = {"FR", "BK", "LT", "RT", "TP", "BT"};
const std::string kOld = "previous output";

// What each case starts from: a small face set, one PPM face and an old output.
void FillFolder(const Folder& f)
{
    // 40 * i runs from 0 to 200, so the value fits in a byte and differs from face to face.
    for (int i = 0; i < 6; ++i) Put(f / (std::string("sky_") + kTags[i] + ".tga"), SolidTga(8, 8, 40 * i, 90, 200));
    // Two pixels of three bytes: the six letters after the header are the whole picture.
    Put(f / "face.ppm", "P6\n2 1\n255\nABCDEF");
    Put(f / "old.pam", kOld);
    Put(f / "old.bmp", kOld);
}

// Built by a case's setUp once its folder exists, because args and message contain full paths. The
// names in watched and created are relative, and the test joins or compares them within the
// folder.
struct CaseFiles {
    std::vector<std::string> args;
    // Matched as a substring, so a case may give only the tail of the line; an empty string skips
    // the check.
    std::string message;                // expected in standard error
    std::vector<std::string> watched;   // files whose bytes must not change
    // A name listed here has to be there after the run, since the final listing is compared for
    // equality. A name that setUp already made is not counted twice.
    std::vector<std::string> created;   // names the case may add to the folder
};

struct FaultCase {
    const char* what;
    int code;
    // Runs after FillFolder and before the folder is listed, so links, FIFOs and folders it makes
    // count as part of the starting state, not as stray files.
    std::function<CaseFiles(const Folder&)> setUp;
    Limits limits;
};

// Returns a generate command with all six faces but no output; callers append -o through Plus. A
// non-empty front is a complete path that replaces the front face only, and an empty one keeps
// sky_FR.tga.
std::vector<std::string> Faces(const Folder& f, const std::string& front)
{
    std::vector<std::string> args = {"generate"};
    const char* options[6] = {"--front", "--back", "--left", "--right", "--top", "--bottom"};
    for (int i = 0; i < 6; ++i) {
        args.push_back(options[i]);
        args.push_back(i == 0 && !front.empty() ? front : f / (std::string("sky_") + kTags[i] + ".tga"));
    }
    return args;
}

// The first list is taken by value, so the caller's copy stays unchanged and can be extended again
// with another output.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<FaultCase>& Cases()
{
    static const std::vector<FaultCase> cases = {
        {"missing face", 1, [](const Folder& f) {
             // The / operator binds tighter than +, so the folder is joined to the name first and
             // the text is added to the finished path.
             return CaseFiles{{"decode", f / "none.ppm", f / "old.pam"}, "cannot load " + f / "none.ppm" + ": no such file", {"old.pam"}, {}};
         }},
        {"folder as face", 1, [](const Folder& f) {
             mkdir((f / "dir.ppm").c_str(), 0755);
             return CaseFiles{{"decode", f / "dir.ppm", f / "old.pam"}, ": not a regular file", {"old.pam"}, {}};
         }},
        {"FIFO as face, never opened for writing", 1, [](const Folder& f) {
             // With no writer, a plain open for reading would wait forever, so the command has to
             // notice the file type without such an open. A hang is reported as blocked.
             mkfifo((f / "pipe.ppm").c_str(), 0600);
             return CaseFiles{{"decode", f / "pipe.ppm", f / "old.pam"}, ": not a regular file", {"old.pam"}, {}};
         }},
        {"FIFO as a generate face", 1, [](const Folder& f) {
             mkfifo((f / "pipe.tga").c_str(), 0600);
             return CaseFiles{Plus(Faces(f, f / "pipe.tga"), {"-o", f / "old.bmp"}), "pipe.tga: not a regular file", {"old.bmp"}, {}};
         }},
        {"unknown extension", 1, [](const Folder& f) {
             Put(f / "face.gif", "GIF89a");
             return CaseFiles{{"decode", f / "face.gif", f / "old.pam"}, ": unsupported format", {"old.pam"}, {}};
         }},
        {"no format by its name nor by its content", 1, [](const Folder& f) {
             // Apart from PX in place of P6 these are the bytes of face.ppm, so neither the .bak
             // ending nor the first bytes point to a format.
             Put(f / "face.ppm.bak", "PX\n2 1\n255\nABCDEF");
             return CaseFiles{{"decode", f / "face.ppm.bak", f / "old.pam"}, ": unsupported format", {"old.pam"}, {}};
         }},
        {"damaged face", 1, [](const Folder& f) {
             // The extension and the P6 mark both fit, and the failure comes only at the size,
             // which gives a different message from an unknown format.
             Put(f / "junk.ppm", "P6\nnot a size");
             return CaseFiles{{"decode", f / "junk.ppm", f / "old.pam"}, ": damaged or truncated", {"old.pam"}, {}};
         }},
        {"huge header", 1, [](const Folder& f) {
             huge_headers::Bytes b = huge_headers::Pcx();
             Put(f / "huge.pcx", std::string(b.begin(), b.end()));
             return CaseFiles{{"decode", f / "huge.pcx", f / "old.pam"}, ": image too large", {"old.pam"}, {}};
         }},
        {"output is the input by another name", 2, [](const Folder& f) {
             // The link target is relative to the link's own folder, so alias.pam leads to
             // face.ppm. Comparing the two path strings would not reveal that. An output that is
             // also an input exits with 2, while the other failures here exit with 1.
             symlink("face.ppm", (f / "alias.pam").c_str());
             return CaseFiles{{"decode", f / "face.ppm", f / "alias.pam"}, "the output would overwrite the face " + f / "face.ppm", {"face.ppm"}, {}};
         }},
        {"generate output is a face", 2, [](const Folder& f) {
             // The bmp: prefix is not part of the file name: the overlap must be found, and the
             // face named, without it.
             return CaseFiles{Plus(Faces(f, ""), {"-o", "bmp:" + f / "sky_TP.tga"}), "the output would overwrite the face " + f / "sky_TP.tga", {"sky_TP.tga"}, {}};
         }},
        {"generate output is a hard link to a face", 2, [](const Folder& f) {
             // A hard link has no target to resolve; both names are equal entries for one file, so
             // only the file's identity, such as device and inode, shows the overlap.
             link((f / "sky_BK.tga").c_str(), (f / "copy.bmp").c_str());
             return CaseFiles{Plus(Faces(f, ""), {"-o", f / "copy.bmp"}), "the output would overwrite the face", {"sky_BK.tga"}, {}};
         }},
        {"FIFO output without a reader", 1, [](const Folder& f) {
             // A non-blocking open for writing on a FIFO without a reader fails at once with
             // ENXIO, whose text is expected here. A blocking open would wait for a reader
             // instead.
             mkfifo((f / "out.pam").c_str(), 0600);
             return CaseFiles{{"decode", f / "face.ppm", f / "out.pam"}, "cannot write " + f / "out.pam" + ": No such device or address", {"old.pam"}, {}};
         }},
        {"output folder missing", 1, [](const Folder& f) {
             return CaseFiles{{"decode", f / "face.ppm", f / "no/out.pam"}, "cannot write " + f / "no/out.pam" + ": No such file or directory", {"old.pam"}, {}};
         }},
        {"output is a folder", 1, [](const Folder& f) {
             mkdir((f / "out.pam").c_str(), 0755);
             return CaseFiles{{"decode", f / "face.ppm", f / "out.pam"}, ": Is a directory", {"old.pam"}, {}};
         }},
        {"disk full while writing", 1, [](const Folder& f) {
             // The limit of 40 has to stay below the output size. For this 2 x 1 face the PAM
             // header in the form ReadPam accepts takes 65 bytes and the pixels 2 * 4 = 8, so 73
             // bytes cannot fit. The old 15 bytes must survive the broken write.
             return CaseFiles{{"decode", f / "face.ppm", f / "old.pam"}, "cannot write " + f / "old.pam" + ": File too large", {"old.pam"}, {}};
         }, Limits{0, 40}},
        {"generate: disk full while writing", 1, [](const Folder& f) {
             // The limit must stay below the size of the BMP made from the six 8 x 8 faces;
             // smaller faces in FillFolder could let the write succeed and void the case.
             return CaseFiles{Plus(Faces(f, ""), {"-o", f / "old.bmp"}), "cannot write " + f / "old.bmp" + ": File too large", {"old.bmp"}, {}};
         }, Limits{0, 1000}},
        {"control characters in a name", 1, [](const Folder& f) {
             // The file name holds a real ESC byte, and ESC [2J would clear a terminal. The
             // expected message has the four characters \x1b in its place.
             return CaseFiles{{"decode", f / "a\x1b[2Jb.ppm", f / "old.pam"}, "cannot load " + f / "a\\x1b[2Jb.ppm: no such file", {"old.pam"}, {}};
         }},
        {"a backslash in a name is shown as it is", 1, [](const Folder& f) {
             return CaseFiles{{"decode", f / "sky\\nope.ppm", f / "old.pam"}, "cannot load " + f / "sky\\nope.ppm: no such file", {"old.pam"}, {}};
         }},
        {"--to faces: the fifth face cannot be written, the first four stay as they were", 1, [](const Folder& f) {
             // TP is missing from this list because a folder takes its name below. It is fifth in
             // kTags order, so four faces precede it and BT follows; all five old files must keep
             // their bytes. The 5 in the iterator pair below is this array's length.
             const char* outputs[] = {"out_FR.bmp", "out_BK.bmp", "out_LT.bmp", "out_RT.bmp", "out_BT.bmp"};
             for (const char* name : outputs) Put(f / name, kOld);
             mkdir((f / "out_TP.bmp").c_str(), 0755);
             return CaseFiles{Plus(Faces(f, ""), {"--to", "faces", "-o", f / "out.bmp"}), ": Is a directory",
                              {outputs, outputs + 5}, {}};
         }},
        {"dangling link as output: its target is created", 0, [](const Folder& f) {
             // The link exists before the run but made.pam does not. Writing through the link must
             // create made.pam beside it and leave the link in place, so the listing grows by one
             // name.
             symlink("made.pam", (f / "link.pam").c_str());
             return CaseFiles{{"decode", f / "face.ppm", f / "link.pam"}, "", {}, {"link.pam", "made.pam"}};
         }},
    };
    return cases;
}

// Each case gets a fresh folder, so nothing carries over. The order is fill, set up, record names
// and checksums, run, compare; recording any earlier would report the case's own preparations as
// changes.
TEST(CliFaults, EachFailsWithItsCauseAndLeavesTheFolderAsItWas)
{
    for (const FaultCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        Folder f;
        FillFolder(f);
        CaseFiles s = c.setUp(f);
        std::vector<std::string> before = List(f.path);
        std::vector<unsigned long long> sums;
        // sums runs parallel to s.watched, and the check after the run pairs them by index.
        for (const std::string& name : s.watched) sums.push_back(Checksum(f / name));
        Outcome run = RunCli(s.args, c.limits);
        EXPECT_FALSE(run.blocked) << "did not end within 10 s";
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.code, c.code) << run.err;
        if (!s.message.empty()) {
            EXPECT_NE(run.err.find(s.message), std::string::npos) << run.err;
        }
        // Checked for all cases, not just the one with an ESC in its name, so a raw escape byte in
        // any message fails.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "a control character reached the terminal";
        for (size_t i = 0; i < s.watched.size(); ++i) EXPECT_EQ(Checksum(f / s.watched[i]), sums[i]) << s.watched[i];
        std::vector<std::string> expected = before;
        for (const std::string& name : s.created)
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) expected.push_back(name);
        std::sort(expected.begin(), expected.end());
        // Equality catches both directions: a leftover temporary file and a file that vanished.
        // The expected names are sorted first because the comparison depends on order.
        EXPECT_EQ(List(f.path), expected);
    }
}

// Where the writer's promises show beyond failing: links and modes survive
// a successful write, and devices are written, never replaced.
TEST(CliFaults, LinksModesAndDevicesSurviveAWrite)
{
    Folder f;
    FillFolder(f);
    // 0640 differs from the usual 0644 of a new file and the 0600 of a private temporary one, so
    // an output that did not keep the old mode shows up below.
    chmod((f / "old.pam").c_str(), 0640);
    symlink("old.pam", (f / "link.pam").c_str());
    Outcome run = RunCli({"decode", f / "face.ppm", f / "link.pam"});
    ASSERT_EQ(run.code, 0) << run.err;
    struct stat info;
    // lstat looks at the link itself, while the stat that follows goes through it to old.pam.
    ASSERT_EQ(lstat((f / "link.pam").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat((f / "old.pam").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Slurp(f / "old.pam").substr(0, 3), "P7\n");

    // A FIFO with a reader gets the whole file and stays a FIFO.
    std::string fifo = f / "out.pam";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    int errPipe = -1;
    // The reader must be open before the command starts, since a FIFO without one is refused, as
    // in the fault case above. O_NONBLOCK lets this open return although no writer exists yet.
    int readerReady = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    pid_t child = Start({"decode", f / "face.ppm", fifo}, {}, &errPipe);
    // Until the writer has come and gone: before it opens, reads find no data.
    char chunk[4096];
    // A read returns 0 both before the writer opens and after it closes, so 0 ends the loop only
    // once data has arrived. While the writer is connected but idle, read gives -1 and the loop
    // goes on. The deadline bounds the wait if nothing ever comes.
    for (double end = Now() + 10; Now() < end;) {
        struct pollfd p = {readerReady, POLLIN, 0};
        poll(&p, 1, 50);
        ssize_t n = read(readerReady, chunk, sizeof chunk);
        if (n > 0) got.append(chunk, (size_t)n);
        if (n == 0 && !got.empty()) break;
    }
    close(readerReady);
    Outcome piped = Finish(child, errPipe, 10);
    EXPECT_EQ(piped.code, 0) << piped.err;
    // old.pam was written from the same face by the first run of this test, so it serves as the
    // reference.
    EXPECT_EQ(got, Slurp(f / "old.pam"));
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // The skip leaves the test function, so this part has to stay last.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    struct stat device;
    ASSERT_EQ(stat("/dev/full", &device), 0);
    Outcome full = RunCli({"decode", f / "face.ppm", "/dev/full"});
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(full.err.find("cannot write /dev/full: No space left on device"), std::string::npos) << full.err;
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // st_rdev is the device number of the node itself; a regular file or another device put in its
    // place would not match.
    EXPECT_EQ(info.st_rdev, device.st_rdev);
}

// The standard output by each of its names, through a pipe and as a
// redirected file: the whole file in place, as a named output gets it.
TEST(CliFaults, TheStandardOutputGetsTheWholeFile)
{
    Folder f;
    FillFolder(f);
    // These links give the standard output a name with an extension: the .png one must yield the
    // same bytes as file.png, the .bmp one those of file.bmp.
    symlink("/dev/stdout", (f / "stdout.bmp").c_str());
    symlink("/dev/fd/1", (f / "fd.png").c_str());
    std::vector<std::string> faces = Faces(f, "");
    std::string command = "'" LUMIVEX_CLI "'";
    for (const std::string& arg : faces) command += " '" + arg + "'";
    // The two named outputs are the references for the cases below, so they must succeed first.
    ASSERT_EQ(RunCli(Plus(faces, {"-o", f / "file.bmp"})).code, 0);
    ASSERT_EQ(RunCli(Plus(faces, {"-o", f / "file.png"})).code, 0);
    struct Case {
        std::string name, sameAs, into;
    } cases[] = {
        {"/dev/stdout", "file.bmp", "| cat >"},
        {"/proc/self/fd/1", "file.bmp", "| cat >"},
        {f / "stdout.bmp", "file.bmp", "| cat >"},
        {f / "fd.png", "file.png", "| cat >"},
        {"/dev/stdout", "file.bmp", ">"},
        {f / "fd.png", "file.png", ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.into);
        std::string got = f / "got";
        int status = system((command + " -o '" + c.name + "' " + c.into + " '" + got + "'").c_str());
        // With "| cat >" the shell reports the status of cat, not of lumivex-cli, so in those
        // cases a failed write shows only in the comparison of the bytes.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(Slurp(got) == Slurp(f / c.sameAs)) << Slurp(got).size() << " bytes";
        unlink(got.c_str());
    }
}

// The dialog's fields hold 255 characters; lumivex-cli takes paths whole.
TEST(CliFaults, PathsLongerThanTheDialogFieldsWork)
{
    Folder f;
    std::string deep = f.path;
    // Each turn adds 101 characters, so a 20 character start grows to 121, 222, 323 and 424. The
    // whole path passes 255 while each folder name stays at 100, within the usual limit for a
    // single name.
    while (deep.size() < 400) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    Folder top;
    FillFolder(top);
    for (int i = 0; i < 6; ++i) {
        std::string name = std::string("sky_") + kTags[i] + ".tga";
        // The faces are made in a short folder and then moved, so the long path is tested with the
        // same files as the other cases.
        rename((top / name).c_str(), (deep + "/" + name).c_str());
    }
    // Autoload composes names of the set's own length, not the dialog's fields;
    // a set it cannot find is named whole.
    Outcome run = RunCli({"generate", "--autoload", deep + "/sky_FR.tga", "-o", deep + "/autoload.bmp"});
    EXPECT_EQ(run.code, 0) << run.err;
    run = RunCli({"generate", "--autoload", deep + "/other_TP.tga", "-o", deep + "/none.bmp"});
    EXPECT_EQ(run.code, 1);
    // Position 0 means that nothing is printed before this message. The path given was
    // other_TP.tga, yet other_FR.tga is named, being the first of the set to be looked for.
    EXPECT_EQ(run.err.find("lumivex-cli: " + deep + "/other_FR.tga: no such file, so the set is not whole; looked for "
                           "other_FR.tga, other_BK.tga, other_LT.tga, other_RT.tga, other_TP.tga, other_BT.tga. "),
              0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    std::vector<std::string> args = {"generate"};
    const char* options[6] = {"--front", "--back", "--left", "--right", "--top", "--bottom"};
    for (int i = 0; i < 6; ++i) {
        args.push_back(options[i]);
        args.push_back(deep + "/sky_" + kTags[i] + ".tga");
    }
    args.push_back("-o");
    args.push_back(deep + "/out.bmp");
    run = RunCli(args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Slurp(deep + "/out.bmp").substr(0, 2), "BM");
    // Naming one face for autoload and naming all six must give identical files, which shows that
    // each found face landed on its own side.
    EXPECT_TRUE(Slurp(deep + "/out.bmp") == Slurp(deep + "/autoload.bmp"));
    run = RunCli({"decode", deep + "/sky_FR.tga", deep + "/face.pam"});
    EXPECT_EQ(run.code, 0) << run.err;
}

}  // namespace

// The atomic writer on POSIX: links followed to their final target, a file
// streamed in pieces that appears only whole, several files replaced as one
// unit (a failure or a stop at any of their renames leaves every target as
// it was), paths as long as the system allows, and the standard output
// written in place whatever it is.
#include <errno.h>
#include <gtest/gtest.h>
#include <limits.h>

#include "platform/atomic_file.h"
#include "platform/linux/kernel_whole_file.h"
#include "tests/unit/cli_process.h"

namespace {

using namespace cli_process;

// Each case builds its links in a fresh folder and writes through "a", then checks the bytes or
// the error, the folder's names and that the links survived.
TEST(WriteWholeFile, FollowsLinksToTheirFinalTarget)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points at
        std::string written;  // the file that must hold the bytes
        int ok;
        int error;
    } cases[] = {
        {"a chain", {{"a", "b"}, {"b", "sub/c"}, {"sub/c", "../real"}}, "real", 1, 0},
        {"a chain ending nowhere", {{"a", "sub/b"}, {"sub/b", "made"}}, "sub/made", 1, 0},
        {"an absolute link", {{"a", "@/real"}}, "real", 1, 0},
        {"a loop", {{"a", "b"}, {"b", "a"}}, "", 0, ELOOP},
        {"a link into a missing folder", {{"a", "nowhere/file"}}, "", 0, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        mkdir((f / "sub").c_str(), 0755);
        for (const auto& link : c.links) {
            // "@" stands for the test folder, whose path is known only at run time: "@/real"
            // becomes that path plus "/real".
            std::string target = link.second[0] == '@' ? f.path + link.second.substr(1) : link.second;
            ASSERT_EQ(symlink(target.c_str(), (f / link.first).c_str()), 0);
        }
        std::vector<std::string> before = List(f.path);
        const FilePart part = {"new", 3};
        // Cleared so that an error left by an earlier case can't pass for this one's.
        errno = 0;
        EXPECT_EQ(WriteWholeFile((f / "a").c_str(), &part, 1, nullptr), c.ok);
        if (c.ok) {
            EXPECT_EQ(Slurp(f / c.written), "new");
            // Nothing but the target was added, anywhere.
            before.push_back(c.written.substr(0, c.written.find('/')));
            // The pushed name is the first path component: "real" is new, while "sub/made" gives
            // "sub", which is already listed. unique only drops neighbours, hence the sort.
            std::sort(before.begin(), before.end());
            before.erase(std::unique(before.begin(), before.end()), before.end());
            EXPECT_EQ(List(f.path), before);
        } else {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(List(f.path), before);
        }
        for (const auto& link : c.links) {
            // lstat looks at the link itself, so a link replaced by a regular file would be caught
            // here.
            struct stat info;
            ASSERT_EQ(lstat((f / link.first).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << link.first;
        }
    }
}

// Both ways to a temporary file: unnamed (O_TMPFILE) and named at once.
struct TemporaryWay {
    const char* what;
    int unnamed;
};
const TemporaryWay kWays[] = {{"unnamed temporary file", 1}, {"named temporary file", 0}};

// Selects the temporary-file way through a global for one scope. The destructor puts back 1, the
// unnamed way, even when a failed ASSERT returns early.
struct UseWay {
    explicit UseWay(const TemporaryWay& way) { wholeFileUnnamedAllowed = way.unnamed; }
    ~UseWay() { wholeFileUnnamedAllowed = 1; }
};

// Runs the life of a streamed file under both ways: the old contents must stay readable until the
// commit, and an abandoned file must leave neither a change nor a stray name.
TEST(AtomicFile, StreamedFileAppearsOnlyWholeAndAbandonedLeavesNothing)
{
    for (const TemporaryWay& way : kWays) {
        SCOPED_TRACE(way.what);
        UseWay use(way);
        Folder f;
        Put(f / "out.bin", kOldContents, 0640);
        AtomicFile* file = nullptr;
        ASSERT_EQ(BeginAtomicFile((f / "out.bin").c_str(), &file, nullptr), 1);
        std::string written;
        for (int piece = 0; piece < 50; ++piece) {
            // Pieces grow from 1000 to 1049 bytes and change letter, so a lost, repeated or
            // swapped piece shows in the final comparison.
            std::string bytes(1000 + piece, (char)('a' + piece % 26));
            ASSERT_EQ(AppendAtomicFile(file, bytes.data(), bytes.size(), nullptr), 1);
            written += bytes;
            EXPECT_EQ(Slurp(f / "out.bin"), kOldContents);
        }
        ASSERT_EQ(CommitAtomicFile(file, nullptr), 1);
        EXPECT_EQ(Slurp(f / "out.bin"), written);
        struct stat info;
        ASSERT_EQ(stat((f / "out.bin").c_str(), &info), 0);
        // The replacement must take over the old file's mode, 0640 here.
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        EXPECT_EQ(List(f.path), std::vector<std::string>{"out.bin"});

        // One target exists and the other doesn't: abandoning must leave the first as committed
        // and not create the second.
        for (const char* name : {"out.bin", "new.bin"}) {
            ASSERT_EQ(BeginAtomicFile((f / name).c_str(), &file, nullptr), 1);
            ASSERT_EQ(AppendAtomicFile(file, "partial", 7, nullptr), 1);
            AbandonAtomicFile(file);
        }
        EXPECT_EQ(Slurp(f / "out.bin"), written);
        EXPECT_EQ(List(f.path), std::vector<std::string>{"out.bin"});
    }
}

// A write that fails part way fails the commit with its own cause, so a caller
// that misses one failed append cannot put a part of a file in place.
TEST(AtomicFile, AFailedAppendFailsTheCommitWithItsCause)
{
    Folder f;
    Put(f / "out.bin", kOldContents);
    fflush(nullptr);
    // The size limit applies to the whole process and its hard part can't normally be raised
    // again, so it is set in a child.
    pid_t child = fork();
    if (child == 0) {
        // By default SIGXFSZ kills the process; ignored, it lets the write fail with EFBIG, which
        // is the cause under test.
        signal(SIGXFSZ, SIG_IGN);
        // 100 bytes is less than the 300 appended below, so the first append can't complete.
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        AtomicFile* file = nullptr;
        if (!BeginAtomicFile((f / "out.bin").c_str(), &file, nullptr)) _exit(10);
        std::string bytes(300, 'x');
        Failure append = {}, commit = {};
        if (AppendAtomicFile(file, bytes.data(), bytes.size(), &append)) _exit(11);
        // The file has already failed, so even a single byte must be refused.
        if (AppendAtomicFile(file, "x", 1, nullptr)) _exit(12);
        if (CommitAtomicFile(file, &commit)) _exit(13);
        // Exit codes 10 to 14 name the step that went wrong, and the parent prints them.
        _exit(append.code == FailureWrite && append.systemError == EFBIG && commit.systemError == EFBIG ? 0 : 14);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << WEXITSTATUS(status);
    EXPECT_EQ(Slurp(f / "out.bin"), kOldContents);
    EXPECT_EQ(List(f.path), std::vector<std::string>{"out.bin"});
}

// The temporary names are short and relative to the target's folder, so a
// path a few characters short of PATH_MAX is written like any other.
TEST(AtomicFile, PathsCloseToTheSystemLimitAreWritable)
{
    Folder f;
    std::string deep = f.path;
    // Each round adds 201 characters and stops while a file name still fits. With PATH_MAX at 4096
    // the folder ends up 3883 to 4083 long, leaving 208 to 8 characters for the name, below the
    // usual limit of 255.
    while (deep.size() + 1 + 200 + 12 < PATH_MAX) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << deep.size();
    }
    // The full path PATH_MAX - 3 characters long, its NUL included.
    std::string path = deep + "/" + std::string(PATH_MAX - 4 - deep.size() - 1, 'o');
    ASSERT_EQ(path.size(), (size_t)PATH_MAX - 4);
    for (const TemporaryWay& way : kWays) {
        SCOPED_TRACE(way.what);
        UseWay use(way);
        // The first pass creates the file and the second replaces it.
        for (const char* text : {"created", "replaced"}) {
            const FilePart part = {text, strlen(text)};
            Failure failure = {};
            EXPECT_EQ(WriteWholeFile(path.c_str(), &part, 1, &failure), 1) << strerror(failure.systemError);
            EXPECT_EQ(Slurp(path), text);
        }
        EXPECT_EQ(List(deep).size(), 1u);
        // Removed so that the next way starts with a creation again.
        unlink(path.c_str());
    }
}

// The bytes a child writes to standard output through name, with stdout a pipe.
std::string WrittenToStandardOutput(const std::string& name, const std::string& bytes, int* ok)
{
    int fds[2];
    // This return leaves *ok unset, so callers set it to 0 beforehand.
    if (pipe(fds) != 0) return "";
    // Flushed before the fork so that the child holds no copy of unwritten test output.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        AtomicFile* file = nullptr;
        // Two appends, the second taking the odd byte if there is one; the chain stops at the
        // first failure.
        int done = BeginAtomicFile(name.c_str(), &file, nullptr) &&
                   AppendAtomicFile(file, bytes.data(), bytes.size() / 2, nullptr) &&
                   AppendAtomicFile(file, bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2, nullptr) &&
                   CommitAtomicFile(file, nullptr);
        // Still open and usable after the file is committed.
        _exit(done && write(1, "!", 1) == 1 ? 0 : 1);
    }
    // While the parent holds a write end, read would never report the end of the data.
    close(fds[1]);
    std::string got;
    char chunk[65536];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) got.append(chunk, (size_t)n);
    close(fds[0]);
    int status = 0;
    // Waiting comes after reading to the end: a child with more bytes than the pipe holds would
    // block in write, and both would wait forever.
    waitpid(child, &status, 0);
    *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return got;
}

TEST(AtomicFile, StandardOutputIsWrittenInPlaceByEachOfItsNames)
{
    std::string bytes((size_t)1 << 20, 'p');
    // Marks every 4099th byte with the low byte of its index (0, 3, 6 and so on), so that
    // misplaced blocks don't compare equal.
    for (size_t i = 0; i < bytes.size(); i += 4099) bytes[i] = (char)i;
    Folder f;
    symlink("/dev/stdout", (f / "link.bin").c_str());
    for (std::string name : {std::string(StandardOutputPath()), std::string("/dev/stdout"), std::string("/dev/fd/1"),
                             std::string("/proc/self/fd/1"), f / "link.bin"}) {
        SCOPED_TRACE(name);
        int ok = 0;
        // A plain comparison under EXPECT_TRUE keeps a failure from printing a megabyte of text.
        EXPECT_TRUE(WrittenToStandardOutput(name, bytes, &ok) == bytes + "!");
        EXPECT_TRUE(ok);
    }
    // The link must still be the only entry, with no temporary or output file made beside it.
    EXPECT_EQ(List(f.path), std::vector<std::string>{"link.bin"});
}

// Six targets, five of them there before: what each is made of.
struct FaceSet {
    // Face 3 is the one left missing, so undoing a set has to cover a target that must vanish
    // again as well as ones that get their old bytes back.
    Folder f;
    std::vector<std::string> paths;
    FaceSet()
    {
        for (int i = 0; i < 6; ++i) {
            paths.push_back(f / ("face" + std::to_string(i) + ".bmp"));
            if (i != 3) Put(paths.back(), "old " + std::to_string(i));
        }
    }
    std::string Old(int i) const { return i == 3 ? "" : "old " + std::to_string(i); }
    static std::string New(int i) { return "new face " + std::to_string(i); }
    // "old", "new", or "mixed" with every target's state.
    std::string State() const
    {
        // Face 3 counts as old only when it doesn't exist; its text alone can't tell a missing
        // file from an empty one left behind.
        int olds = 0, news = 0;
        std::string each;
        for (int i = 0; i < 6; ++i) {
            std::string now = Slurp(paths[i]);
            olds += now == Old(i) && (i != 3 || access(paths[i].c_str(), F_OK) != 0);
            news += now == New(i);
            each += " [" + now + "]";
        }
        return olds == 6 ? "old" : news == 6 ? "new" : "mixed:" + each;
    }
    std::vector<std::string> OldNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < 6; ++i)
            if (i != 3) names.push_back("face" + std::to_string(i) + ".bmp");
        return names;
    }
    // Through CommitAtomicFiles, or as a set of files each writer commits itself.
    int Write(int asSet, Failure* failure) const
    {
        if (asSet) {
            BeginAtomicFileSet();
            for (int i = 0; i < 6; ++i) {
                std::string bytes = New(i);
                // Splits the text after "new " so that the write also has to join two parts.
                const FilePart parts[] = {{bytes.data(), 4}, {bytes.data() + 4, bytes.size() - 4}};
                if (!WriteWholeFile(paths[i].c_str(), parts, 2, failure)) {
                    // One failed write gives up the whole set, including the files already written
                    // into it.
                    AbandonAtomicFileSet();
                    return 0;
                }
            }
            return CommitAtomicFileSet(failure);
        }
        // Starts as nulls because the cleanup loops hand over all six entries, even those not
        // reached yet.
        AtomicFile* files[6] = {};
        for (int i = 0; i < 6; ++i) {
            if (!BeginAtomicFile(paths[i].c_str(), &files[i], failure)) {
                for (AtomicFile* file : files) AbandonAtomicFile(file);
                return 0;
            }
        }
        for (int i = 0; i < 6; ++i) {
            std::string bytes = New(i);
            if (!AppendAtomicFile(files[i], bytes.data(), bytes.size(), failure)) {
                for (AtomicFile* file : files) AbandonAtomicFile(file);
                return 0;
            }
        }
        // The handles aren't touched after this call, whether it succeeds or fails.
        return CommitAtomicFiles(files, 6, failure);
    }
};

// Calls count from 0, so -1 for either position means that fault never happens.
int placeCalls, placeFailAt, placeStopAt;
// Stands in for the step that puts a finished file in place. With placeFailAt at 2, the first two
// renames happen and the third fails with EIO; later calls work again, so the fault strikes once.
int PlaceWithFault(int folder, const char* from, const char* to)
{
    int call = placeCalls++;
    // Raised before this call's own rename, when exactly the earlier targets have been moved.
    if (call == placeStopAt) raise(SIGTERM);
    if (call == placeFailAt) {
        errno = EIO;
        return -1;
    }
    return renameat(folder, from, folder, to);
}

// Installs the faulty rename for one scope. The member initialiser saves the previous function
// before the constructor body overwrites it, and the destructor puts it back.
struct FaultedPlace {
    int (*before)(int, const char*, const char*) = wholeFilePlace;
    FaultedPlace(int failAt, int stopAt)
    {
        placeCalls = 0, placeFailAt = failAt, placeStopAt = stopAt;
        wholeFilePlace = PlaceWithFault;
    }
    ~FaultedPlace() { wholeFilePlace = before; }
};

// For both temporary ways and both ways of committing, first proves a clean replacement, then
// fails and finally interrupts each of the six renames in turn. Position 0 has nothing to undo,
// position 5 has five faces.
TEST(AtomicFiles, ASetIsReplacedWholeOrNotAtAll)
{
    for (const TemporaryWay& way : kWays) {
        for (int asSet : {0, 1}) {
            SCOPED_TRACE(std::string(way.what) + (asSet ? ", files committed into a set" : ", CommitAtomicFiles"));
            UseWay use(way);
            {
                FaceSet set;
                ASSERT_EQ(set.Write(asSet, nullptr), 1);
                EXPECT_EQ(set.State(), "new");
                EXPECT_EQ(List(set.f.path).size(), 6u);
            }
            for (int at = 0; at < 6; ++at) {
                SCOPED_TRACE("the rename of face " + std::to_string(at) + " fails");
                FaceSet set;
                FaultedPlace fault(at, -1);
                Failure failure = {};
                EXPECT_EQ(set.Write(asSet, &failure), 0);
                // The reported cause must still be the rename's EIO after the undoing.
                EXPECT_EQ(failure.systemError, EIO);
                EXPECT_EQ(set.State(), "old");
                EXPECT_EQ(List(set.f.path), set.OldNames());
            }
            for (int at = 0; at < 6; ++at) {
                SCOPED_TRACE("SIGTERM arrives at the rename of face " + std::to_string(at));
                FaceSet set;
                fflush(nullptr);
                // The signal is meant to end the process, so each stop runs in a child and the
                // parent inspects the folder it leaves.
                pid_t child = fork();
                if (child == 0) {
                    FaultedPlace fault(-1, at);
                    _exit(set.Write(asSet, nullptr) ? 0 : 1);
                }
                int status = 0;
                waitpid(child, &status, 0);
                // The child must die of SIGTERM itself; a normal exit after tidying up would not
                // pass.
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
                EXPECT_EQ(set.State(), "old");
                EXPECT_EQ(List(set.f.path), set.OldNames());
            }
        }
    }
}

}  // namespace

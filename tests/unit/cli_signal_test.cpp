// Stopping a write half-way: SIGINT, SIGTERM and SIGKILL while lumivex-cli
// writes a 4096 x 4096 file leave the old file whole and no temporary file;
// so do SIGINT, SIGTERM and SIGHUP where the writer must name its temporary
// file at once, and a signal the process ignores lets the write finish.
#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/linux/kernel_whole_file.h"
#include "tests/unit/cli_process.h"

namespace {

using namespace cli_process;

// 1 once the child holds a file in folder open other than the inputs: its
// output is being written.
bool WritingInto(pid_t child, const std::string& folder, const std::vector<std::string>& inputs)
{
    std::string fds = "/proc/" + std::to_string(child) + "/fd";
    for (const std::string& fd : List(fds)) {
        char target[4096];
        ssize_t n = readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        std::string path(target, (size_t)n);
        if (path.compare(0, folder.size() + 1, folder + "/") != 0) continue;
        if (std::find(inputs.begin(), inputs.end(), path) == inputs.end()) return true;
    }
    return false;
}

struct Interrupted {
    bool caught = false;  // the signal arrived while the output was open
    Outcome outcome;
};

Interrupted StopMidWrite(const std::vector<std::string>& args, const std::string& folder,
                         const std::vector<std::string>& inputs, int signalNumber)
{
    Interrupted result;
    int errPipe = -1;
    pid_t child = Start(args, {}, &errPipe);
    for (double end = Now() + 20; Now() < end;) {
        if (WritingInto(child, folder, inputs)) {
            kill(child, signalNumber);
            result.caught = true;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG | WNOWAIT) == child) break;
    }
    result.outcome = Finish(child, errPipe, 20);
    return result;
}

TEST(Signals, StoppingAWriteLeavesTheOldFileAndNoTemporaryFile)
{
    Folder f;
    Put(f / "in.tga", SolidTga(4096, 4096, 10, 20, 30));
    const char* const tags[6] = {"FR", "BK", "LT", "RT", "TP", "BT"};
    std::vector<std::string> faces;
    for (const char* tag : tags) {
        faces.push_back(f / (std::string("s_") + tag + ".tga"));
        Put(faces.back(), SolidTga(16, 16, 200, 100, 50));
    }
    struct Case {
        std::vector<std::string> args;
        std::string output;
        int runs;
    } cases[] = {
        {{"decode", f / "in.tga", f / "old.pam"}, "old.pam", 5},
        {{"generate", "--autoload", faces[0], "--size", "4096x4096", "-o", f / "old.bmp"}, "old.bmp", 1},
    };
    std::vector<std::string> inputs = faces;
    inputs.push_back(f / "in.tga");
    for (const Case& c : cases) {
        // The whole new file, from a run left alone: a signal that lands just
        // after the rename finds the new file in place, which is as whole.
        ASSERT_EQ(RunCli(c.args, {}, 60).code, 0);
        const std::string complete = Slurp(f / c.output);
        for (int signalNumber : {SIGINT, SIGTERM, SIGKILL}) {
            for (int run = 0; run < c.runs; ++run) {
                SCOPED_TRACE(c.args[0] + " " + strsignal(signalNumber) + " run " + std::to_string(run));
                Put(f / c.output, kOldContents);
                std::vector<std::string> before = List(f.path);
                Interrupted stop;
                // A run that finished before it could be caught writing is tried again.
                for (int attempt = 0; attempt < 3 && !stop.caught; ++attempt)
                    stop = StopMidWrite(c.args, f.path, inputs, signalNumber);
                ASSERT_TRUE(stop.caught) << "the write was never seen in progress";
                EXPECT_TRUE(stop.outcome.signal == signalNumber || stop.outcome.code == 0) << stop.outcome.err;
                std::string now = Slurp(f / c.output);
                EXPECT_TRUE(now == kOldContents || now == complete) << "a part of a file: " << now.size() << " bytes";
                EXPECT_EQ(List(f.path), before);
            }
        }
    }
}

// The named temporary file, as on file systems without unnamed files.
TEST(Signals, TheNamedTemporaryFileGoesWithTheStopSignals)
{
    Folder f;
    std::string path = f / "out.bin";
    std::vector<char> big((size_t)256 << 20, 'x');
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        Put(path, kOldContents);
        fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            wholeFileUnnamedAllowed = 0;
            const FilePart part = {big.data(), big.size()};
            _exit(WriteWholeFile(path.c_str(), &part, 1, nullptr) ? 0 : 1);
        }
        bool seen = false;
        for (double end = Now() + 20; Now() < end && !seen;) {
            for (const std::string& name : List(f.path))
                if (name.find(".tmp") != std::string::npos) seen = true;
            if (waitpid(child, nullptr, WNOHANG | WNOWAIT) == child) break;
        }
        if (seen) kill(child, signalNumber);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(seen) << "the temporary file never appeared";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);
        EXPECT_EQ(Slurp(path), kOldContents);
        EXPECT_EQ(List(f.path), std::vector<std::string>{"out.bin"});
    }
}

// Under nohup SIGHUP is ignored: it must not take the file being written.
TEST(Signals, AnIgnoredSignalLeavesTheWriteToFinish)
{
    Folder f;
    std::string path = f / "out.bin";
    std::vector<char> big((size_t)256 << 20, 'x');
    Put(path, kOldContents);
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGHUP, SIG_IGN);
        wholeFileUnnamedAllowed = 0;
        const FilePart part = {big.data(), big.size()};
        _exit(WriteWholeFile(path.c_str(), &part, 1, nullptr) ? 0 : 1);
    }
    bool seen = false;
    for (double end = Now() + 20; Now() < end && !seen;) {
        for (const std::string& name : List(f.path))
            if (name.find(".tmp") != std::string::npos) seen = true;
        if (waitpid(child, nullptr, WNOHANG | WNOWAIT) == child) break;
    }
    if (seen) kill(child, SIGHUP);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << "the temporary file never appeared";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ((size_t)info.st_size, big.size());
    EXPECT_EQ(List(f.path), std::vector<std::string>{"out.bin"});
}

}  // namespace

// lumivex-cli's command line from the outside: the output format by name,
// the GNU forms of options, one-line refusals with exit code 2 and nothing
// written, the standard output through a pipe, --quiet and --verbose, and
// the progress line on a terminal only.
#include <gtest/gtest.h>

#include "tests/unit/cli_process.h"

namespace {

using namespace cli_process;

// What one shell run left behind; code stays -1 when the shell did not exit normally.
struct Shell {
    int code = -1;
    std::string out, err;
};

// Runs lumivex-cli ARGS in folder through the shell (so a test can pipe its
// output), standard output and error each kept.
Shell RunShell(const Folder& f, const std::string& args, const std::string& pipeTo = "")
{
    // The cd makes relative output names land in the test's folder. The 2> stands before the pipe
    // and so takes the error text of lumivex-cli alone, while the last > takes what the end of the
    // pipe prints. args goes in unquoted and is parsed by the shell, so callers quote their own
    // paths.
    std::string command = "cd '" + f.path + "' && '" LUMIVEX_CLI "' " + args + " 2>'" + f / "err.txt" + "'" +
                          (pipeTo.empty() ? "" : " | " + pipeTo) + " >'" + f / "out.txt" + "'";
    int status = system(command.c_str());
    Shell run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(f / "out.txt");
    run.err = Slurp(f / "err.txt");
    // Both capture files lie in the test's own folder; they go before the return so that
    // List(f.path) shows only what lumivex-cli wrote.
    unlink((f / "out.txt").c_str());
    unlink((f / "err.txt").c_str());
    return run;
}

// The trailing space lets a test append further options directly. The single quotes are for the
// shell, in case the source path has spaces.
const std::string kSky = "--autoload '" LUMIVEX_SOURCE_DIR "/samples/sky_FR.tga' --size 32x32 ";

TEST(CliOptions, TheOutputFormatFollowsTheNameOrIsForced)
{
    Folder f;
    struct Case {
        std::string args, file, magic;
    } cases[] = {
        {"generate " + kSky + "-o a.bmp", "a.bmp", "BM"},
        {"generate " + kSky + "-o a.png", "a.png", "\x89PNG"},
        {"generate " + kSky + "-o A.PNG", "A.PNG", "\x89PNG"},
        {"generate " + kSky + "-o a.hdr", "a.hdr", "#?RADIANCE"},
        {"generate " + kSky + "-o a.pic", "a.pic", "#?RADIANCE"},
        {"generate " + kSky + "-o a.exr", "a.exr", "\x76\x2f\x31\x01"},
        {"generate " + kSky + "--to cubemap -o a.dds", "a.dds", "DDS "},
        {"decode '" LUMIVEX_SOURCE_DIR "/samples/sky_FR.tga' a.pam", "a.pam", "P7\n"},
        // Forced: whatever the name says.
        {"generate " + kSky + "-o png:forced.bmp", "forced.bmp", "\x89PNG"},
        {"generate " + kSky + "--format=png -o forced.data", "forced.data", "\x89PNG"},
        {"generate " + kSky + "--format hdr -o forced", "forced", "#?RADIANCE"},
    };
    // Only as many leading bytes as the magic has are compared. A file that was not written reads
    // as an empty string, which matches none of them.
    for (const Case& c : cases) {
        Shell run = RunShell(f, c.args);
        EXPECT_EQ(run.code, 0) << c.args << "\n" << run.err;
        EXPECT_EQ(Slurp(f / c.file).substr(0, c.magic.size()), c.magic) << c.args;
        unlink((f / c.file).c_str());
    }
}

// Each wrong argument: exit 2, one line naming what is wrong, nothing written.
TEST(CliOptions, WrongArgumentsAreOneLineAndWriteNothing)
{
    Folder f;
    // The expected lines are compared with the whole of standard error, so these shared endings
    // carry the newline and a second line of output would fail the case.
    const std::string tryGenerate = ". Try 'lumivex-cli generate --help'.\n";
    const std::string pictures = "; this output is written as bmp, png, hdr, pic, exr (by the name's extension, or "
                                 "--format NAME)" + tryGenerate;
    // Most cases start from the valid kSky, so the refusal can only come from what is added. kSky
    // already holds --size 32x32, so the --size cases give that option twice and the message must
    // quote the later value.
    struct Case {
        std::string args, line;
    } cases[] = {
        {"generate " + kSky + "-o out.jpg", "lumivex-cli: out.jpg: no output format has that extension" + pictures},
        {"generate " + kSky + "-o out", "lumivex-cli: out: no extension to tell its format" + pictures},
        {"generate " + kSky + "-o out.dds", "lumivex-cli: out.dds: dds is not a format this output is written in" +
                                                pictures},
        {"generate " + kSky + "-o - --format gif",
         "lumivex-cli: --format needs bmp, png, hdr, pic, exr, got 'gif'" + tryGenerate},
        {"generate " + kSky + "-o -", "lumivex-cli: -o - (the standard output) has no extension" + pictures},
        {"generate " + kSky + "--size abc -o a.bmp",
         "lumivex-cli: --size needs WxH, W and H each 1 to 16384, got 'abc'" + tryGenerate},
        {"generate " + kSky + "--size 0x0 -o a.bmp",
         "lumivex-cli: --size needs WxH, W and H each 1 to 16384, got '0x0'" + tryGenerate},
        {"generate " + kSky + "--size=99999x99999 -o a.bmp",
         "lumivex-cli: --size needs WxH, W and H each 1 to 16384, got '99999x99999'" + tryGenerate},
        {"generate " + kSky + "--tessellation 5 -o a.bmp",
         "lumivex-cli: --tessellation needs a whole number from 20 to 1200, got '5'" + tryGenerate},
        {"generate " + kSky + "--samples 99999999999999999999999 -o a.bmp",
         "lumivex-cli: --samples needs a whole number from 1 to 16, got '99999999999999999999999'" + tryGenerate},
        {"generate " + kSky + "-o a.bmp --size", "lumivex-cli: --size needs a value (WxH, W and H each 1 to 16384)" +
                                                     tryGenerate},
        {"generate " + kSky + "--colour red -o a.bmp", "lumivex-cli: unknown option '--colour'" + tryGenerate},
        {"generate " + kSky + "-x -o a.bmp", "lumivex-cli: unknown option '-x'" + tryGenerate},
        {"generate " + kSky + "--timings=yes -o a.bmp", "lumivex-cli: --timings takes no value, got 'yes'" + tryGenerate},
        {"generate " + kSky + "-o a.bmp stray", "lumivex-cli: unexpected argument 'stray'" + tryGenerate},
        // After -- an option is an operand, which generate has none of.
        {"generate " + kSky + "-o a.bmp -- --quiet", "lumivex-cli: unexpected argument '--quiet'" + tryGenerate},
        {"generate " + kSky + "-o \"$(printf 'a\\033[2J.jpg')\"",
         "lumivex-cli: a\\x1b[2J.jpg: no output format has that extension" + pictures},
        {"decode '" LUMIVEX_SOURCE_DIR "/samples/sky_FR.tga' out.png",
         "lumivex-cli: out.png: png is not a format this output is written in; this output is written as pam (by "
         "the name's extension, or --format NAME). Try 'lumivex-cli decode --help'.\n"},
        {"decode only.tga", "lumivex-cli: needs INPUT and OUTPUT. Try 'lumivex-cli decode --help'.\n"},
        {"render", "lumivex-cli: unknown command 'render'. Try 'lumivex-cli --help'.\n"},
    };
    for (const Case& c : cases) {
        Shell run = RunShell(f, c.args);
        EXPECT_EQ(run.code, 2) << c.args;
        EXPECT_EQ(run.err, c.line) << c.args;
        EXPECT_EQ(List(f.path), std::vector<std::string>{}) << c.args;
    }
}

// A failure is one line naming the file, its control characters escaped,
// and the cause; a face says its role.
TEST(CliOptions, FailuresNameTheFileAndTheCauseInOneLine)
{
    Folder f;
    // The shell's printf turns \033 into a real ESC byte, and the expected lines hold \x1b as four
    // plain characters. An extension added after the closing double quote still joins the same
    // shell word.
    const std::string hostile = "\"$(printf 'a\\033[2J')\"";
    const std::string samples = LUMIVEX_SOURCE_DIR "/samples/";
    std::string faces;
    const char* const options[6][2] = {{"front", "FR"}, {"back", "BK"}, {"left", "LT"},
                                       {"right", "RT"}, {"top", "TP"},  {"bottom", "BT"}};
    // Builds a complete set of six good faces. A case then adds a second --back or --top, and its
    // expected line requires that the later value is the one used, since the first would load.
    for (const auto& option : options)
        faces += std::string(" --") + option[0] + " '" + samples + "sky_" + option[1] + ".tga'";
    struct Case {
        std::string args, line;
    } cases[] = {
        {"--cross " + hostile + ".png", "lumivex-cli: cannot load a\\x1b[2J.png: no such file\n"},
        {"--equirect " + hostile + ".png", "lumivex-cli: cannot load a\\x1b[2J.png: no such file\n"},
        {"--cubemap " + hostile + ".dds", "lumivex-cli: cannot load a\\x1b[2J.dds as a cube map: no such file\n"},
        {"--equirect '" + samples + "sky_FR.tga'",
         "lumivex-cli: " + samples + "sky_FR.tga is 256 x 256; an equirectangular panorama is twice as wide as high (2:1)\n"},
        {faces + " --back " + hostile + ".tga", "lumivex-cli: a\\x1b[2J.tga: no such file (the back face)\n"},
        {faces + " --top ''", "lumivex-cli: the top face: the name is empty\n"},
    };
    // The output name is valid in each case, so the failure comes from the input. Unlike a wrong
    // argument, the exit code is only required not to be 0.
    for (const Case& c : cases) {
        Shell run = RunShell(f, "generate " + c.args + " -o out.bmp");
        EXPECT_NE(run.code, 0) << c.args;
        EXPECT_EQ(run.err, c.line) << c.args;
    }
    // Checked once after the loop: nothing is removed between cases, so a file left by an earlier
    // one would still be here.
    EXPECT_EQ(List(f.path), std::vector<std::string>{});
}

// --opt=value, -oFILE, -qv and "--" give the same file as the spaced forms;
// a value that starts with "-" is still a value.
TEST(CliOptions, GnuFormsMeanTheSpacedOnes)
{
    Folder f;
    // The reference picture. It must exist before the loop, because Slurp gives an empty string
    // for a missing file and two missing files would compare equal.
    ASSERT_EQ(RunShell(f, "generate " + kSky + "--tessellation 40 -o spaced.bmp").code, 0);
    struct Case {
        std::string args, file;
    } cases[] = {
        {"generate --autoload='" LUMIVEX_SOURCE_DIR "/samples/sky_FR.tga' --size=32x32 --tessellation=40 "
         "--output=long.bmp",
         "long.bmp"},
        {"generate " + kSky + "--tessellation 40 -oshort.bmp", "short.bmp"},
        {"generate " + kSky + "--tessellation 40 -qo clustered.bmp", "clustered.bmp"},
        // Not a request for help either.
        {"generate " + kSky + "--tessellation 40 -o -h.bmp", "-h.bmp"},
        {"generate " + kSky + "--tessellation 0000000000000000000000000000000000000000000000000000000000000000000040 "
         "-o zeros.bmp",
         "zeros.bmp"},
    };
    for (const Case& c : cases) {
        Shell run = RunShell(f, c.args);
        EXPECT_EQ(run.code, 0) << c.args << "\n" << run.err;
        // The files are compared inside EXPECT_TRUE so that a mismatch prints the arguments and
        // not two binary pictures.
        EXPECT_TRUE(Slurp(f / c.file) == Slurp(f / "spaced.bmp")) << c.args;
    }
}

TEST(CliOptions, TheStandardOutputGoesThroughAPipe)
{
    Folder f;
    // References written to named files, one per format; the piped bytes must equal them exactly.
    ASSERT_EQ(RunShell(f, "generate " + kSky + "-o file.png").code, 0);
    ASSERT_EQ(RunShell(f, "generate " + kSky + "-o file.bmp").code, 0);
    struct Case {
        const char* form;
        const char* sameAs;
    } cases[] = {
        {"-o - --format png", "file.png"},
        {"-o png:-", "file.png"},
        {"--output=- --format=PNG", "file.png"},
        // A device has no extension either, and keeps its old format.
        {"-o /dev/stdout", "file.bmp"},
        {"-o /dev/stdout --format png", "file.png"},
    };
    for (const Case& c : cases) {
        // Going through cat makes the standard output a pipe; without it the shell would connect
        // it directly to out.txt, a regular file.
        Shell run = RunShell(f, "generate " + kSky + c.form, "cat");
        EXPECT_EQ(run.code, 0) << c.form << "\n" << run.err;
        EXPECT_TRUE(run.out == Slurp(f / c.sameAs)) << c.form;
    }
    // decode has one format, so - needs no --format.
    std::string face = "'" LUMIVEX_SOURCE_DIR "/samples/sky_FR.tga'";
    ASSERT_EQ(RunShell(f, "decode " + face + " file.pam").code, 0);
    Shell run = RunShell(f, "decode " + face + " -", "cat");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out == Slurp(f / "file.pam"));
    // Only the three references are left, so no form was taken as a file name, such as one called
    // "-" or "png:-".
    EXPECT_EQ(List(f.path), (std::vector<std::string>{"file.bmp", "file.pam", "file.png"}));
}

TEST(CliOptions, QuietAndVerboseSayLessAndMore)
{
    Folder f;
    // The plain run reports on standard output and leaves standard error empty; the verbose run
    // below is checked on standard error instead.
    Shell plain = RunShell(f, "generate " + kSky + "--to faces -o set.bmp");
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.out.substr(0, 6), "wrote ");
    EXPECT_EQ(plain.err, "");
    // Writes to the same name as the run before, so replacing existing files must be silent as
    // well.
    Shell quiet = RunShell(f, "generate " + kSky + "--to faces -o set.bmp --quiet");
    EXPECT_EQ(quiet.code, 0);
    // The joined text is empty only if both streams are.
    EXPECT_EQ(quiet.out + quiet.err, "");
    Shell verbose = RunShell(f, "generate " + kSky + "-v -o map.png");
    EXPECT_EQ(verbose.code, 0);
    // Searched for and not compared whole, since a verbose run may print other lines around it.
    EXPECT_NE(verbose.err.find("lumivex-cli: wrote map.png\n"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find(" as png "), std::string::npos) << verbose.err;
}

// A run long enough to report: the line shows on a terminal (script gives
// the run one) and never when standard error is redirected or --quiet.
TEST(CliOptions, ProgressShowsOnATerminalOnly)
{
    if (system("command -v script > /dev/null") != 0) GTEST_SKIP() << "skipped: script (util-linux) is not installed";
    Folder f;
    // Spelled out without kSky, which would bring its 32x32 size. The large picture, three samples
    // and a single thread make the run last long enough for progress to appear.
    const std::string slow = "generate " + std::string("--autoload '" LUMIVEX_SOURCE_DIR "/samples/sky_FR.tga' ") +
                             "--size 1536x1536 --samples 3 --threads 1 -o slow.bmp";
    // Runs the slow command under script and returns what its terminal showed, with the seconds
    // taken. The terminal carries both standard output and standard error, and script copies it to
    // its own standard output, here tty.txt; its usual log goes to /dev/null. With -e script exits
    // with the command's own status, which the check on system relies on. extra must begin with a
    // space, because slow ends without one.
    auto underTerminal = [&](const std::string& extra) {
        std::string command = "cd '" + f.path + "' && script -qfec \"'" LUMIVEX_CLI "' " + slow + extra +
                              "\" /dev/null > '" + f / "tty.txt" + "'";
        double start = Now();
        EXPECT_EQ(system(command.c_str()), 0);
        double seconds = Now() - start;
        std::string seen = Slurp(f / "tty.txt");
        unlink((f / "tty.txt").c_str());
        return std::make_pair(seen, seconds);
    };
    auto [shown, seconds] = underTerminal("");
    // Skips only when the line is missing and the run was short. A run of 0.8 s without the line
    // is skipped, one of 2 s without it goes on and fails below, and a short run that did show the
    // line is still checked.
    if (shown.find("rendering") == std::string::npos && seconds < 1.5)
        GTEST_SKIP() << "skipped: the run took " << seconds << " s, too short to report";
    // The carriage return puts the line at the left edge, so an update can overwrite the one
    // before it.
    EXPECT_NE(shown.find("\rlumivex-cli: rendering "), std::string::npos) << shown;
    EXPECT_NE(shown.find("%"), std::string::npos) << shown;
    // Still on a terminal, so it is --quiet alone that silences the run, the closing report
    // included.
    EXPECT_EQ(underTerminal(" --quiet").first, "");
    // The same slow run, but RunShell sends standard error to a file, so no progress may appear
    // there.
    Shell redirected = RunShell(f, slow);
    EXPECT_EQ(redirected.code, 0);
    EXPECT_EQ(redirected.err, "");
}

}  // namespace

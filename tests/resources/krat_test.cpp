// The archive tool, run as the build runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "helpers.h"
#include "resources/resourcefiles.h"
#include "support/archivewriter.h"
#include "support/childprocess.h"
#include "support/files.h"

using testkit::ReadWholeFile;
using testkit::TempFolder;

namespace fs = std::filesystem;

namespace {
struct KratRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The tool's temporaries in a folder: names ending in ".part".
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".part") found.push_back(entry.path().filename().string());
    return found;
}

// The mark a pack's temporary begins with while it is written, once its lock is held:
// tied to the random part of the temporary's name.
std::string MarkOf(const std::string& name) {
    const size_t dash = name.rfind('-');
    return std::string("\0krat aside ", 12) + name.substr(dash + 1, 16) + "\n";
}

// The file's first bytes, as many as there are up to `count`.
std::string Head(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

class KratTest : public ::testing::Test {
protected:
    // `limits`: shell commands run first, in the same shell (ulimit, trap).
    KratRun Krat(const std::vector<std::string>& arguments, const std::string& limits = "") {
        std::string command = limits + Quote(BaseDirectory() + "../tools/krat");
        for (const std::string& argument : arguments) command += " " + Quote(argument);
        const std::string out = scratch.File("stdout.txt");
        const std::string err = scratch.File("stderr.txt");
        command += " >" + Quote(out) + " 2>" + Quote(err);
        KratRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadWholeFile(out);
        run.err = ReadWholeFile(err);
        return run;
    }

    // Starts packing a sparse gigabyte into "out.krat" (so the copy is long while the
    // disk stays empty) and gives the temporaries it wrote once the first bears its mark,
    // which the pack writes once it holds the temporary's lock; none when the pack ended
    // first. It waits on the pack, however slow, never on a clock.
    std::vector<std::string> StartLongPack(testkit::ChildProcess& krat) {
        fs::remove_all(scratch.File("in"));
        fs::remove(scratch.File("out.krat"));
        scratch.Write("in/big", "x");
        fs::resize_file(scratch.File("in/big"), uint64_t(1) << 30);
        EXPECT_TRUE(krat.Start(BaseDirectory() + "../tools", "krat",
                               {"pack", scratch.File("out.krat"), scratch.File("in")}));
        while (krat.Running()) {
            const std::vector<std::string> written = Temporaries(scratch.Path());
            if (written.size() == 1 &&
                Head(scratch.File(written.front()), MarkOf(written.front()).size()) == MarkOf(written.front()))
                return written;
            usleep(500);
        }
        return {};
    }

    // An id no process has now: a shell's that has ended.
    static std::string DeadId() {
        std::FILE* shell = popen("sh -c 'echo $$'", "r");
        EXPECT_NE(shell, nullptr);
        if (shell == nullptr) return "";
        char id[32] = {};
        EXPECT_NE(std::fgets(id, sizeof id, shell), nullptr);
        pclose(shell);
        return std::string(id).substr(0, std::string(id).find('\n'));
    }

    // Every regular file below root, relative path to bytes.
    static std::map<std::string, std::string> Tree(const std::string& root) {
        std::map<std::string, std::string> files;
        for (const auto& found : fs::recursive_directory_iterator(root))
            if (found.is_regular_file())
                files[fs::relative(found.path(), root).generic_string()] =
                    ReadWholeFile(found.path().string());
        return files;
    }

    TempFolder scratch;
};

std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}
}  // namespace

TEST_F(KratTest, PackListAndExtractRoundTrip) {
    const std::map<std::string, std::string> files = {
        {"aqua/fx thundeer 1.png", RandomBytes(3000, 1)},
        {"atira fogo2.wav", RandomBytes(70000, 2)},
        {"deep/er/still/x", "x"},
        {"every byte",
         [] {
             std::string all;
             for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
             return all;
         }()},
        {"Z upper first", "sorted by bytes"},
    };
    for (const auto& [name, bytes] : files) scratch.Write("in/" + name, bytes);
    const std::string archive = scratch.File("out dir/game data.krat");
    fs::create_directories(scratch.File("out dir"));

    KratRun pack = Krat({"pack", archive, scratch.File("in")});
    ASSERT_EQ(pack.status, 0) << pack.err;

    KratRun list = Krat({"list", archive});
    ASSERT_EQ(list.status, 0) << list.err;
    // Sorted by bytes, so upper case comes first.
    EXPECT_EQ(list.out,
              "15\tZ upper first\n3000\taqua/fx thundeer 1.png\n70000\tatira fogo2.wav\n"
              "1\tdeep/er/still/x\n256\tevery byte\n");

    KratRun extract = Krat({"extract", archive, scratch.File("back out")});
    ASSERT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(Tree(scratch.File("back out")), files);

    // The engine reads what the tool wrote.
    ResourceFile reader;
    ASSERT_TRUE(reader.Open(archive));
    EXPECT_EQ(Drain(reader.GetFile("atira fogo2.wav")), files.at("atira fogo2.wav"));
}

TEST_F(KratTest, PackRefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> make;
        std::string named;  // the message names this
    };
    const std::string longName = std::string(200, 'd') + "/" + std::string(60, 'f');
    const std::vector<Case> cases = {
        {"empty file",
         [](const TempFolder& s) {
             s.Write("in/fine", "x");
             s.Write("in/hollow.txt", "");
         },
         "hollow.txt"},
        {"name over 255 bytes", [&](const TempFolder& s) { s.Write("in/" + longName, "x"); }, std::string(60, 'f')},
        {"directory over 65,535 bytes",
         [](const TempFolder& s) {
             for (int i = 0; i < 280; ++i)
                 s.Write("in/" + std::to_string(1000 + i) + std::string(230, 'n'), "x");
         },
         "out.krat"},
        // Sparse: nothing is read before the refusal.
        {"more than the engine reads (2^31 - 1 bytes)",
         [](const TempFolder& s) {
             s.Write("in/huge", "x");
             fs::resize_file(s.File("in/huge"), uint64_t(1) << 31);
         },
         "2 GiB"},
        {"a newline in a name", [](const TempFolder& s) { s.Write("in/two\nlines", "x"); }, "two\\nlines"},
        {"a tab in a name", [](const TempFolder& s) { s.Write("in/a\tb", "x"); }, "control character"},
        {"an escape in a name", [](const TempFolder& s) { s.Write("in/a\x1b[2Jb", "x"); }, "a\\x1B[2Jb"},
        // Extract reads a backslash as a separator too.
        {"a backslashed .. part", [](const TempFolder& s) { s.Write("in/a\\..\\b", "x"); }, "leads out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch.File("in"));
        c.make(scratch);
        KratRun pack = Krat({"pack", scratch.File("out.krat"), scratch.File("in")});
        EXPECT_EQ(pack.status, 1);
        EXPECT_NE(pack.err.find(c.named), std::string::npos) << pack.err;
        EXPECT_FALSE(fs::exists(scratch.File("out.krat")));
        EXPECT_TRUE(Temporaries(scratch.Path()).empty());
    }
}

// The archive holds names of up to 255 bytes, as file systems do: the tool's own
// temporary must not lengthen them.
TEST_F(KratTest, NamesAtTheFileSystemsLimitAreExtractedAndPacked) {
    const std::map<std::string, std::string> files = {
        {"d/" + std::string(253, 'f'), "in a folder"},
        {std::string(255, 'n'), "at the limit"},
    };
    testkit::ArchiveWriter archive;
    for (const auto& [name, bytes] : files) archive.Add(name, bytes);
    archive.Save(scratch.File("a.krat"));
    KratRun extract = Krat({"extract", scratch.File("a.krat"), scratch.File("out")});
    ASSERT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(Tree(scratch.File("out")), files);
    EXPECT_TRUE(Temporaries(scratch.File("out")).empty());

    const std::string longest = std::string(250, 'a') + ".krat";
    KratRun pack = Krat({"pack", scratch.File(longest), scratch.File("out")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(ReadWholeFile(scratch.File(longest)), archive.Bytes());
    EXPECT_TRUE(Temporaries(scratch.Path()).empty());
}

TEST_F(KratTest, PackRefusesMoreThan65535Entries) {
    for (int i = 0; i < 65536; ++i) {
        const std::string folder = "in/" + std::to_string(i / 1000);
        if (i % 1000 == 0) fs::create_directories(scratch.File(folder));
        std::FILE* file = std::fopen(scratch.File(folder + "/" + std::to_string(i)).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputc('x', file);
        std::fclose(file);
    }
    KratRun pack = Krat({"pack", scratch.File("out.krat"), scratch.File("in")});
    EXPECT_EQ(pack.status, 1);
    EXPECT_NE(pack.err.find("65536 files"), std::string::npos) << pack.err;
    EXPECT_FALSE(fs::exists(scratch.File("out.krat")));
}

TEST_F(KratTest, ExtractRefusesNamesLeadingOutside) {
    for (const std::string name : {"../evil.txt", "/tmp/evil.txt", "a/../../evil.txt", ".."}) {
        SCOPED_TRACE(name);
        testkit::ArchiveWriter().Add("good.txt", "good").Add(name, "evil").Save(scratch.File("bad.krat"));
        KratRun extract = Krat({"extract", scratch.File("bad.krat"), scratch.File("target/inner")});
        EXPECT_EQ(extract.status, 1);
        EXPECT_NE(extract.err.find("[" + name + "]"), std::string::npos) << extract.err;
        EXPECT_FALSE(fs::exists(scratch.File("target/inner/good.txt")));
        EXPECT_FALSE(fs::exists(scratch.File("target/evil.txt")));
    }
}

TEST_F(KratTest, BadArchivesFailCleanly) {
    scratch.Write("empty.krat", "");
    // Engine log lines go to standard error, so the listing stays clean.
    testkit::ArchiveWriter().Add("ok", "fine").AddRaw("far", 9, 9999).Save(scratch.File("odd.krat"));
    KratRun empty = Krat({"list", scratch.File("empty.krat")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.out.empty());
    KratRun missing = Krat({"list", scratch.File("missing.krat")});
    EXPECT_EQ(missing.status, 1);
    KratRun odd = Krat({"list", scratch.File("odd.krat")});
    // What can be read is listed; the entry left out makes the run fail.
    EXPECT_EQ(odd.status, 1);
    EXPECT_EQ(odd.out, "4\tok\n");
    EXPECT_NE(odd.err.find("Entry [far]"), std::string::npos);
    EXPECT_NE(odd.err.find("1 entries of"), std::string::npos) << odd.err;
    KratRun oddOut = Krat({"extract", scratch.File("odd.krat"), scratch.File("odd")});
    EXPECT_EQ(oddOut.status, 1);
    EXPECT_EQ(Tree(scratch.File("odd")), (std::map<std::string, std::string>{{"ok", "fine"}}));
    EXPECT_EQ(Krat({"frobnicate"}).status, 2);
}

// A cut archive: the directory is whole, the data of the last entries is not.
TEST_F(KratTest, ACutArchiveListsAndExtractsWhatItHoldsAndFails) {
    const std::string whole = testkit::ArchiveWriter().Add("a", "first").Add("b", "second").Add("c", "third").Bytes();
    testkit::WriteWholeFile(scratch.File("cut.krat"), whole.substr(0, whole.size() - 8));
    KratRun list = Krat({"list", scratch.File("cut.krat")});
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, "5\ta\n");
    EXPECT_NE(list.err.find("2 entries of"), std::string::npos) << list.err;
    KratRun extract = Krat({"extract", scratch.File("cut.krat"), scratch.File("out")});
    EXPECT_EQ(extract.status, 1);
    EXPECT_EQ(Tree(scratch.File("out")), (std::map<std::string, std::string>{{"a", "first"}}));
}

// One entry is one line of the listing, whatever bytes its name holds; extract
// refuses such names before writing anything.
TEST_F(KratTest, ControlCharactersInNamesAreEscapedInListsAndRefusedByExtract) {
    testkit::ArchiveWriter()
        .Add("plain", "p")
        .Add("two\nlines", "nl")
        .Add("tab\there", "t")
        .Add(std::string("esc\x1b[31m") + "red", "e")
        .Add("back\\slash", "b")
        .Save(scratch.File("odd names.krat"));
    KratRun list = Krat({"list", scratch.File("odd names.krat")});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "1\tplain\n2\ttwo\\nlines\n1\ttab\\there\n1\tesc\\x1B[31mred\n1\tback\\\\slash\n");
    KratRun extract = Krat({"extract", scratch.File("odd names.krat"), scratch.File("out")});
    EXPECT_EQ(extract.status, 1);
    EXPECT_NE(extract.err.find("[two\\nlines]"), std::string::npos) << extract.err;
    EXPECT_FALSE(fs::exists(scratch.File("out/plain")));
}

// Whatever already lies in the target folder, extract writes only the entry's own
// file there: links are replaced, never followed, and nothing outside changes.
TEST_F(KratTest, ExtractNeverWritesThroughALinkInTheTarget) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> plant;  // in target/, with outside/ beside it
        int status;
    };
    const std::vector<Case> cases = {
        {"a dangling symlink",
         [](const TempFolder& s) { fs::create_symlink(s.File("outside/made.txt"), s.File("target/good.txt")); }, 0},
        {"a symlink to a file outside",
         [](const TempFolder& s) { fs::create_symlink(s.File("outside/kept.txt"), s.File("target/good.txt")); }, 0},
        {"a hard link to a file outside",
         [](const TempFolder& s) { fs::create_hard_link(s.File("outside/kept.txt"), s.File("target/good.txt")); }, 0},
        {"a symlinked folder",
         [](const TempFolder& s) { fs::create_directory_symlink(s.File("outside"), s.File("target/deep")); }, 1},
        {"a dangling symlinked folder",
         [](const TempFolder& s) { fs::create_directory_symlink(s.File("outside/new"), s.File("target/deep")); }, 1},
    };
    testkit::ArchiveWriter().Add("good.txt", "good").Add("deep/made.txt", "deep").Save(scratch.File("a.krat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch.File("target"));
        fs::remove_all(scratch.File("outside"));
        scratch.Write("outside/kept.txt", "keep");
        fs::create_directories(scratch.File("target"));
        c.plant(scratch);
        KratRun extract = Krat({"extract", scratch.File("a.krat"), scratch.File("target")});
        EXPECT_EQ(extract.status, c.status) << extract.err;
        EXPECT_EQ(Tree(scratch.File("outside")), (std::map<std::string, std::string>{{"kept.txt", "keep"}}));
        EXPECT_FALSE(fs::exists(scratch.File("outside/new")));
        EXPECT_FALSE(fs::is_symlink(scratch.File("target/good.txt")));
        EXPECT_EQ(ReadWholeFile(scratch.File("target/good.txt")), "good");
    }
}

// With the file size limited as a full disk would, an entry that does not fit is
// not left cut, the old file of that name stays whole, and the others are written.
TEST_F(KratTest, ExtractOntoAFullDiskLeavesNoCutFile) {
    testkit::ArchiveWriter()
        .Add("a.txt", "small one")
        .Add("big.bin", RandomBytes(1 << 20, 3))
        .Add("c.txt", "small too")
        .Save(scratch.File("a.krat"));
    scratch.Write("target/big.bin", "old");
    // At most 32 KiB a file; the signal becomes a failed write.
    KratRun extract = Krat({"extract", scratch.File("a.krat"), scratch.File("target")}, "ulimit -f 64; trap '' XFSZ; ");
    EXPECT_EQ(extract.status, 1);
    EXPECT_NE(extract.err.find("big.bin"), std::string::npos) << extract.err;
    EXPECT_EQ(Tree(scratch.File("target")),
              (std::map<std::string, std::string>{{"a.txt", "small one"}, {"big.bin", "old"}, {"c.txt", "small too"}}));
}

// Every run writes its own temporary, so a link planted where the temporary used to
// be is left alone, and two runs onto one output leave one whole archive of either.
TEST_F(KratTest, PackWritesAnExclusiveTemporaryOfItsOwn) {
    scratch.Write("outside/kept.txt", "keep");
    scratch.Write("in/file", "packed");
    fs::create_symlink(scratch.File("outside/kept.txt"), scratch.File("out.krat.part"));
    KratRun pack = Krat({"pack", scratch.File("out.krat"), scratch.File("in")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(ReadWholeFile(scratch.File("outside/kept.txt")), "keep");
    EXPECT_EQ(ReadWholeFile(scratch.File("out.krat")), testkit::ArchiveWriter().Add("file", "packed").Bytes());

    scratch.Write("one/data", RandomBytes(24 << 20, 4));
    scratch.Write("two/data", RandomBytes(24 << 20, 5));
    const std::string krat = Quote(BaseDirectory() + "../tools/krat");
    auto run = [&](const char* folder) {
        return "(" + krat + " pack " + Quote(scratch.File("both.krat")) + " " + Quote(scratch.File(folder)) +
               " 2>/dev/null; echo $? >" + Quote(scratch.File(std::string(folder) + ".status")) + ")";
    };
    ASSERT_EQ(std::system((run("one") + " & " + run("two") + " & wait").c_str()), 0);
    EXPECT_EQ(ReadWholeFile(scratch.File("one.status")), "0\n");
    EXPECT_EQ(ReadWholeFile(scratch.File("two.status")), "0\n");
    const std::string packed = ReadWholeFile(scratch.File("both.krat"));
    const std::string one = testkit::ArchiveWriter().Add("data", ReadWholeFile(scratch.File("one/data"))).Bytes();
    const std::string two = testkit::ArchiveWriter().Add("data", ReadWholeFile(scratch.File("two/data"))).Bytes();
    EXPECT_TRUE(packed == one || packed == two) << "an archive of " << packed.size() << " bytes, of neither";
    EXPECT_EQ(Temporaries(scratch.Path()), std::vector<std::string>{"out.krat.part"}) << "only the planted link";
}

// An interrupted pack takes its temporary with it.
TEST_F(KratTest, AnInterruptedPackRemovesItsTemporary) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // A fast machine may finish the pack before the signal lands: try again then.
        bool interrupted = false;
        for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
            testkit::ChildProcess krat;
            const std::vector<std::string> written = StartLongPack(krat);
            krat.Signal(signal);
            const int status = krat.Wait();
            if (written.empty() || !WIFSIGNALED(status)) continue;
            interrupted = true;
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_TRUE(Temporaries(scratch.Path()).empty());
            EXPECT_FALSE(fs::exists(scratch.File("out.krat")));
        }
        EXPECT_TRUE(interrupted) << "the pack always ended before the signal";
    }
}

// A pack killed outright (SIGKILL) cannot take its temporary with it: the next pack into
// that folder removes those of the tool's own pattern whose process no longer runs, and
// nothing else.
TEST_F(KratTest, APackRemovesTheTemporariesThatKilledPacksLeftBesideItsArchive) {
    std::string left;
    for (int attempt = 0; attempt < 5 && left.empty(); ++attempt) {
        testkit::ChildProcess krat;
        const std::vector<std::string> written = StartLongPack(krat);
        krat.Signal(SIGKILL);
        const int status = krat.Wait();
        if (written.size() == 1 && WIFSIGNALED(status)) left = written.front();
    }
    ASSERT_FALSE(left.empty()) << "the pack always ended before the kill";
    ASSERT_TRUE(fs::exists(scratch.File(left))) << "a kill leaves the temporary";
    // The killed run's id, as its temporary's name carries it.
    const std::string deadId = left.substr(6, left.find('-', 6) - 6);
    const std::string ownId = std::to_string(getpid());
    const std::string theirs = ".krat-" + deadId + "-00000000000000ff.part";
    const struct {
        std::string name;
        std::string bytes;
        bool removed;
    } planted[] = {
        {theirs, MarkOf(theirs) + "the dead run's", true},                     // another of the dead run's
        {".krat-" + ownId + "-00000000000000ff.part", MarkOf(theirs), false},  // a run that still runs (this test)
        // A user's files of the tool's pattern: without the mark, or with another name's.
        {".krat-" + deadId + "-00000000000000fe.part", "someone's bytes", false},
        {".krat-" + deadId + "-00000000000000fd.part", MarkOf(theirs) + "a copy", false},
        {".krat-" + deadId + "-00000000000000fc.part", "", false},
        // Names the tool never writes: a leading zero in the id, upper-case digits.
        {".krat-0" + deadId + "-00000000000000ff.part", MarkOf(theirs), false},
        {".krat-" + deadId + "-00000000000000FF.part", MarkOf(theirs), false},
        {".krat-notes.part", "someone's bytes", false},
        {".krat-" + deadId + "-ff.part", "someone's bytes", false},
        {"krat-" + deadId + "-00000000000000ff.part", MarkOf(theirs), false},
        {".krat-" + deadId + "-00000000000000ff.part.txt", MarkOf(theirs), false},
    };
    for (const auto& p : planted) scratch.Write(p.name, p.bytes);
    fs::create_directories(scratch.File("elsewhere"));
    const std::string elsewhere = "elsewhere/.krat-" + deadId + "-00000000000000ee.part";
    scratch.Write(elsewhere, "another folder's");
    fs::create_directories(scratch.File(".krat-" + deadId + "-00000000000000dd.part"));

    fs::remove_all(scratch.File("in"));
    scratch.Write("in/file", "packed");
    KratRun pack = Krat({"pack", scratch.File("out.krat"), scratch.File("in")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(ReadWholeFile(scratch.File("out.krat")), testkit::ArchiveWriter().Add("file", "packed").Bytes());
    EXPECT_FALSE(fs::exists(scratch.File(left)));
    EXPECT_NE(pack.err.find("krat: removed [" + scratch.File(left) + "], left by a pack that no longer runs"),
              std::string::npos)
        << pack.err;
    for (const auto& p : planted) EXPECT_EQ(fs::exists(scratch.File(p.name)), !p.removed) << p.name;
    EXPECT_TRUE(fs::exists(scratch.File(elsewhere))) << "only the archive's own folder is looked at";
    EXPECT_TRUE(fs::is_directory(scratch.File(".krat-" + deadId + "-00000000000000dd.part"))) << "a folder is no temporary";

    // The help says so.
    const KratRun usage = Krat({});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("no longer runs"), std::string::npos) << usage.err;
}

// A temporary is renamed onto its target while its writer still holds the lock, so that
// no sweep elsewhere can take it in between: a library loaded into krat looks at the lock
// as each rename starts, for a pack and for an extract.
TEST_F(KratTest, TemporariesAreRenamedWhileTheirLockIsHeld) {
    scratch.Write("in/file", "packed");
    const std::string report = scratch.File("renames.txt");
    const std::string probe =
        "LD_PRELOAD=" + Quote(BaseDirectory() + "renameprobe.so") + " RENAME_PROBE=" + Quote(report) + " ";
    KratRun pack = Krat({"pack", scratch.File("out.krat"), scratch.File("in")}, probe);
    ASSERT_EQ(pack.status, 0) << pack.err;
    KratRun extract = Krat({"extract", scratch.File("out.krat"), scratch.File("back")}, probe);
    ASSERT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(ReadWholeFile(scratch.File("back/file")), "packed");
    const std::vector<std::string> renames = testkit::SplitLines(ReadWholeFile(report));
    ASSERT_EQ(renames.size(), 2u) << ReadWholeFile(report);
    for (const std::string& line : renames) {
        EXPECT_EQ(line.rfind("locked ", 0), 0u) << line;
        EXPECT_NE(line.find("/.krat-"), std::string::npos) << line;
    }
}

// Nothing inside the folder being packed is swept, whatever its name and first bytes:
// an archive packed into its own input keeps every file there.
TEST_F(KratTest, APacksSweepLeavesTheInputAlone) {
    const std::string deadId = DeadId();
    const std::string marked = ".krat-" + deadId + "-00000000000000b1.part";
    const std::string plain = ".krat-" + deadId + "-00000000000000b2.part";
    scratch.Write("in/file", "packed");
    scratch.Write("in/" + marked, MarkOf(marked) + "as a dead run leaves it");
    scratch.Write("in/" + plain, "someone's bytes");
    scratch.Write("in/deep/" + marked, MarkOf(marked) + "below");
    KratRun pack = Krat({"pack", scratch.File("in/out.krat"), scratch.File("in")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(pack.err.find("removed"), std::string::npos) << pack.err;
    EXPECT_EQ(ReadWholeFile(scratch.File("in/" + marked)), MarkOf(marked) + "as a dead run leaves it");
    EXPECT_EQ(ReadWholeFile(scratch.File("in/" + plain)), "someone's bytes");
    EXPECT_TRUE(fs::exists(scratch.File("in/deep/" + marked)));
    ResourceFile reader;
    ASSERT_TRUE(reader.Open(scratch.File("in/out.krat")));
    EXPECT_EQ(Drain(reader.GetFile("file")), "packed");
    EXPECT_EQ(Drain(reader.GetFile("deep/" + marked)), MarkOf(marked) + "below") << "a file below is packed";

    // The archive's folder above the input is swept, the input in it is not.
    scratch.Write("sub/in/" + marked, MarkOf(marked) + "inside");
    scratch.Write("sub/in/file", "packed");
    scratch.Write("sub/" + marked, MarkOf(marked) + "beside");
    pack = Krat({"pack", scratch.File("sub/out.krat"), scratch.File("sub/in")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_FALSE(fs::exists(scratch.File("sub/" + marked))) << pack.err;
    EXPECT_EQ(ReadWholeFile(scratch.File("sub/in/" + marked)), MarkOf(marked) + "inside");
}

// A pack writes its temporary under a lock it holds to the end. A pack's sweep removes
// only what it can prove is a dead run's own: its user's file, whose lock no one holds,
// whatever the id in its name says (a run in another process space or on another host
// has an id that may be free here); and never the archive it replaces.
TEST_F(KratTest, APacksSweepRemovesOnlyWhatIsProvablyADeadRunsOwn) {
    const std::string deadId = DeadId();
    const std::string locked = ".krat-" + deadId + "-00000000000000a1.part";
    const std::string foreign = ".krat-" + deadId + "-00000000000000a2.part";
    const std::string stale = ".krat-" + deadId + "-00000000000000a3.part";
    const std::string output = ".krat-" + deadId + "-00000000000000a4.part";
    // Each as a dead run would leave it, so that only the rule in question keeps it.
    for (const std::string& name : {locked, foreign, stale}) scratch.Write(name, MarkOf(name) + "someone's bytes");
    scratch.Write(output, MarkOf(output) + "the archive before");
    // A live pack elsewhere holds its lock on the first: this process, for as long as the
    // pack runs (a holder of its own that ended by itself could let go too early).
    const int holder = open(scratch.File(locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // Another user's file of the pattern, as only root can see.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(scratch.File(foreign).c_str(), 4242, 4242), 0);
    }

    // A pack into the folder that fails once the sweep is done: the archive is over 64 blocks.
    scratch.Write("in/big", RandomBytes(1 << 20, 7));
    KratRun failed = Krat({"pack", scratch.File(output), scratch.File("in")}, "ulimit -f 64; trap '' XFSZ; ");
    EXPECT_NE(failed.status, 0) << failed.err;
    EXPECT_EQ(ReadWholeFile(scratch.File(output)), MarkOf(output) + "the archive before")
        << "the archive stays until one replaces it";
    EXPECT_TRUE(fs::exists(scratch.File(locked))) << "a live pack's temporary stays";
    if (root) {
        EXPECT_TRUE(fs::exists(scratch.File(foreign))) << "another user's file stays";
    }
    EXPECT_FALSE(fs::exists(scratch.File(stale))) << failed.err;
    close(holder);
    for (const std::string& name : {locked, foreign, output}) fs::remove(scratch.File(name));

    // A pack's own temporary is locked while it is written: from the mark on, which the
    // pack writes once it holds the lock, until its end. The pack is stopped while the
    // lock is probed, so that it cannot end in between; one that ended before it was
    // stopped is tried again.
    bool probed = false;
    for (int attempt = 0; attempt < 5 && !probed; ++attempt) {
        testkit::ChildProcess krat;
        const std::vector<std::string> written = StartLongPack(krat);
        krat.Signal(SIGSTOP);
        const std::string temporary = written.empty() ? "" : scratch.File(written.front());
        if (!written.empty() && fs::exists(temporary)) {
            probed = true;
            const int probe = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(probe, 0);
            const bool free = flock(probe, LOCK_EX | LOCK_NB) == 0;
            close(probe);
            EXPECT_FALSE(free) << "the temporary could be locked while written";
        }
        krat.Signal(SIGKILL);
        krat.Wait();
    }
    EXPECT_TRUE(probed) << "the pack always ended before its temporary was seen marked";
}

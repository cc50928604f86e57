// Every output of the console programs against every kind of thing that can
// stand at an output's name. A row puts one kind at the name (a file, links
// of each sort, a FIFO, a device, a folder, ...), a column is one output
// option of tarnasm, tarnlink or qvladder; each cell runs the program and
// states the outcome the row gives (the file replaced, the link's target
// written and the link kept, written in place, or refused with its
// message), that every input is unchanged and that nothing else appeared in
// the folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/path.h"
#include "tests/support/testsupport.h"

namespace {

// The result of fclose counts too, since buffered bytes may fail to reach the disk only then. It
// is called before `ok` is looked at, so the file is closed after a short write as well.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string program(const char* name) { return std::string(QELMO_BIN_DIR) + "/" + name; }

// The inputs every column may read, by name.
const std::map<std::string, std::string>& inputs() {
    // Built at the first call and shared by both tests, so the assembler makes the linker's object
    // once and not once per cell.
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> f;
        f["src.s"] = " .def x\nx: nop\n ld a,1\n";
        f["demo.qv"] = "DEFINE DISPLAY LCD:\n 0 MODEL\nWORD X\nMACHINE(1)\nSTATE 0:\n X := 1\nENDMACHINE\n";
        // An object for the linker, made once by the assembler.
        testsupport::TempDir dir("pathkinds-object");
        dir.write("src.s", f["src.s"]);
        testsupport::ProgramRun r =
            testsupport::run_program({program("tarnasm"), "-q", "-pZ180", "-oin.o", "src.s"}, dir.path());
        // A failed assembly leaves an empty string, which each test checks for before it uses the
        // table.
        f["in.o"] = r.exit == 0 ? dir.read("in.o") : std::string();
        return f;
    }();
    return files;
}

// One output option: the name it writes in the folder under test (`chosen`:
// a name the command line gives, which a row may replace), the inputs it
// reads there, the other outputs it writes there, and its command line for
// an output name (other outputs go to `aside`, a folder of their own).
struct Writer {
    // Names the cell in messages. Its first letter is also tested: 'q' marks the qvladder columns,
    // which leave work files that the others do not.
    const char* column;
    // The name used unless the row has a `rename`. When `chosen` is false it must match the name
    // the program picks by itself, because `argv` then ignores the name it is given.
    std::string output;
    bool chosen;
    std::vector<std::string> reads;
    // Takes the output name because a second output may be named after it. One row calls it with
    // "x" just to see whether the list is empty, so it must accept any name.
    std::function<std::vector<std::string>(const std::string& name)> also;
    // The command runs with the folder under test as its current folder, so bare names such as
    // "src.s" are found there.
    std::function<std::vector<std::string>(const std::string& name, const std::string& aside)> argv;
    // The words of the program's messages for these refusals.
    const char* isInput;
};

std::vector<std::string> none(const std::string&) { return {}; }

const std::vector<Writer>& writers() {
    static const std::vector<Writer> w = {
        {"tarnasm -o", "out.o", true, {"src.s"}, none,
         [](const std::string& n, const std::string&) {
             return std::vector<std::string>{program("tarnasm"), "-q", "-pZ180", "-o" + n, "src.s"};
         },
         "is the input file"},
        {"tarnasm -l", "out.lst", true, {"src.s"}, none,
         [](const std::string& n, const std::string&) {
             return std::vector<std::string>{program("tarnasm"), "-q", "-pZ180", "-l" + n, "src.s"};
         },
         "is the input file"},
        {"tarnasm -a -o", "out.hex", true, {"src.s"}, none,
         [](const std::string& n, const std::string&) {
             return std::vector<std::string>{program("tarnasm"), "-q", "-pZ180", "-a", "-o" + n, "src.s"};
         },
         "is the input file"},
        {"tarnasm -g (.sym)", "src.sym", false, {"src.s"}, none,
         [](const std::string&, const std::string& aside) {
             // The HEX file goes to `aside`, which leaves src.sym as the one output in the folder
             // under test. No argument holds that name, hence `chosen` is false.
             return std::vector<std::string>{program("tarnasm"), "-q", "-pZ180", "-a", "-g", "-o" + aside + "/x.hex",
                                             "src.s"};
         },
         "is the input file"},
        {"tarnlink -o", "lk.ld", true, {"in.o"}, none,
         [](const std::string& n, const std::string&) {
             return std::vector<std::string>{program("tarnlink"), "-q", "-o", n, "in.o"};
         },
         "is the input file"},
        {"tarnlink -a -o", "lk.hex", true, {"in.o"}, none,
         [](const std::string& n, const std::string&) {
             return std::vector<std::string>{program("tarnlink"), "-q", "-a", "-o", n, "in.o"};
         },
         "is the input file"},
        {"tarnlink -A -o", "lk.hex", true, {"in.o"},
         [](const std::string& n) { return std::vector<std::string>{platform::path::changeExtension(n, ".ld")}; },
         [](const std::string& n, const std::string&) {
             // With -A a second file is expected beside the named one, with the extension changed:
             // lk.hex brings lk.ld.
             return std::vector<std::string>{program("tarnlink"), "-q", "-A", "-o", n, "in.o"};
         },
         "is the input file"},
        {"tarnlink -m", "lk.map", true, {"in.o"}, none,
         [](const std::string& n, const std::string& aside) {
             // The image is sent to `aside` so that the map alone lands in the folder under test.
             return std::vector<std::string>{program("tarnlink"), "-q", "-a", "-o", aside + "/y.hex", "-m", n, "in.o"};
         },
         "is the input file"},
        {"tarnlink -g (.sym)", "lk.sym", false, {"in.o"},
         [](const std::string&) { return std::vector<std::string>{"lk.hex"}; },
         [](const std::string&, const std::string&) {
             // The image has to stay in this folder, as lk.sym is expected next to lk.hex; that is
             // why `also` lists lk.hex.
             return std::vector<std::string>{program("tarnlink"), "-q", "-a", "-g", "-o", "lk.hex", "in.o"};
         },
         "is the input file"},
        {"qvladder LSYM", "DEMO.LSYM", false, {"demo.qv"},
         [](const std::string&) { return std::vector<std::string>{"EPROM.BIN", "EPROM.HEX"}; },
         [](const std::string&, const std::string&) {
             // The three qvladder columns run the same command. They differ in which of its three
             // outputs meets the row's thing; the other two are listed in `also`.
             return std::vector<std::string>{program("qvladder"), "-q", "demo.qv"};
         },
         "is the source file"},
        {"qvladder EPROM.HEX", "EPROM.HEX", false, {"demo.qv"},
         [](const std::string&) { return std::vector<std::string>{"DEMO.LSYM", "EPROM.BIN"}; },
         [](const std::string&, const std::string&) {
             return std::vector<std::string>{program("qvladder"), "-q", "demo.qv"};
         },
         "is the source file"},
        {"qvladder EPROM.BIN", "EPROM.BIN", false, {"demo.qv"},
         [](const std::string&) { return std::vector<std::string>{"DEMO.LSYM", "EPROM.HEX"}; },
         [](const std::string&, const std::string&) {
             return std::vector<std::string>{program("qvladder"), "-q", "demo.qv"};
         },
         "is the source file"},
    };
    return w;
}

// Selects the checks at the end of a cell. Replaced asks for a regular file with new bytes,
// AtTarget for an unchanged link and a written target, InPlace for the same inode and file type,
// and Refused for a failing exit code, the message and an untouched name.
enum class Outcome { Replaced, AtTarget, InPlace, Refused };

// Drains a FIFO while a run writes into it: opened for reading and writing,
// so that neither the opening nor the run waits for the other.
class FifoReader {
public:
    // Holding the write end as well means the reader never sees an end of file between writers,
    // and O_NONBLOCK lets the inner read loop stop when the FIFO is empty. O_CLOEXEC keeps the
    // descriptor out of the program under test, which would otherwise inherit it.
    explicit FifoReader(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {
        thread_ = std::thread([this] {
            for (bool last = false; !last;) {
                // The flag is read before the draining, not after it. Once it is seen set, one
                // more full drain follows, so bytes written just before finish() are not lost.
                last = stop_.load();
                // While the run lasts, the wait is at most 20 ms, which bounds how late the flag
                // is noticed; the last round does not wait at all.
                struct pollfd p{fd_, POLLIN, 0};
                ::poll(&p, 1, last ? 0 : 20);
                char buffer[65536];
                ssize_t n;
                while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) bytes_.append(buffer, size_t(n));
            }
        });
    }
    // Everything written once the run has ended.
    std::string finish() {
        // To be called exactly once: a std::thread destroyed while still joinable ends the
        // process, and a second join would throw.
        stop_.store(true);
        thread_.join();
        ::close(fd_);
        // Needs no lock, since the thread that appends to it has been joined.
        return bytes_;
    }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::string bytes_;
    // Declared last, so the members its loop uses are destroyed after it.
    std::thread thread_;
};

// One row: what it puts at the name before the run (in `folder`, the name
// `name`; `other` is a folder beside it), what the cell expects, and the
// refusal's words.
struct Row {
    // Not only a label: the test compares it with "dangling symlink" and searches it for "another"
    // to decide which files to expect and where the target lies. Rewording a row's kind can
    // therefore change its checks.
    const char* kind;
    Outcome outcome;
    // A null reason in a Refused row means that the column's own `isInput` words are expected.
    const char* reason;  // for a refusal
    // Set for the rows with a `rename`, because a column with a fixed output name could not follow
    // the new name.
    bool chosenOnly;     // only for a name the command line gives
    // Makes the row's thing; false when it cannot be made here (with why).
    std::function<bool(const std::string& folder, const std::string& other, const std::string& name,
                       const Writer& w, std::string& why)>
        make;
    // The name to use instead of the column's own (a long one), or empty.
    std::function<std::string(const std::string& folder, const std::string& name)> rename;
};

bool isRoot() { return ::geteuid() == 0; }

// Makes a name of exactly the longest length plus `extra`, ending in the column's extension. With
// a limit of 255 and a four-character extension, `extra` 0 gives 251 times 'n' and 255 in all,
// while 1 gives 252 and 256.
std::string longName(const std::string& folder, const std::string& name, size_t extra) {
    // Asked of the folder itself, as the limit belongs to the file system it is on.
    const size_t longest = platform::path::maxNameLength(folder);
    const std::string ext = platform::path::extension(name);
    return std::string(longest + extra - ext.size(), 'n') + ext;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> r = {
        {"regular file", Outcome::Replaced, nullptr, false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer&, std::string&) {
             // "old" is the mark of an output that was not written: the checks after the run
             // compare the file's bytes with it.
             return writeFile(f + "/" + n, "old");
         },
         nullptr},
        {"symlink to a file in the folder", Outcome::AtTarget, nullptr, false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer&, std::string&) {
             // A relative link is resolved from the folder it stands in, so this one leads to the
             // target beside it.
             return writeFile(f + "/target.x", "old") && ::symlink("target.x", (f + "/" + n).c_str()) == 0;
         },
         nullptr},
        {"symlink to a file in another folder", Outcome::AtTarget, nullptr, false,
         [](const std::string& f, const std::string& o, const std::string& n, const Writer&, std::string&) {
             // The link must carry the path of the other folder, since a bare "target.x" would be
             // looked up next to the link.
             return writeFile(o + "/target.x", "old") &&
                    ::symlink((o + "/target.x").c_str(), (f + "/" + n).c_str()) == 0;
         },
         nullptr},
        {"chain of symlinks", Outcome::AtTarget, nullptr, false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer&, std::string&) {
             // The name leads to l2 and l2 to target.x. The run has to write target.x, while the
             // name must still read "l2" afterwards.
             return writeFile(f + "/target.x", "old") && ::symlink("target.x", (f + "/l2").c_str()) == 0 &&
                    ::symlink("l2", (f + "/" + n).c_str()) == 0;
         },
         nullptr},
        {"dangling symlink", Outcome::AtTarget, nullptr, false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer&, std::string&) {
             // Nothing stands at target.x yet; the run is expected to create it, and the test adds
             // it to the expected names for this kind.
             return ::symlink("target.x", (f + "/" + n).c_str()) == 0;
         },
         nullptr},
        {"hard link to an input", Outcome::Refused, nullptr, false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer& w, std::string&) {
             // The output name and the first input are now one file, so writing the output would
             // destroy the input. This relies on every column reading at least one file.
             return ::link((f + "/" + w.reads.front()).c_str(), (f + "/" + n).c_str()) == 0;
         },
         nullptr},
        {"FIFO", Outcome::InPlace, nullptr, false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer&, std::string&) {
             // Only the node is made here. The test sees its type later and starts a FifoReader
             // before the run.
             return ::mkfifo((f + "/" + n).c_str(), 0600) == 0;
         },
         nullptr},
        {"character device", Outcome::InPlace, nullptr, false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer&, std::string& why) {
             // A private null device where this test may make one, else the
             // system's through a link of this test's own.
             const std::string p = f + "/" + n;
             // Making a device node needs privileges, so an ordinary user normally goes on to the
             // link below.
             if (::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
             struct stat st{};
             if (::stat("/dev/null", &st) != 0 || !S_ISCHR(st.st_mode)) {
                 why = "no device node can be made and /dev/null is not a character device";
                 return false;
             }
             // In this case the name is a link, and since the test uses lstat, its inode and type
             // checks are about the link, not the device.
             return ::symlink("/dev/null", p.c_str()) == 0;
         },
         nullptr},
        {"folder", Outcome::Refused, "Is a directory", false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer&, std::string&) {
             // The expected words are the system's own text for the error EISDIR.
             return ::mkdir((f + "/" + n).c_str(), 0755) == 0;
         },
         nullptr},
        {"writable file in an unwritable folder", Outcome::InPlace, nullptr, false,
         [](const std::string& f, const std::string&, const std::string& n, const Writer& w, std::string& why) {
             // Permission bits do not hold root back, so mode 0555 would prove nothing.
             if (isRoot()) {
                 why = "run as root, which writes into any folder: the row holds for an ordinary user";
                 return false;
             }
             // Any further output would be a new file, which a folder of mode 0555 does not admit.
             // Such a run would fail for a reason that has nothing to do with the output under
             // test.
             if (w.also("x").size() > 0 || w.column[0] == 'q') {
                 why = "the run writes other files into the folder";
                 return false;
             }
             // The file has to exist before the folder is closed, because afterwards it could not
             // be created. With no new file possible beside it, the program can only write into
             // the existing one.
             return writeFile(f + "/" + n, "old") && ::chmod(f.c_str(), 0555) == 0;
         },
         nullptr},
        {"longest name", Outcome::Replaced, nullptr, true,
         [](const std::string&, const std::string&, const std::string&, const Writer&, std::string&) { return true; },
         [](const std::string& f, const std::string& n) { return longName(f, n, 0); }},
        {"name one longer than the longest", Outcome::Refused, "File name too long", true,
         [](const std::string&, const std::string&, const std::string&, const Writer&, std::string&) { return true; },
         [](const std::string& f, const std::string& n) { return longName(f, n, 1); }},
    };
    return r;
}

// Returns an empty string for anything that is not a link. readlink adds no terminating zero, so
// the length it returns is used.
std::string readLink(const std::string& p) {
    char buffer[4096];
    const ssize_t n = ::readlink(p.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, size_t(n));
}

// A set makes the comparison independent of the order in which readdir gives the entries. A folder
// that cannot be opened counts as empty.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Each cell builds its own folders, lets the row prepare the name, records what is there, runs the
// program and compares. The checks shared by all outcomes come first (inputs, names in the three
// folders), then those of the row's outcome. Most are EXPECTs, so one bad cell does not hide the
// rest; an ASSERT ends the whole table.
TEST(PathKinds, EveryOutputOfEveryProgramAgainstEveryKindOfName) {
    ASSERT_FALSE(inputs().at("in.o").empty()) << "the linker's input could not be made";
    std::vector<std::string> skipped;
    for (const Row& row : rows()) {
        for (const Writer& w : writers()) {
            if (row.chosenOnly && !w.chosen) continue;
            const std::string cell = std::string(row.kind) + " x " + w.column;
            // Made anew for each cell, so nothing from one cell can be mistaken for another's
            // output, also when a cell is left early by `continue`.
            testsupport::TempDir root("pathkinds");
            // The run takes place in `folder`. Link targets and side outputs live outside it, so
            // that the names in it can be compared exactly.
            const std::string folder = root.file("f"), other = root.file("other"), aside = root.file("aside");
            for (const std::string& d : {folder, other, aside}) ASSERT_EQ(::mkdir(d.c_str(), 0755), 0) << cell;
            // The inputs come before the row's thing: one row links to an input, and another takes
            // away the right to create files here.
            for (const std::string& name : w.reads)
                ASSERT_TRUE(writeFile(folder + "/" + name, inputs().at(name))) << cell;
            const std::string name = row.rename ? row.rename(folder, w.output) : w.output;
            std::string why;
            // A row that cannot be made must say why and is then skipped; false with an empty
            // `why` is a broken set-up and fails the test.
            if (!row.make(folder, other, name, w, why)) {
                ASSERT_FALSE(why.empty()) << cell << ": the row could not be made";
                skipped.push_back(cell + ": " + why);
                continue;
            }
            const std::string at = folder + "/" + name;
            struct stat before{};
            // lstat looks at the name itself, so a dangling link counts as existing. For the two
            // long names nothing is there before the run.
            const bool existed = ::lstat(at.c_str(), &before) == 0;
            const std::string link = readLink(at);
            // Taken after the row's thing is made, so links, targets and the inputs all belong to
            // the starting state.
            const std::set<std::string> names = namesIn(folder);
            std::unique_ptr<FifoReader> fifo;
            // Must be reading before the program starts: a plain open of a FIFO for writing waits
            // until there is a reader.
            if (existed && S_ISFIFO(before.st_mode)) fifo = std::make_unique<FifoReader>(at);
            testsupport::ProgramRun r = testsupport::run_program_or_end(w.argv(name, aside), folder);
            const std::string streamed = fifo ? fifo->finish() : std::string();
            ::chmod(folder.c_str(), 0755);

            // Every input is unchanged.
            for (const std::string& input : w.reads)
                EXPECT_EQ(testsupport::read_file(folder + "/" + input), inputs().at(input)) << cell;
            // Nothing else appeared in the folder: the output (when it was
            // new), the dangling link's target, the run's other outputs.
            std::set<std::string> expected = names;
            // A refused run may add nothing, so its expected names are just those from before.
            if (row.outcome != Outcome::Refused) {
                for (const std::string& also : w.also(name)) expected.insert(also);
                // Needed for the longest name, which the run creates; in the other rows that
                // succeed the name is already in the set.
                if (!existed) expected.insert(name);
                if (std::string(row.kind) == "dangling symlink") expected.insert("target.x");
            }
            // Not const, as a refused qvladder run has its DEMO.* files taken out below. The name
            // under test is spared: in the LSYM column DEMO.LSYM was there beforehand and must
            // still be found.
            std::set<std::string> found = namesIn(folder);
            // qvladder keeps its work files after a fatal error (the build's
            // rule), all named after the source.
            if (row.outcome == Outcome::Refused && w.column[0] == 'q')
                std::erase_if(found, [&](const std::string& n) { return n.rfind("DEMO.", 0) == 0 && n != name; });
            EXPECT_EQ(found, expected) << cell << "\n" << r.output;
            // This folder may rightly hold x.hex or y.hex, so only names with the temporary prefix
            // count as left over.
            for (const std::string& n : namesIn(aside))
                EXPECT_TRUE(n.rfind(".qelmo-", 0) != 0) << cell << ": " << n << " is left beside the other outputs";
            // Only the row with the target in another folder puts anything there; its contents are
            // checked under AtTarget.
            if (std::string(row.kind).find("another") == std::string::npos)
                EXPECT_TRUE(namesIn(other).empty()) << cell;

            switch (row.outcome) {
            case Outcome::Replaced: {
                EXPECT_EQ(r.exit, 0) << cell << "\n" << r.output;
                struct stat after{};
                ASSERT_EQ(::lstat(at.c_str(), &after), 0) << cell;
                EXPECT_TRUE(S_ISREG(after.st_mode)) << cell;
                const std::string bytes = testsupport::read_file(at);
                // The longest name had no old bytes, so for it the check is that the output is not
                // empty.
                EXPECT_TRUE(!bytes.empty() && bytes != "old") << cell;
                break;
            }
            case Outcome::AtTarget: {
                EXPECT_EQ(r.exit, 0) << cell << "\n" << r.output;
                EXPECT_EQ(readLink(at), link) << cell << ": the link stays";
                const std::string target = std::string(row.kind).find("another") != std::string::npos
                                               ? other + "/target.x"
                                               : folder + "/target.x";
                const std::string bytes = testsupport::read_file(target);
                EXPECT_TRUE(!bytes.empty() && bytes != "old") << cell << ": the target is written";
                // The exact set shows that no temporary file stays beside the target either.
                if (std::string(row.kind).find("another") != std::string::npos)
                    EXPECT_EQ(namesIn(other), std::set<std::string>{"target.x"}) << cell;
                break;
            }
            case Outcome::InPlace: {
                EXPECT_EQ(r.exit, 0) << cell << "\n" << r.output;
                struct stat after{};
                ASSERT_EQ(::lstat(at.c_str(), &after), 0) << cell;
                // A file renamed over the name would bring another inode, so an equal one shows
                // that the entry was kept.
                EXPECT_EQ(after.st_ino, before.st_ino) << cell << ": the same file, written in place";
                EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << cell;
                if (fifo) EXPECT_FALSE(streamed.empty()) << cell << ": the reader got the output";
                // Limited to regular files because reading the FIFO again would wait for a writer
                // that no longer exists.
                if (S_ISREG(before.st_mode)) EXPECT_NE(testsupport::read_file(at), "old") << cell;
                // Checked in each InPlace cell, since a run with enough rights could replace the
                // system's device through the link.
                struct stat null{};
                EXPECT_TRUE(::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode)) << "/dev/null stays a device";
                break;
            }
            case Outcome::Refused: {
                EXPECT_NE(r.exit, 0) << cell << "\n" << r.output;
                const char* reason = row.reason ? row.reason : w.isInput;
                EXPECT_NE(r.output.find(reason), std::string::npos) << cell << "\n" << r.output;
                struct stat after{};
                // For the name that is too long, lstat fails before and after the run, so both
                // sides are false.
                EXPECT_EQ(::lstat(at.c_str(), &after) == 0, existed) << cell;
                if (existed) EXPECT_EQ(after.st_ino, before.st_ino) << cell << ": left as it was";
                break;
            }
            }
        }
    }
    // Skipped cells are printed but do not fail the test, so the output tells which combinations
    // were not tried.
    for (const std::string& s : skipped) std::printf("skipped: %s\n", s.c_str());
}

}  // namespace

namespace {

// Standard output is an output too: a report that cannot be written there
// (a full disk) ends the run in failure, with a line on standard error.
TEST(PathKinds, AReportLostOnAFullStandardOutputEndsTheRunInFailure) {
    ASSERT_FALSE(inputs().at("in.o").empty());
    struct stat full{};
    // Writes to this device fail as if the disk were full; where it does not exist, the failure
    // cannot be produced.
    if (::stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode)) GTEST_SKIP() << "no /dev/full here";
    // The -q that every column above passes is left out, as each run needs a report to lose.
    const std::vector<std::vector<std::string>> runs = {
        {program("tarnasm"), "-pZ180", "-oout.o", "src.s"},
        {program("tarnlink"), "-a", "-o", "out.hex", "in.o"},
        {program("qvladder"), "demo.qv"},
    };
    for (const auto& argv : runs) {
        testsupport::TempDir dir("pathkinds-full");
        // Every folder gets all the inputs, so one loop serves the three programs.
        for (const auto& [name, bytes] : inputs()) dir.write(name, bytes);
        // The shell takes the first word after the script as $0 and the rest as "$@", so the
        // program and its arguments pass through without being split again. exec puts the program
        // in the shell's place, which makes the exit code its own. Only standard output is
        // redirected, so the line on standard error can still be captured.
        std::vector<std::string> shell{"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
        shell.insert(shell.end(), argv.begin(), argv.end());
        testsupport::ProgramRun r = testsupport::run_program_or_end(shell, dir.path());
        EXPECT_NE(r.exit, 0) << argv[0] << "\n" << r.output;
        EXPECT_NE(r.output.find(": the report could not be written to standard output: "), std::string::npos)
            << argv[0] << "\n" << r.output;
    }
}

}  // namespace

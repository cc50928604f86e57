/*
 * Exercises the project's list of entries and what hangs on it. Entries are loaded from their
 * texts together with parent links, then renamed, removed, purged and walked, with the surviving
 * texts, links and flags compared afterwards. The rebuild tests use real files with set
 * modification times, while the compile tests put a recording compiler in place of a real one and
 * look at the source and target it was handed. The last tests cover compiler settings and what
 * clearing or resetting a project leaves.
 */
#include "qelmo/project/veskproject.h"

#include "fixtures.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using testing_support::TempDir;

// A compiler that records its calls and produces nothing.
class RecordingCompiler : public ProjectCompiler {
public:
    struct Call {
        std::string source, target;
    };
    // Not owned. The project owns the compiler, so a test declares its vector before the project:
    // locals are destroyed in reverse order, and the vector then outlives the pointer to it.
    std::vector<Call>* calls;
    explicit RecordingCompiler(std::vector<Call>* c) : calls(c) {}
    bool Compile(const std::string& source, const std::string& target, int& errors, int& warnings,
                 bool& cancelled) override {
        // The call is noted first and then reported as failed with one error, which lets a test
        // tell a compile that ran and failed from one refused before it got here: only the first
        // leaves a call in the list.
        calls->push_back({source, target});
        errors = 1;
        warnings = 0;
        cancelled = false;
        return false;
    }
};

// A project whose entries are given as texts, with parent links.
void Load(VeskProject& p, const std::vector<std::string>& entries, const std::vector<int>& parents) {
    // Entries are put in directly and not through AddFile, so a test can set up states AddFile
    // would not make, such as a removed "X" or a cycle of parents. Links beyond the end of parents
    // stay as the project had them.
    p.Entries.clear();
    for (const std::string& e : entries) p.Entries.push_back(ParseProjectEntry(e));
    for (size_t i = 0; i < parents.size(); ++i) p.ParentIndex[i] = parents[i];
}

// The stamp is a fixed one from the year 2000, older than the file times the tests set, so a stamp
// refreshed from disk can be told from the one loaded.
std::string Entry(char kind, const std::string& name, char category = ' ', char state = '0') {
    return MakeProjectEntry(kind, "20000101120000", category, state, name).Text();
}

std::vector<std::string> Texts(const VeskProject& p) {
    std::vector<std::string> texts;
    for (const ProjectEntry& e : p.Entries) texts.push_back(e.Text());
    return texts;
}

TEST(ProjectEntries, AddFileMakesTheEntryText) {
    TempDir dir;
    std::string existing = dir.write("Main.qv", "STATE 0:\r\n");
    // A set time keeps the stamp from depending on when the test runs. The two assertions below
    // make sure it is a full 14-digit stamp and not the one for a missing file, or the text
    // compared next would prove little.
    testing_support::setModified(existing, 1700000000);
    std::string stamp = VeskProject::GetFileTimeStamp(existing);
    ASSERT_EQ(stamp.size(), 14u);
    ASSERT_NE(stamp, VeskProject::MissingStamp);

    VeskProject p;
    // AddFile returns the index of the entry, new or present. The text is kind, 14-digit stamp,
    // category, state digit and name. The four files that are not there show the stamp depending
    // on kind and flag: zeros for the .qv file, nines for a .txt added with false, zeros for one
    // added with true.
    EXPECT_EQ(p.AddFile(existing, true), 0);
    EXPECT_EQ(p.Entries[0].Text(), "T" + stamp + " 1" + existing);
    EXPECT_EQ(p.AddFile("/nowhere/New.qv", false), 1);
    EXPECT_EQ(p.Entries[1].Text(), "T00000000000000 0/nowhere/New.qv");
    EXPECT_EQ(p.AddFile("/nowhere/notes.txt", false), 2);
    EXPECT_EQ(p.Entries[2].Text(), "-99999999999999 0/nowhere/notes.txt");
    EXPECT_EQ(p.AddFile("/nowhere/read.txt", true), 3);
    EXPECT_EQ(p.Entries[3].Text(), "-00000000000000 1/nowhere/read.txt");
    EXPECT_EQ(p.AddFile("/nowhere/Line.QLD", true), 4);
    EXPECT_EQ(p.GetFileKindAt(4), 'L');

    // A name present is that entry; nothing changes.
    std::vector<std::string> before = Texts(p);
    EXPECT_EQ(p.AddFile("/nowhere/New.qv", true), 1);
    EXPECT_EQ(Texts(p), before);
    // A name in another letter case is another file, and another entry.
    EXPECT_EQ(p.AddFile("/NOWHERE/new.qv", true), 5);
    // With state: the present entry's digit is overwritten.
    EXPECT_EQ(p.AddFileWithState("/nowhere/New.qv", true), 1);
    // The state digit is a sum of two bits: the flag gives 1, and AddFileWithState adds 2. So true
    // gives '3' here and false gives '2' below, where plain AddFile gave '1' and '0'.
    EXPECT_EQ(p.GetFileState(1), '3');
    EXPECT_EQ(p.AddFileWithState("/nowhere/Screens.qfm", false), 6);
    EXPECT_EQ(p.GetFileState(6), '2');
    // An empty name makes no entry, and -1 is returned instead of an index.
    EXPECT_EQ(p.AddFile("", true), -1);
}

TEST(ProjectEntries, FileKindsByExtension) {
    // The extension is taken with its dot and compared whole without regard to case, so .QPS
    // counts as code while .qvx, which merely begins like .qv, does not.
    const std::pair<const char*, char> cases[] = {{".qv", 'T'},  {".QPS", 'T'}, {".qld", 'L'}, {".Qfm", 'F'},
                                                  {".txt", '-'}, {"", '-'},     {".qvx", '-'}, {".hex", '-'}};
    for (const auto& [ext, kind] : cases) EXPECT_EQ(VeskProject::GetFileKind(ext), kind) << ext;
}

TEST(ProjectEntries, NeutralValuesOutOfRangeAndForRemovedEntries) {
    VeskProject p;
    // Entry 0 is the one-letter text of a removed entry, with no stamp, category, state or name to
    // read. It has to give the same neutral values as the indexes -1 and 2, which lie outside the
    // list.
    Load(p, {"X", Entry('T', "/p/a.qv", 'S', '3')}, {});
    for (int i : {-1, 0, 2}) {
        EXPECT_EQ(p.GetFileName(i), "");
        EXPECT_EQ(p.GetFileCategory(i), ' ');
        EXPECT_EQ(p.GetFileState(i), '0');
        EXPECT_EQ(p.GetEntryTimeStamp(i), " ");
    }
    // The kind is the first letter of the text, so it can be read from a removed entry too and
    // gives 'X'. An index outside the list gives a blank.
    EXPECT_EQ(p.GetFileKindAt(0), 'X');
    EXPECT_EQ(p.GetFileKindAt(5), ' ');
    EXPECT_EQ(p.GetFileName(1), "/p/a.qv");
    EXPECT_EQ(p.GetFileCategory(1), 'S');
    EXPECT_EQ(p.GetEntryTimeStamp(1), "20000101120000");

    p.SetFileCategory(1, 'D');
    EXPECT_EQ(p.GetFileCategory(1), 'D');
    p.SetFileCategory(1, 'Q');  // not a category
    EXPECT_EQ(p.GetFileCategory(1), 'D');
    p.SetFileCategory(0, 'S');  // too short
    p.SetFileState(0, '1');
    EXPECT_EQ(p.Entries[0].Text(), "X");
    // A removed entry has no name to take a stamp from, so it must stay the single letter: text
    // added to it would make it look like a live entry.
    p.UpdateTimeStamp(0);
    EXPECT_EQ(p.Entries[0].Text(), "X");
}

TEST(ProjectEntries, RenameFollowsTheExtension) {
    VeskProject p;
    Load(p, {Entry('T', "/p/a.qv"), Entry('T', "/p/b.qv")}, {});
    // Only the kind letter and the name change, T to L with the new extension; the stamp, category
    // and state are carried over.
    p.RenameFile(0, "/p/a.qld");
    EXPECT_EQ(p.Entries[0].Text(), Entry('L', "/p/a.qld"));
    // An empty new name and an index outside the list are both ignored, which the unchanged text
    // below confirms.
    p.RenameFile(0, "");
    p.RenameFile(7, "/p/z.qv");
    EXPECT_EQ(p.Entries[0].Text(), Entry('L', "/p/a.qld"));

    // The ladder writer asks the category by the diagram's name, made full.
    p.SetFileCategory(0, 'S');
    EXPECT_EQ(p.GetFileCategoryByName("/p/sub/../a.qld"), 'S');
    EXPECT_EQ(p.GetFileCategoryByName("/P/A.QLD"), ' ') << "another file";
    EXPECT_EQ(p.GetFileCategoryByName("/p/none.qld"), ' ');
}

TEST(ProjectEntries, RenameOntoAnotherNameRemovesTheRenamedSubtree) {
    VeskProject p;
    Load(p,
         {Entry('T', "/p/main.qv"), Entry('T', "/p/inc.qv"), Entry('T', "/p/sub.qv"), Entry('T', "/p/other.qv")},
         {-1, 0, 1, -1});
    // The new name is made full first and so becomes /p/other.qv, the name of entry 3. Entry 0
    // goes with its child 1 and grandchild 2, the list is purged, and the entry already there
    // moves from index 3 to 0.
    p.RenameFile(0, "/p/sub/../other.qv");
    ASSERT_EQ(p.EntryCount(), 1);
    EXPECT_EQ(p.GetFileName(0), "/p/other.qv");
    EXPECT_EQ(p.ParentIndex[0], -1);
    EXPECT_EQ(p.ParentIndex[1], -1);
}

TEST(ProjectEntries, RemoveAndPurgeKeepTheLinksOfTheSurvivors) {
    VeskProject p;
    // 0 main <- 1 inc <- 2 deep; 3 free; 4 child of 3; 5 child of 1
    Load(p,
         {Entry('T', "/p/main.qv"), Entry('T', "/p/inc.qv"), Entry('T', "/p/deep.qv"), Entry('T', "/p/free.qv"),
          Entry('T', "/p/kid.qv"), Entry('T', "/p/inc2.qv")},
         {-1, 0, 1, -1, 3, 1});
    // Entries 3 and 4 are flagged because they survive the purge at other indexes: their flags
    // have to move along with them.
    p.EntryFlags[3] = 1;
    p.EntryFlags[4] = 1;
    EXPECT_TRUE(p.RemoveFileTree(1));
    // Removal only marks: entries 1, 2 and 5 become "X" in their places, so the indexes of the
    // others still hold until PurgeRemovedFiles closes the gaps.
    EXPECT_EQ(p.Entries[1].Text(), "X");
    EXPECT_EQ(p.Entries[2].Text(), "X");
    EXPECT_EQ(p.Entries[5].Text(), "X");
    EXPECT_EQ(p.ParentIndex[2], -2);
    // Index 6 is one past the last entry, so nothing is removed and the result is false.
    EXPECT_FALSE(p.RemoveFileTree(6));

    p.PurgeRemovedFiles();
    ASSERT_EQ(p.EntryCount(), 3);
    EXPECT_EQ(p.GetFileName(0), "/p/main.qv");
    EXPECT_EQ(p.GetFileName(1), "/p/free.qv");
    EXPECT_EQ(p.GetFileName(2), "/p/kid.qv");
    // Free moved from 3 to 1 and kid from 4 to 2, so the link must be rewritten from 3 to 1; left
    // at 3 it would point past the end of the list.
    EXPECT_EQ(p.ParentIndex[2], 1);  // kid still names free
    EXPECT_EQ(p.EntryFlags[1], 1);
    EXPECT_EQ(p.EntryFlags[2], 1);
    // The slots the purge freed are reset, so that an entry added later at one of them does not
    // take over an old parent or flag.
    for (int j = 3; j < 6; ++j) {
        EXPECT_EQ(p.ParentIndex[j], -1);
        EXPECT_EQ(p.EntryFlags[j], 0);
    }
}

TEST(ProjectEntries, WalksStopOnParentCycles) {
    VeskProject p;
    // A project file can link 0 -> 1 -> 2 -> 0, and 3 to itself.
    Load(p, {Entry('T', "/p/a.qv"), Entry('T', "/p/b.qv"), Entry('T', "/p/c.qv"), Entry('T', "/p/d.qv")},
         {2, 0, 1, 3});
    std::vector<int> found;
    // The third argument is a count to start from and the result is that count plus the dependants
    // found. Starting at entry 0 the walk takes 1, then 2, and stops there because the child of 2
    // is 0 again.
    EXPECT_EQ(p.CollectDependants(0, found, 0), 2);
    EXPECT_EQ(found, (std::vector<int>{1, 2}));
    // An entry that names itself as parent is not its own dependant.
    EXPECT_EQ(p.CollectDependants(3, found, 0), 0);
    // Removing 1 takes its child 2 and, through the cycle, 0 as well. Entry 3 is linked only to
    // itself and stays.
    EXPECT_TRUE(p.RemoveFileTree(1));
    EXPECT_EQ(p.Entries[0].Text(), "X");
    EXPECT_EQ(p.Entries[2].Text(), "X");
    EXPECT_NE(p.Entries[3].Text(), "X");
    EXPECT_TRUE(p.RemoveFileTree(3));
    p.PurgeRemovedFiles();
    EXPECT_EQ(p.EntryCount(), 0);
}

TEST(ProjectEntries, DependantsInPreOrder) {
    VeskProject p;
    Load(p,
         {Entry('T', "/p/0.qv"), Entry('T', "/p/1.qv"), Entry('T', "/p/2.qv"), Entry('T', "/p/3.qv"),
          Entry('T', "/p/4.qv")},
         {-1, 0, 0, 1, 2});
    // The list starts with a value in it to show that dependants are appended and what the caller
    // had is kept. The count started at 1, and the four found make it 5.
    std::vector<int> found = {99};
    EXPECT_EQ(p.CollectDependants(0, found, 1), 5);
    EXPECT_EQ(found, (std::vector<int>{99, 1, 3, 2, 4}));
}

TEST(ProjectEntries, IndexArraysGrowByOneStep) {
    VeskProject p;
    p.ParentIndex[10] = 7;
    // A margin of 50 slots is kept free: 1950 + 50 still fits in 2000, while 1951 + 50 does not
    // and adds one step of 1000.
    p.GrowIndexArrays(1950);
    EXPECT_EQ(p.Capacity, 2000);
    p.GrowIndexArrays(1951);
    EXPECT_EQ(p.Capacity, 3000);
    EXPECT_EQ(p.ParentIndex.size(), 3000u);
    // Growing keeps what the old slots held and fills new ones with the values for no parent and
    // no flag.
    EXPECT_EQ(p.ParentIndex[10], 7);
    EXPECT_EQ(p.ParentIndex[2999], -1);
    EXPECT_EQ(p.EntryFlags[2999], 0);
    // The same growth must come from AddFile by itself: 2100 entries exceed the first 2000 slots,
    // and the margin has to hold afterwards.
    for (int i = 0; i < 2100; ++i) p.AddFile("/p/f" + std::to_string(i) + ".qv", false);
    EXPECT_GT(p.Capacity, p.EntryCount() + 50);
}

TEST(ProjectEntries, RebuildTestComparesStampsOfSourceOutputAndDependants) {
    TempDir dir;
    std::string main = dir.write("main.qv", "x");
    std::string inc = dir.write("inc.qv", "x");
    std::string hex = dir.write("main.hex", "x");
    testing_support::setModified(main, 1700000000);
    testing_support::setModified(inc, 1700000000);
    // The output is 100 seconds newer than both sources, so nothing is due at first. Each step
    // below brings in one cause for a rebuild and most take it back, so that the next is seen
    // alone.
    testing_support::setModified(hex, 1700000100);

    VeskProject p;
    // The include file is a child of the main one, so its stamp counts for entry 0. The third
    // entry has the documentation category 'D' and its file is never written.
    Load(p, {Entry('T', main), Entry('T', inc), Entry('T', dir.file("doc.qv"), 'D')}, {-1, 0, -1});
    EXPECT_FALSE(p.NeedsRebuild(0));
    EXPECT_EQ(p.GetEntryTimeStamp(0), VeskProject::GetFileTimeStamp(main));  // refreshed

    // A dependant whose stored stamp is newer than the output.
    p.Entries[1] = MakeProjectEntry('T', "29991231235959", ' ', '0', inc);
    // The dependant is judged by the stamp stored in its entry, here far in the future; its file
    // on disk has not changed.
    EXPECT_TRUE(p.NeedsRebuild(0));
    p.Entries[1] = ParseProjectEntry(Entry('T', inc));

    // The compile mark.
    p.SetFileState(0, '3');
    EXPECT_TRUE(p.NeedsRebuild(0));
    p.SetFileState(0, '0');

    // A source newer than its output, or a missing output.
    testing_support::setModified(main, 1700000200);
    EXPECT_TRUE(p.NeedsRebuild(0));
    testing_support::setModified(main, 1700000000);
    std::remove(hex.c_str());
    EXPECT_TRUE(p.NeedsRebuild(0));

    EXPECT_FALSE(p.NeedsRebuild(2));  // documentation is never rebuilt
    // An index outside the list is answered with false.
    EXPECT_FALSE(p.NeedsRebuild(9));

    // A source that is gone keeps the stamp its entry held, and counts as
    // older than any output (a missing output too).
    const std::string held = p.GetEntryTimeStamp(1);
    std::remove(inc.c_str());
    p.UpdateTimeStamp(1);
    EXPECT_EQ(p.GetEntryTimeStamp(1), held);
    EXPECT_FALSE(p.NeedsRebuild(1));
    dir.write("inc.hex", "x");
    EXPECT_FALSE(p.NeedsRebuild(1));
    EXPECT_EQ(p.GetEntryTimeStamp(1), held);
}

TEST(ProjectCompiles, EntryCompileClearsTheMarkEvenWhenItFails) {
    std::vector<RecordingCompiler::Call> calls;
    VeskProject p;
    p.SetCompilerObject(std::make_unique<RecordingCompiler>(&calls));
    // Four cases: a source marked for compiling, an entry whose name already ends in .hex, a
    // diagram of kind 'L', and a source of category 'X'. Only the first should reach the compiler.
    Load(p, {Entry('T', "/p/a.qv", ' ', '3'), Entry('T', "/p/b.hex", ' ', '1'), Entry('L', "/p/l.qld", ' ', '1'),
             Entry('T', "/p/x.qv", 'X', '1')},
         {});
    int errors = 0, warnings = 0;
    bool cancelled = true;
    EXPECT_FALSE(p.CompileEntrySource(0, errors, warnings, cancelled));
    // The mark is the 1 bit of the state digit and the other bit is kept, so '3' becomes '2' here
    // and '1' becomes '0' for the next entry.
    EXPECT_EQ(p.GetFileState(0), '2');
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].source, "/p/a.qv");
    EXPECT_EQ(calls[0].target, "/p/a.hex");
    EXPECT_EQ(errors, 1);

    // An output named like its source runs nothing but still clears the mark.
    EXPECT_FALSE(p.CompileEntrySource(1, errors, warnings, cancelled));
    EXPECT_EQ(p.GetFileState(1), '0');
    // The diagram and the 'X' category are refused before the mark is touched, so the state stays
    // '1' and the number of calls does not grow.
    EXPECT_FALSE(p.CompileEntrySource(2, errors, warnings, cancelled));
    EXPECT_FALSE(p.CompileEntrySource(3, errors, warnings, cancelled));
    EXPECT_EQ(p.GetFileState(2), '1');
    EXPECT_EQ(calls.size(), 1u);
}

TEST(ProjectCompiles, FileCompileNamesItsOutput) {
    std::vector<RecordingCompiler::Call> calls;
    VeskProject p;
    p.SetCompilerObject(std::make_unique<RecordingCompiler>(&calls));
    int e = 0, w = 0;
    bool c = false;
    // With no output given, the target is the source with its extension replaced. A given output
    // has its extension replaced too, so prog.bin becomes prog.hex. A name that is not a code
    // file, or is empty, runs nothing.
    p.CompileSourceFile("/p/Plant.qps", "", e, w, c);
    p.CompileSourceFile("/p/main.QV", "/out/prog.bin", e, w, c);
    EXPECT_FALSE(p.CompileSourceFile("/p/notes.txt", "", e, w, c));
    EXPECT_FALSE(p.CompileSourceFile("", "", e, w, c));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target, "/p/Plant.hex");
    EXPECT_EQ(calls[1].target, "/out/prog.hex");
}

TEST(ProjectCompiles, ConfigureCompilerByCase) {
    // The options and the project get different values for the same things, clock 18 against 33
    // and "-old" or "-new" against "-proj", so each expectation shows which of them a setting came
    // from.
    CompilerOptions o;
    o.MSDOSStayOpen = true;
    o.ExtraQv410Switches = "-old";
    o.ExtraQv520Switches = "-new";
    o.ClpMHz = 18;
    o.RamMem = 64;
    o.MenosW = o.MenosL = true;
    o.OtherPar = true;
    VeskProject p(&o);
    p.ClockMHz = 33;
    p.ExtraCompileSwitches = "-proj";
    p.TurnOffWarnings = false;
    p.ApplicationType = 4;
    // A reference and not a copy, so each check sees what the latest SetCompiler or
    // ConfigureCompiler call left, including values carried over from the call before.
    const CompilerSettings& s = p.Compiler->Settings;

    // The program name is trimmed and loses its .exe before it is stored, both in the project and
    // in the settings.
    p.SetCompiler(0, " qv410.exe ", "/opt/qv/");
    EXPECT_EQ(p.CompilerCommand, "qv410");
    EXPECT_EQ(s.ProgramName, "qv410");
    EXPECT_EQ(s.Folder, "/opt/qv/");
    p.ConfigureCompiler(true);
    EXPECT_EQ(s.Kind, 0);
    EXPECT_TRUE(s.StayOpen);
    EXPECT_EQ(s.ExtraParams, "-old");
    EXPECT_EQ(s.ClockMHz, 9);  // unchanged
    EXPECT_TRUE(s.Warnings);

    p.SetCompiler(1, "qvladder", "/opt/qv/");
    p.ConfigureCompiler(true);
    EXPECT_EQ(s.Kind, 1);
    EXPECT_FALSE(s.StayOpen);
    EXPECT_EQ(s.ClockMHz, 18);
    EXPECT_EQ(s.RamSize, 64);
    EXPECT_EQ(s.ExtraParams, "-new");
    EXPECT_TRUE(s.SwitchW && s.SwitchL && s.UseExtra && !s.SwitchM);

    // A compiler number other than 0 and 1 leaves the kind at the 1 set before, but the extra
    // switches are emptied and do not linger from the previous compiler.
    p.SetCompiler(5, "other", "");
    p.ConfigureCompiler(true);
    EXPECT_EQ(s.Kind, 1);
    EXPECT_EQ(s.ExtraParams, "");

    // With false the values come from the project instead of the options: its clock, switches,
    // warnings and application type.
    p.ConfigureCompiler(false);
    EXPECT_EQ(s.Kind, 1);
    EXPECT_EQ(s.ClockMHz, 33);
    EXPECT_EQ(s.ExtraParams, "-proj");
    EXPECT_FALSE(s.Warnings);
    EXPECT_EQ(s.ApplicationType, 4);
}

TEST(ProjectLifecycle, ClearKeepsOutputDefinesAndHints) {
    VeskProject p;
    p.ClearDefines();
    // Set through the array from index 0 and read back below with At(1), which counts from 1: both
    // name the same entry.
    p.Defines[0].entries[0] = "START";
    p.OutputName = "/tmp/out.hex";
    p.CodeHintOn[7] = 1;
    p.AddFile("/p/a.qv", true);
    p.ParentIndex[0] = 3;
    p.FileName = "/p/p.qpj";
    p.RunParams = {"x"};
    p.TurnOffWarnings = false;
    p.ClockMHz = 33;
    p.MessageFiles = {"m"};
    p.Clear();
    // Entries, links, name, run parameters and messages are emptied, and the warnings switch and
    // clock go back to their defaults, true and 9.
    EXPECT_EQ(p.EntryCount(), 0);
    EXPECT_EQ(p.ParentIndex[0], -1);
    EXPECT_EQ(p.FileName, "");
    EXPECT_TRUE(p.RunParams.empty());
    EXPECT_TRUE(p.TurnOffWarnings);
    EXPECT_EQ(p.ClockMHz, 9);
    EXPECT_TRUE(p.MessageFiles.empty());
    EXPECT_EQ(p.OutputName, "/tmp/out.hex");
    EXPECT_EQ(*p.Defines[0].At(1), "START");
    EXPECT_EQ(p.CodeHintOn[7], 1);
}

TEST(ProjectLifecycle, DefaultsAndTargetName) {
    CompilerOptions o;
    o.ClpMHz = 18;
    VeskProject p(&o);
    EXPECT_EQ(p.CodeHintOn[0] + p.CodeHintOn[1] + p.CodeHintOn[2] + p.CodeHintOn[3], 3);
    // The folder is passed without a closing separator; the returned name and TempFolder both have
    // it put in. The clock is taken from the options.
    EXPECT_EQ(p.ResetProjectDefaults("/tmp/q"), "/tmp/q/Project1.hex");
    EXPECT_EQ(p.ClockMHz, 18);
    EXPECT_EQ(p.TempFolder, "/tmp/q/");
    p.SetTargetFileName("/w/Plant/plant.qpj");
    // These calls build on each other, as each starts from the OutputName the one before left: a
    // project name replaces it without an extension, an empty name adds .hex to it, and an output
    // name that is empty stays empty.
    EXPECT_EQ(p.OutputName, "/w/Plant/plant");
    p.SetTargetFileName("");
    EXPECT_EQ(p.OutputName, "/w/Plant/plant.hex");
    p.OutputName.clear();
    p.SetTargetFileName("/w/x.qpj");
    EXPECT_EQ(p.OutputName, "");
    // Indexes run from 0 to 499. Reading 500 gives 0, and the write at -1 is ignored.
    EXPECT_EQ(p.GetSearchCategoryChecked(500), 0);
    p.SetSearchCategoryChecked(499, 1);
    p.SetSearchCategoryChecked(-1, 1);
    EXPECT_EQ(p.GetSearchCategoryChecked(499), 1);
}

}  // namespace
}  // namespace qelmo

// Module files: their opening lines, prologue and frames, and the line-file
// editor that patches the first equate file after a link.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "compile_support.h"
#include "qvladder/asmout.h"
#include "qvladder/linefile.h"
#include "qvladder/modulejobs.h"
#include "platform/text.h"

namespace {

using namespace qvladder;

// Runs the module writers, the equate patchers and the module jobs' readers against real files and
// compares what they leave behind. The fixture points a compiler's paths at a scratch folder under
// the base name DEMO. A module test opens, writes and closes through that compiler, and reads the
// file only after the close. The line-file tests go the other way: they write an equate file,
// patch it, and check which changes reach the disk and when. The last test works on equate text in
// memory first, then scans include files for names, also from several threads at once.
struct Folder {
    qvtest::ScratchFolder dir;
    qvtest::Captured cap;
    Compiler& c = cap.c;
    Folder() {
        c.paths.sourceFolder = dir.path() + "/";
        c.paths.sourceFolderText = Upper(c.paths.sourceFolder);
        c.paths.baseName = "DEMO";
        c.paths.programFolder = "/opt/kit/";
        SetSourceFile(c, "DEMO.QV");
    }
    std::string Read(const std::string& name) { return qvtest::ReadText(dir.file(name)); }
};

TEST(Modules, MachineModulePrologueAndEnd) {
    Folder f;
    // The counter names the file and the module: 3 gives DEMO.S003 and MACH_S EQU 3, and it stands
    // at 4 once the module is done.
    f.c.asmOut.moduleCounter = 3;
    OpenAsmModule(f.c, 1, 1);
    WriteModulePrologue(f.c, false);
    WriteAsmLine(f.c, "MAC_7:");
    CloseMachineModule(f.c);
    EXPECT_EQ(f.c.asmOut.moduleCounter, 4);
    EXPECT_EQ(f.Read("DEMO.S003"),
              "CODE_MODE\tEQU\t1\n"
              "SNAP_SHOT\t.SET\t1\n"
              "VARIABLES_BANK EQU 0B8H\n\n"
              " include \"/opt/kit/QVCOMP.INC\"\n\n"
              " include \"/opt/kit/QV_Def.inc\"\n"
              " if CODE_MODE==CODE_MODE_QV\n"
              "\tinclude \"/opt/kit/QvCompQV.inc\"\n"
              " else\n"
              "\tinclude \"/opt/kit/QvErrors.inc\"\n"
              "\tinclude \"/opt/kit/QvCompZM.inc\"\n"
              "\tinclude \"/opt/kit/QvCompZL.inc\"\n"
              "\t  if SNAP_SHOT=TRUE\n"
              "\t\tinclude \"/opt/kit/QvCompZo.inc\"\n"
              "\t  endif\n"
              " endif\n\n"
              "MACH_S EQU 3\n\n"
              " include \"DEMO.I1\"\n\n"
              " EXTERN VARIAVEIS\n EXTERN ARG1LEN\n EXTERN ARG2LEN\n EXTERN ARG3LEN\n EXTERN ARG4LEN\n EXTERN ARG5LEN\n"
              " EXTERN ARG6LEN\n EXTERN ARG7LEN\n EXTERN ARG8LEN\n EXTERN ARG9LEN\n EXTERN ARG10LEN\n"
              "\tCSEG\n\n"
              "\n PUBLIC _BANKINI\n"
              "\n_BANKINI:\n\n"
              "MAC_7:\n"
              "\tPROMEND\n\n"
              "\n\tEND\n\n");
    WriteAsmLine(f.c, "after the end");  // no module open: dropped without harm
}

TEST(Modules, HeaderAndImageModules) {
    Folder f;
    // The equate file must be open before the image module, because opening that module adds its
    // _IMAGES2 placeholder there.
    OpenEquateFile(f.c, 1);
    f.c.asmOut.moduleCounter = 5;
    OpenHeaderModule(f.c);
    // The header is always number 0, DEMO.S000, and takes nothing from the counter, so the image
    // module opened next still gets 5.
    EXPECT_EQ(f.c.asmOut.moduleCounter, 5);
    CloseHeaderModule(f.c);
    OpenImageModule(f.c, 2);
    CloseImageModule(f.c);
    CloseEquateFile(f.c);
    std::string header = f.Read("DEMO.S000");
    EXPECT_EQ(header.substr(0, header.find(" include")), "CODE_MODE\tEQU\t0\nSNAP_SHOT\t.SET\t0\nMACH_S EQU 0\n\n");
    // The search finds the outer endif: the inner one is followed by a line starting with a space,
    // not by an empty line.
    EXPECT_EQ(header.substr(header.find(" endif\n\n")), " endif\n\n\n\tEND\n\n");
    std::string image = f.Read("DEMO.S005");
    EXPECT_EQ(image.substr(0, image.find(" include")), "CODE_MODE\tEQU\t0\nSNAP_SHOT\t.SET\t0\nMACH_S EQU 5\n\n");
    EXPECT_EQ(image.substr(image.find(" endif\n\n")),
              " endif\n\n\tCSEG\n\n\n PUBLIC _BANKINI\n_BANKINI:\n\n\n PUBLIC _IMAGES2\n_IMAGES2:\n\n\tPROMEND\n\n\n\tEND\n\n");
    // Each module except 5 takes the zero placeholder; module 5 skips it because it defines the
    // label _IMAGES2 itself.
    EXPECT_EQ(f.Read("DEMO.I1"), "  IF !(MACH_S=5)\n_IMAGES2 EQU 00000H\n ENDIF\n");
}

TEST(Modules, AModuleThatCannotBeCreatedEndsTheRun) {
    Folder f;
    // This subfolder is never created, so opening a file for writing in it fails. The message
    // shows sourceFolderText, not the path that was tried.
    f.c.paths.sourceFolder = f.dir.path() + "/missing/";
    f.c.paths.sourceFolderText = "/MISSING/";
    EXPECT_THROW(OpenAsmModule(f.c, 0, 0), ExitRequest);
    EXPECT_EQ(f.cap.out, "\n[Fatal Error] DEMO.QV(1): File not found or cannot be opened - /MISSING/DEMO.S001\n");
}

TEST(Equates, AValueWhoseFirstDigitIsALetterReadsAsANumber) {
    Folder f;
    OpenEquateFile(f.c, 2);
    // B8000 would read as a name in assembler, so a 0 goes in front. 0x12 is padded to five digits
    // instead. With -1 as the last argument no IF !(MACH_S=n) surrounds the line.
    WriteEquate(f.c, "B1", 0xB8000, -1);
    WriteEquate(f.c, "B2", 0x12, -1);
    CloseEquateFile(f.c);
    EXPECT_EQ(f.Read("DEMO.I2"), "B1 EQU 0B8000H\nB2 EQU 00012H\n");
}

TEST(LineFile, PatchesPlaceholdersOnceAndKeepsEveryLine) {
    Folder f;
    f.dir.write("DEMO.I1",
                "  IF !(MACH_S=1)\r\nX EQU 00000H\r\n\r\nlate eqU 00000H   \r\nDONE EQU 00044H\r\nFAR EQU 00000H\r\n");
    // Names match in any case, and only a value still at 00000H is replaced: DONE keeps 00044H,
    // and NONE has no line and is ignored. FAR needs the leading 0, so its line grows by one
    // character. An empty line comes back as a single space.
    PatchEquateFile(f.c, {{"X", 0x0001A2B4}, {"LATE", 0x10}, {"DONE", 0x99}, {"FAR", 0x000F8000}, {"NONE", 1}});
    EXPECT_EQ(f.Read("DEMO.I1"),
              "  IF !(MACH_S=1)\nX EQU 1A2B4H\n \nlate eqU 00010H\nDONE EQU 00044H\nFAR EQU 0F8000H\n");
    PatchEquateFile(f.c, {{"X", 0x55555}});
    // The IF line is 16 characters and its line end, so X's line starts at 17. X no longer holds
    // the placeholder, so 0x55555 is not taken.
    EXPECT_EQ(f.Read("DEMO.I1").substr(17, 13), "X EQU 1A2B4H\n");
}

// Through link pass 1 the file is read once and patched after every link;
// the assemblies of the modules' copies read its text as it is to be on
// disk, and the file is written only when a patch changed it.
TEST(LineFile, TheFileHeldThroughThePassGivesEveryPatch) {
    Folder f;
    const std::string original = "  IF !(MACH_S=1)\r\nX EQU 00000H  \r\n\r\n ENDIF\r\nY EQU 00000H\r\nZ EQU 00000H\r\n";
    f.dir.write("DEMO.I1", original);
    // Gives the file's text with its CR LF kept, so that comparing it with Text() covers the line
    // ends too.
    auto bytes = [&] {
        std::string text, error;
        platform::text::readFile(f.dir.file("DEMO.I1"), text, error);
        return text;
    };
    EquatePatcher file(f.c);
    EXPECT_EQ(file.Text(), original) << "unpatched, the text is the file's";
    std::vector<std::string> lines;
    // The result counts the equates changed: x finds X, and W has no line, so 1. The list receives
    // the patched line without its line end.
    EXPECT_EQ(file.Patch({{"x", 0xC0DE}, {"W", 1}}, &lines), 1);
    EXPECT_EQ(lines, std::vector<std::string>{"X EQU 0C0DEH"});
    EXPECT_EQ(bytes(), original) << "written only when asked";
    file.Save();
    EXPECT_EQ(bytes(), file.Text());
    EXPECT_EQ(file.Patch({{"Y", 0x20}, {"X", 0x30}}), 1) << "a value once patched stays";
    // X loses the two spaces that followed its value, the empty line becomes a space, and Z still
    // waits for its value.
    EXPECT_EQ(file.Text(), "  IF !(MACH_S=1)\r\nX EQU 0C0DEH\r\n \r\n ENDIF\r\nY EQU 00020H\r\nZ EQU 00000H\r\n");
    file.Save();
    EXPECT_EQ(bytes(), file.Text());
    // With the file gone, a Save that wrote anything would create it again, so its absence shows
    // that nothing was written.
    std::remove(f.dir.file("DEMO.I1").c_str());
    file.Save();
    EXPECT_FALSE(f.dir.exists("DEMO.I1")) << "nothing changed since it was written";
}

TEST(LineFile, EditorOperations) {
    Folder f;
    EXPECT_FALSE(LoadLineFile(f.dir.file("NONE.I1")));
    PatchEquateFile(f.c, {{"X", 1}});  // no equate file: nothing to patch
    EXPECT_FALSE(f.dir.exists("DEMO.I1"));
    EXPECT_FALSE(FindEquateValue(nullptr, "X"));
    SaveLineFile(f.c, nullptr);

    f.dir.write("A.I1", "ONE EQU 00001H\n\nTWO EQU 00002H");
    std::optional<LineFile> file = LoadLineFile(f.dir.file("A.I1"));
    ASSERT_TRUE(file);
    EXPECT_EQ(NextLine(*file), "ONE EQU 00001H");
    // An empty line is handed out as a space, which leaves the empty string to mean the end of the
    // file.
    EXPECT_EQ(NextLine(*file), " ");
    EXPECT_EQ(NextLine(*file), "TWO EQU 00002H");
    EXPECT_EQ(NextLine(*file), "");
    RewindLineFile(*file);
    EXPECT_EQ(NextLine(*file), "ONE EQU 00001H");
    // Lines count from 0, so 2 is the third line, and the offset 8 found below is the length of
    // "TWO EQU ".
    SetLineCursor(*file, 2);
    EXPECT_EQ(NextLine(*file), "TWO EQU 00002H");
    std::optional<LinePosition> at = FindEquateValue(&*file, "two");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->line, 2u);
    EXPECT_EQ(at->offset, 8u);
    SaveLineFile(f.c, &*file);  // unchanged: not written
    // The missing space and missing last line end show that the file was not rewritten; the save
    // after the patch adds both.
    EXPECT_EQ(f.Read("A.I1"), "ONE EQU 00001H\n\nTWO EQU 00002H");
    // Six characters remain from offset 8 of this 14-character line, so only ABCDEF fits.
    PatchLineText(*file, *at, "ABCDEFGHIJ");  // never beyond the line
    SaveLineFile(f.c, &*file);
    EXPECT_EQ(f.Read("A.I1"), "ONE EQU 00001H\n \nTWO EQU ABCDEF\n");
}

// What the link passes use to see whether a module waits on another: the
// owner of each equate, and every name a module and its includes use.
TEST(ModuleJobs, EquateOwnersAndTheNamesAModuleUses) {
    // Lines ended as the compiler writes them (CR LF), and by LF alone.
    EquateMap equates =
        ReadEquates("  IF !(MACH_S=3)\r\n_s0001 EQU 00000H\r\n ENDIF\r\n_WORKVAR1_1 EQU 0004AH \r\n"
                    "  if !(mach_s=12)\n_Title eQU 1A2B4H\n ENDIF\n_LAST EQU 00000H");
    // The owner is the number in the IF around an equate, or -1 outside one. Names are kept in
    // upper case, and the last line counts without a line end.
    ASSERT_EQ(equates.size(), 4u);
    EXPECT_EQ(equates["_S0001"].owner, 3);
    EXPECT_EQ(equates["_S0001"].value, "00000H");
    EXPECT_EQ(equates["_WORKVAR1_1"].owner, -1);
    EXPECT_EQ(equates["_WORKVAR1_1"].value, "0004AH");
    EXPECT_EQ(equates["_TITLE"].owner, 12);
    EXPECT_EQ(equates["_TITLE"].value, "1A2B4H");
    EXPECT_EQ(equates["_LAST"].value, "00000H");
    // A line patched after a link gives its equate the new value, its owner kept.
    UpdateEquate(equates, "_s0001 EQU 0C0DEH");
    UpdateEquate(equates, "UNKNOWN EQU 00001H");
    EXPECT_EQ(equates["_S0001"].value, "0C0DEH");
    EXPECT_EQ(equates["_S0001"].owner, 3);
    EXPECT_EQ(equates.size(), 4u);

    Folder f;
    f.dir.write("kit.inc", "M MACRO\n ld hl,_strings+2\n ENDM\n include \"" + f.dir.file("more.inc") + "\"\n");
    // This file includes itself, so the scan ends only if a file already read is not entered
    // again.
    f.dir.write("more.inc", "X.Y$Z equ 1\n include \"" + f.dir.file("more.inc") + "\"\n");
    f.dir.write("DEMO.I1", "SKIPPED EQU 00000H\n");
    NameScanner scanner({f.dir.file("DEMO.I1")});
    std::set<std::string> names = scanner.Names(" include \"" + f.dir.file("kit.inc") + "\"\n include \"" +
                                                f.dir.file("DEMO.I1") + "\"\n\tI_GOEST _s0000_l ;_Title\n");
    // A dot or a dollar sign separates names, so X.Y$Z gives three. Names in a comment count as
    // well, as _Title does.
    for (const char* name : {"_STRINGS", "X", "Y", "Z", "_S0000_L", "_TITLE", "I_GOEST"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // _s0000_l is one name; its first part must not be reported as a use of _S0000.
    EXPECT_EQ(names.count("_S0000"), 0u);
    EXPECT_EQ(names.count("SKIPPED"), 0u) << "the equate file itself names nothing";

    // Kept to the equates, from the jobs' threads at once: each scan gives
    // the module's names and those of its includes.
    NameScanner kept({}, [](const std::string& name) { return name == "_STRINGS" || name == "_TITLE"; });
    const std::string module = " include \"" + f.dir.file("kit.inc") + "\"\n\tld hl,_Title\n";
    // Sized before the threads start and never resized, so each thread writes to its own element
    // and only the scanner is shared.
    std::vector<std::set<std::string>> found(4);
    std::vector<std::thread> threads;
    for (auto& each : found) threads.emplace_back([&] { each = kept.Names(module); });
    for (std::thread& t : threads) t.join();
    for (const auto& each : found) EXPECT_EQ(each, (std::set<std::string>{"_STRINGS", "_TITLE"}));
}

}  // namespace

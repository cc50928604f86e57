// The device description file: sections, categories, excluded mnemonics and
// ROM ranges, and the lines that end a section or the search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/driver.h"
#include "tarnasm/sections.h"
#include "tarnrt/pool.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

// Google Test builds a new fixture object for each test, so each has its own temporary folder.
// Within one test load() rewrites the same tarn.mcu, so a loop over cases needs a fresh assembler
// for each case but no new file name.
class DeviceFile : public ::testing::Test {
protected:
    // Reads `contents` as the device file for `processor`; the row found.
    TargetEntry* load(Assembler& a, const std::string& contents, const char* processor) {
        std::string path = dir_.path() + "/tarn.mcu";
        dir_.write("tarn.mcu", contents);
        // What the read found shows only through the lookup that follows: a null row means that no
        // section of that name was reached.
        read_device_file(a, path, processor);
        return target_find(a, processor);
    }
    TempDir dir_;
};

TEST_F(DeviceFile, MatchingSectionFillsTheDeviceRow) {
    TestAssembler a;
    asm_run_start(a);
    // An EMULATOR line ahead of the first section is passed over, while CATEGORY or RANGE there
    // would end the search. The Z8 category of [Other] must not reach the row, and of "z180 extra
    // words" only the first word counts.
    TargetEntry* row = load(a,
                            "# devices\n"
                            "\n"
                            "EMULATOR = ignored before any section\n"
                            "[Other]\n"
                            "CATEGORY=Z8\n"
                            "\n"
                            "[  Z8S180  ]\n"
                            "  CATEGORY = z180 extra words\n"
                            "EMULATOR=ICE\n"
                            "EXCLUDE = slp, tstio\tmlt\n",
                            "z8s180");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, &a.targets.rows[0]);
    // The device was asked for as "z8s180" and its heading has blanks inside the brackets, so the
    // match ignores case and the blanks are trimmed.
    EXPECT_STREQ(row->name, "Z8S180");
    EXPECT_EQ(row->kind, kind_of(a, "Z180"));
    EXPECT_EQ(row->backend, instruction_set_find(a, "Z180"));
    EXPECT_EQ(row->disabled, builtin_target_find(a, "Z180")->disabled);
    std::vector<std::string> excluded;
    for (ExcludedMnemonic* e = row->excluded; e; e = e->next) excluded.push_back(e->name);
    // Each name goes to the front of the list, so the order is the reverse of the file's. Commas,
    // spaces and tabs all separate names.
    EXPECT_EQ(excluded, (std::vector<std::string>{"mlt", "tstio", "slp"}));
}

TEST_F(DeviceFile, CategoriesGiveKindBackendAndDisabledList) {
    // Kind, instruction set and disabled list are chosen separately, so each has its own column.
    // Z8DSP, for example, has the kind of the Z86C95 but the set and the list of the Z8. A
    // category that is not known gives the Z8 row.
    struct Case {
        const char* category;
        const char* kindOf;  // a built-in target of the kind
        const char* set;
        const char* listFrom;
    } cases[] = {
        {"Z8", "Z8", "Z8", "Z8"},
        {"nonsense", "Z8", "Z8", "Z8"},
        {"Z8.RISC", "Z8+", "Z8+", "Z8+"},
        {"z8plus", "Z8+", "Z8+", "Z8+"},
        {"Z8DSP", "Z86C95", "Z8", "Z8"},
        {"Z8.Z89C00", "Z89C65", "Z8", "Z89C65"},
        {"Z188", "Z188", "Z180", "Z180"},
        {"EZ80", "eZ80", "eZ80", "eZ80"},
        {"Z382", "Z382", "Z382", "Z382"},
        {"mosquito", "MOSquito", "MOSquito", "MOSquito"},
        {"Z02000", "Z89C25", "Z89C25", "Z89C25"},
        {"Z03400", "Z89C50", "Z89C50", "Z89C50"},
        {"ZCEP", "ZCEP", "ZCEP", "ZCEP"},
    };
    for (const auto& c : cases) {
        TestAssembler a;
        asm_run_start(a);
        TargetEntry* row = load(a, std::string("[DEV]\nCATEGORY=") + c.category + "\n", "DEV");
        ASSERT_NE(row, nullptr) << c.category;
        EXPECT_EQ(row->kind, kind_of(a, c.kindOf)) << c.category;
        EXPECT_EQ(row->backend, instruction_set_find(a, c.set)) << c.category;
        EXPECT_EQ(row->disabled, builtin_target_find(a, c.listFrom)->disabled) << c.category;
    }
}

TEST_F(DeviceFile, RangeSetsTheRomLimitOfTheCodeSpaceOnly) {
    // The limit is the end of the range less 4. With a comma the second number is a length: 4K,4K
    // ends at 8192 and gives 8188. With a colon it is the last address: 100:200 ends at 201 and
    // gives 197, while the equal ends of 100:100 give 96. A line that cannot be read leaves the
    // limit at 0.
    struct Case {
        const char* range;
        uint32_t limit;  // 0: unchanged
    } cases[] = {
        {"rom 0,16K", 16380},
        {"ROM %100:%1FF", 508},
        {"rom 0 ,16K", 0},       // the word after the separator's word is missing
        {"rom 0 ,x 16K", 16380}, // the rest of the separator's word is ignored
        {"rom 0, 16k", 16380},
        {"rom 4K,4K", 8188},
        {"rom 100:100", 96},
        {"rom 100:200", 197},
        {"rom 0,16Kx", 0},
        {"rom 0;16K", 0},
        {"rom", 0},
        {"rom 0,", 0},
        {"ram0 0,16K", 0},  // not the code space
        {"bogus 0,16K", 0},
    };
    for (const auto& c : cases) {
        TestAssembler a;
        asm_run_start(a);
        TargetEntry* row = load(a, std::string("[DSP1]\nCATEGORY=Z89C00\nRANGE=") + c.range + "\n", "DSP1");
        ASSERT_NE(row, nullptr) << c.range;
        EXPECT_EQ(row->rom_limit, c.limit) << c.range;
    }
}

TEST_F(DeviceFile, RangeLinesOfZ8PlusDevicesAreIgnored) {
    TestAssembler a;
    asm_run_start(a);
    TargetEntry* row = load(a, "[RISC]\nCATEGORY=Z8+\nRANGE=rom 0,4K\n", "RISC");
    ASSERT_NE(row, nullptr);
    // The same range on a Z89C00 device would give 4096 - 4 = 4092.
    EXPECT_EQ(row->rom_limit, 0u);
}

TEST_F(DeviceFile, LinesOutsideSectionsEndTheSearch) {
    // Each file ends with a proper [DEV] heading, so a null row proves that the search stopped
    // before it. An empty heading, an unclosed one and a name of 33 characters stop it as a stray
    // key does.
    const char* files[] = {
        "[A]\nFOO=1\nCATEGORY=Z8\n[DEV]\n",  // after the unknown key the CATEGORY line is outside
        "CATEGORY=Z180\n[DEV]\nCATEGORY=Z180\n",
        "# comment\n\nRANGE=rom 0,1K\n[DEV]\n",
        "UNKNOWN=1\n[DEV]\n",
        "[]\n[DEV]\n",
        "[A_NAME_OF_THIRTY_THREE_CHARACTERS]\n[DEV]\n",
        "[Other\n[DEV]\n",
        "[Other]\nCATEGORY=Z180\n[Third]\n[]\n[DEV]\n",
    };
    for (const char* f : files) {
        TestAssembler a;
        asm_run_start(a);
        EXPECT_EQ(load(a, f, "DEV"), nullptr) << f;
    }
}

TEST_F(DeviceFile, ABlankOrUnknownLineEndsASectionAndTheSearchGoesOn) {
    {
        TestAssembler a;
        asm_run_start(a);
        // FOO ends section A, but the next line is a heading, so the search goes on to B. The
        // blank line then closes B, and the CATEGORY after it can no longer change the row.
        TargetEntry* row = load(a, "[A]\nFOO=1\n[B]\nCATEGORY=Z180\n\nCATEGORY=Z380\n", "B");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, kind_of(a, "Z180"));
    }
    TestAssembler a;
    asm_run_start(a);
    // The Z380 category of section A must not carry over into B.
    TargetEntry* row = load(a, "[A]\nCATEGORY=Z380\n\n[B]\n", "B");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, kind_of(a, "eZ80"));  // a section without CATEGORY keeps the default row
}

TEST_F(DeviceFile, MissingFileLeavesTheRowUnnamed) {
    TestAssembler a;
    asm_run_start(a);
    read_device_file(a, dir_.path() + "/none.mcu", "DEV");
    EXPECT_EQ(target_find(a, "DEV"), nullptr);
    // The row left without a name must not be found by an empty name either.
    EXPECT_EQ(target_find(a, ""), nullptr);
}

TEST_F(DeviceFile, LongLinesAreReadInPieces) {
    TestAssembler a;
    asm_run_start(a);
    std::string longComment = "#" + std::string(600, 'x') + "\n";
    // The comment's second piece does not begin with '#': it is an unknown
    // key line and ends the search.
    EXPECT_EQ(load(a, longComment + "[DEV]\n", "DEV"), nullptr);
}

}  // namespace
}  // namespace tarnasm::test

namespace tarnasm::test {
namespace {

// The device file that ships beside the programs.
TEST_F(DeviceFile, TheShippedFileDescribesItsDevices) {
    std::string kit = std::string(QELMO_SOURCE_DIR) + "/kit/tarn.mcu";
    // The expected limits follow the RANGE rule above: 16380 is 16K less 4 and 508 is 512 less 4.
    // A limit of 0 means that none was set.
    struct Case {
        const char* name;
        const char* kindOf;  // a built-in target of the kind
        uint32_t rom;
    } cases[] = {{"Z8S180", "Z180", 0}, {"Z80S188", "Z188", 0}, {"Z8F180", "eZ80", 0},
                 {"Z89320", "Z89C00", 16380}, {"Z89321", "Z89C00", 508}, {"Z86E04", "Z8+", 0}};
    for (const auto& c : cases) {
        TestAssembler a;
        asm_run_start(a);
        read_device_file(a, kit, c.name);
        TargetEntry* row = target_find(a, c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->kind, kind_of(a, c.kindOf)) << c.name;
        EXPECT_EQ(row->rom_limit, c.rom) << c.name;
    }
}

}  // namespace
}  // namespace tarnasm::test

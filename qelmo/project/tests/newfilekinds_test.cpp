// newfiles.ini: the kinds of the New File and Add File menus, the default
// extension and name, and the built-in kinds when the file names none.
#include "qelmo/project/newfilekinds.h"

#include <gtest/gtest.h>

#include "qelmo/project/tests/fixtures.h"

namespace qelmo {
namespace {

using Kinds = std::vector<NewFileKind>;

const Kinds kBuiltIn = {{"Qelmo File", ".qv"}, {"Ladder File", ".qld"}, {"IHM Form", ".qfm"}, {"Text", ".txt"},
                        {"Blank", ""}};

TEST(NewFileKinds, TypeLinesGiveTheKinds) {
    const struct {
        const char* line;
        NewFileKind kind;
    } rows[] = {
        {"Type=.qv,Qelmo File", {"Qelmo File", ".qv"}},
        {"Type= .qld ,  Ladder Diagram \t", {"Ladder Diagram", ".qld"}},  // blanks around both parts
        {"type=txt,Text File", {"Text File", ".txt"}},                    // the dot put in front
        {"TYPE=Notes", {"Notes", ""}},                                    // a caption alone
        {"Type=,Blank Page", {"Blank Page", ""}},                         // begins with the comma
        {"Type=.c,C, or C++", {"C, or C++", ".c"}},                       // further commas in the caption
        {"Type=.QLD,Upper", {"Upper", ".QLD"}},
        {"Type=\x01.ini\x02,\x03Settings\x7f", {"Settings\x7f", ".ini"}},  // control characters trimmed
    };
    for (const auto& r : rows) {
        const NewFileMenu menu = ParseNewFileKinds({r.line});
        ASSERT_EQ(menu.Kinds.size(), 1u) << r.line;
        EXPECT_EQ(menu.Kinds[0], r.kind) << r.line;
    }
}

TEST(NewFileKinds, TheDefaultsLastWithTypeLinesOnly) {
    const struct {
        std::vector<std::string> lines;
        std::string ext, name;
        Kinds kinds;
    } rows[] = {
        {{"[New Files]", "DefaultExt=qld", "DefaultName=Plant", "Type=.qv,Source"}, ".qld", "Plant", {{"Source", ".qv"}}},
        {{"DefaultExt=", "DefaultName=", "Type=.qv,Source"}, "default", "untitled", {{"Source", ".qv"}}},
        {{"DefaultExt=DEFAULT", "Type=.qv,Source"}, "DEFAULT", "untitled", {{"Source", ".qv"}}},
        {{"DefaultExt=.a", "DefaultExt=.b", "Type=x,X"}, ".b", "untitled", {{"X", ".x"}}},   // the last one counts
        {{"DefaultExt =.a", "; Type=.qv,Source", "Type=.qv,Source"}, ".qv", "untitled", {{"Source", ".qv"}}},
        // Without a Type= line: the built-in kinds, and the defaults of the file are dropped.
        {{"DefaultExt=.qld", "DefaultName=Plant"}, ".qv", "untitled", kBuiltIn},
        {{}, ".qv", "untitled", kBuiltIn},
    };
    for (const auto& r : rows) {
        const NewFileMenu menu = ParseNewFileKinds(r.lines);
        const std::string first = r.lines.empty() ? "(empty)" : r.lines[0];
        EXPECT_EQ(menu.DefaultExt, r.ext) << first;
        EXPECT_EQ(menu.DefaultName, r.name) << first;
        EXPECT_EQ(menu.Kinds, r.kinds) << first;
    }
}

TEST(NewFileKinds, AFileThatCannotBeReadGivesTheBuiltInKinds) {
    testing_support::TempDir dir;
    EXPECT_EQ(ReadNewFileKinds(dir.file("missing.ini")).Kinds, kBuiltIn);
    const NewFileMenu menu = ReadNewFileKinds(dir.write("newfiles.ini", "DefaultName=Line\r\nType=.qld,Diagram\r\n"));
    EXPECT_EQ(menu.Kinds, (Kinds{{"Diagram", ".qld"}}));
    EXPECT_EQ(menu.DefaultName, "Line");
}

TEST(NewFileKinds, TheShippedFileNamesTheFiveKinds) {
    const NewFileMenu menu = ReadNewFileKinds(std::string(QELMO_SOURCE_DIR) + "/kit/config/newfiles.ini");
    ASSERT_EQ(menu.Kinds.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(menu.Kinds[i].Extension, kBuiltIn[i].Extension) << i;
    EXPECT_EQ(menu.DefaultExt, ".qv");
    EXPECT_EQ(menu.DefaultName, "untitled");
}

TEST(NewFileKinds, WhatEachKindMakes) {
    const struct {
        const char* ext;
        FileKindAction item;       // a menu item of the kind (case counts)
        FileKindAction button;     // the New File button with it as the default (case does not count)
        const char* buttonExt;
        bool documentation;
    } rows[] = {
        {".qld", FileKindAction::Ladder, FileKindAction::Ladder, ".qld", false},
        {".QLD", FileKindAction::Text, FileKindAction::Ladder, ".qld", false},
        {".qfm", FileKindAction::Screen, FileKindAction::Screen, ".qfm", false},
        {".qv", FileKindAction::Text, FileKindAction::Text, ".qv", false},
        {"default", FileKindAction::Text, FileKindAction::Text, ".qv", false},
        {".HTML", FileKindAction::Text, FileKindAction::Text, ".HTML", true},
        {".txt", FileKindAction::Text, FileKindAction::Text, ".txt", true},
        {".c", FileKindAction::Text, FileKindAction::Text, ".c", false},
        {"", FileKindAction::Text, FileKindAction::Text, "", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ActionOfKind(r.ext), r.item) << r.ext;
        const DefaultNewFile d = DefaultNewFileOf(r.ext);
        EXPECT_EQ(d.Action, r.button) << r.ext;
        EXPECT_EQ(d.Extension, r.buttonExt) << r.ext;
        EXPECT_EQ(d.Documentation, r.documentation) << r.ext;
    }
}

}  // namespace
}  // namespace qelmo

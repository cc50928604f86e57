/*
 * Checks the tables that tie file extensions, menu items and colours to a language number, then
 * the scanner for the simple languages. The language number is the shared key: the extension
 * lookup yields it, while the display names and the colour copies are looked up by it. The colour
 * tests work on plain attribute values held in a map, and the scanner tests turn each line into
 * one readable string, so no editor window is needed.
 */
#include "qelmo/editor/highlighters.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

#include "qelmo/editor/simplesyn.h"

using namespace qelmo;

namespace {

TEST(ExtensionTable, EveryRowPicksItsLanguage) {
    // Each row of the table, as written and upper-cased, with and without the
    // dot; the QV sources' extensions by their file kind.
    const std::pair<const char*, int> rows[] = {
        {"pas", 0},  {"for", 1},  {"java", 2}, {"bas", 3},  {"css", 4},   {"htm", 5},  {"html", 5},
        {"js", 6},   {"php", 7},  {"php3", 7}, {"phtml", 7}, {"vbs", 8},  {"xml", 9},  {"xsd", 9},
        {"xsl", 9},  {"xslt", 9}, {"dtd", 9},  {"awk", 10}, {"pl", 11},   {"pm", 11},  {"cgi", 11},
        {"py", 12},  {"tcl", 13}, {"prg", 14}, {"sql", 15}, {"asm", 16},  {"ini", 17}, {"qv", 18},
        {"qps", 18},
    };
    // The two extra rows are qv and qps, which are recognised without being in the table. A row
    // added to the table but not here breaks this count.
    ASSERT_EQ(std::size(rows), std::size(kExtensionTable) + 2);
    for (auto [ext, lang] : rows) {
        std::string upper = ext;
        for (char& c : upper) c = char(toupper(c));
        EXPECT_EQ(LanguageOfExtension(ext), lang) << ext;
        EXPECT_EQ(LanguageOfExtension("." + upper), lang) << ext;
    }
    // The whole extension has to match, so neither "q" nor "qvx" passes for qv. The C and C++
    // extensions are not in this table; `IsCppExtension` knows them.
    for (const char* none : {"txt", ".c", "", ".", "qvx", "q"}) EXPECT_EQ(LanguageOfExtension(none), std::nullopt) << none;
}

TEST(ExtensionTable, FileNamesAndCppExtensions) {
    // The result keeps its dot. Only the last dot of the file name counts, so "x.tar.GZ" gives
    // ".gz", and the dot in the folder "dir.x" gives nothing. Both kinds of slash separate
    // folders.
    const std::pair<const char*, const char*> names[] = {
        {"main.qv", ".qv"}, {"C:\\P\\MAIN.QPS", ".qps"}, {"dir.x/noext", ""},
        {"a.b\\c.H", ".h"},  {"/p/page.HTM", ".htm"},     {"x.tar.GZ", ".gz"},
    };
    for (auto [name, ext] : names) EXPECT_EQ(LowerExtension(name), ext) << name;
    for (const char* e : {".c", ".cc", ".cpp", ".c++", ".h", ".hpp", ".rc", ".dlg"}) EXPECT_TRUE(IsCppExtension(e));
    // The check needs the dot and lower case, so ".H" fails here unless it has gone through
    // `LowerExtension` first.
    for (const char* e : {".H", ".cxx", "c", ".qv"}) EXPECT_FALSE(IsCppExtension(e));
}

TEST(HighlighterNames, LanguagesAndMenu) {
    EXPECT_STREQ(LanguageDisplayName(hlQV), "Zentrel");
    EXPECT_STREQ(LanguageDisplayName(hlVB), "Visual Basic");
    EXPECT_STREQ(LanguageDisplayName(hlTclTk), "Tcl/Tk");
    EXPECT_STREQ(LanguageDisplayName(hlIni), "INI");
    // Numbers run from 0 to 18, so 19 is the first one out of range.
    EXPECT_STREQ(LanguageDisplayName(19), "[unknown]");
    // Every menu item with an extension selects its own language again.
    for (int i = 0; i < kLanguageMenuItemCount; ++i) {
        auto item = LanguageMenuItem(i);
        // Items without an extension, such as C1, return null and are passed over. For the others
        // the item's number must equal the language's number, so the order of the menu enum cannot
        // change on its own.
        if (const char* ext = LanguageMenuExtension(item)) {
            EXPECT_EQ(LanguageOfExtension(ext), i) << ext;
        }
    }
    EXPECT_EQ(LanguageMenuExtension(C1), nullptr);
    EXPECT_STREQ(LanguageMenuCaption(VBScript1), "VB Script");
}

TEST(ColourCopies, CountsAndSources) {
    // One count per language, in the order of the language numbers.
    const int counts[19] = {12, 7, 8, 7, 7, 10, 9, 9, 7, 13, 9, 11, 7, 8, 7, 15, 7, 8, 6};
    const std::set<std::string> cppAttributes = {
        "AsmAttri", "CommentAttri", "DirecAttri", "IdentifierAttri", "InvalidAttri",
        "KeyAttri", "NumberAttri",  "OctalAttri", "FloatAttri",      "HexAttri",
        "SpaceAttri", "StringAttri", "CharAttri", "SymbolAttri"};
    for (int lang = 0; lang < 19; ++lang) {
        EXPECT_EQ(int(ColourCopies(lang).size()), counts[lang]) << lang;
        // A source is looked up by name, so a misspelt one would compile; this comparison catches
        // it.
        for (const AttributeCopy& c : ColourCopies(lang)) EXPECT_TRUE(cppAttributes.count(c.source)) << c.source;
    }
    EXPECT_STREQ(kColourElementNames[3], "Identifier");
}

// `ApplyColourScheme`: which attribute takes each element's colour and which
// its styles. Every element gets its own colour (element i: 0x10 * (i + 1))
// and bold; the attributes start italic, so the italic of the element's
// style attributes is taken away while the number's FloatAttri keeps it.
TEST(ColourScheme, ApplyColourSchemeWritesEachElementIntoItsAttributes) {
    // One element may feed several attributes: 6 goes to all four number attributes and 7 to both
    // strings and characters. SpaceAttri is left out because no element belongs to it.
    const std::vector<std::pair<const char*, int>> colourOf = {
        {"AsmAttri", 0},    {"CommentAttri", 1}, {"DirecAttri", 2},  {"IdentifierAttri", 3}, {"InvalidAttri", 4},
        {"KeyAttri", 5},    {"NumberAttri", 6},  {"OctalAttri", 6},  {"FloatAttri", 6},      {"HexAttri", 6},
        {"StringAttri", 7}, {"CharAttri", 7},    {"SymbolAttri", 8},
    };
    std::map<std::string, SynAttribute> cpp;
    // Indexing creates the entries. They must all exist before the scheme is applied, because the
    // lookup below only finds names and returns null for the rest.
    for (auto [name, element] : colourOf) cpp[name].Italic = true;
    cpp["SpaceAttri"].Italic = true;
    SynAttribute funct;
    funct.Italic = true;
    std::array<SchemeElement, kColourElementCount> scheme;
    // The values are colour, bold, italic and underline. Only element 7 is underlined, so an
    // underline in any other place shows a mixed-up element.
    for (int i = 0; i < kColourElementCount; ++i) scheme[size_t(i)] = {0x10 * (i + 1), true, false, i == 7};
    ApplyColourScheme(
        scheme,
        [&cpp](std::string_view name) {
            auto it = cpp.find(std::string(name));
            return it == cpp.end() ? nullptr : &it->second;
        },
        funct);
    for (auto [name, element] : colourOf) {
        const SynAttribute& a = cpp[name];
        // FloatAttri receives the colour of element 6, 0x10 * 7 = 0x70, but none of its styles: it
        // stays italic and does not become bold.
        const bool styled = std::string(name) != "FloatAttri";
        EXPECT_EQ(a.Foreground, 0x10 * (element + 1)) << name;
        EXPECT_EQ(a.Bold, styled) << name;
        EXPECT_EQ(a.Italic, !styled) << name;
        EXPECT_EQ(a.Underline, styled && element == 7) << name;
    }
    EXPECT_EQ(cpp["SpaceAttri"].Foreground, -1);  // no element of its own
    EXPECT_TRUE(cpp["SpaceAttri"].Italic);
    // The function attribute is passed separately and takes element 9: 0x10 * 10 = 0xA0.
    EXPECT_EQ(funct.Foreground, 0xA0);
    EXPECT_TRUE(funct.Bold);
    EXPECT_FALSE(funct.Italic);
}

// Scans one line and joins its tokens as "kind:text" with blanks between them. On the way it
// checks that the tokens follow each other without gap or overlap and reach the end of the line.
std::string ScanSimple(SimpleLanguageId id, std::string_view line) {
    // Indexed by the token's value, so the order must be that of the `SimpleToken` enum.
    static const char* names[] = {"space", "comment", "ident", "key", "number", "string", "symbol", "key2", "key3"};
    SimpleScanner scanner(GetSimpleLanguage(id));
    std::string out;
    int covered = 0;
    scanner.ScanLine(line, [&](int start, int length, SimpleToken t) {
        EXPECT_EQ(start, covered);
        covered = start + length;
        // Blanks are left out of the text only after they have been added to `covered`; returning
        // earlier would make the next token look like a gap.
        if (t == stSpace) return;
        if (!out.empty()) out += ' ';
        out += std::string(names[t]) + ":" + std::string(line.substr(start, length));
    });
    EXPECT_EQ(covered, int(line.size()));
    return out;
}

// Several rows come in pairs that mark a border. "rem" opens a comment but "Remark" is a plain
// word; BEGIN is a keyword in AWK while "begin" is not; in Foxpro "*" makes a comment only as the
// first thing on the line and is otherwise a symbol. A string that is never closed runs to the end
// of its line.
TEST(SimpleScanner, Languages) {
    const struct {
        SimpleLanguageId id;
        const char* line;
        const char* tokens;
    } rows[] = {
        {slVB, "Dim s As String ' note", "key:Dim ident:s key:As key:String comment:' note"},
        {slVB, "rem all of it", "comment:rem all of it"},
        {slVB, "Remark = \"x\"", "ident:Remark symbol:= string:\"x\""},
        {slAWK, "BEGIN { n = length($0) } # c", "key:BEGIN symbol:{ ident:n symbol:= key2:length symbol:( symbol:$ number:0 symbol:) symbol:} comment:# c"},
        {slAWK, "begin NR", "ident:begin key3:NR"},
        {slFoxpro, "  * whole line", "comment:* whole line"},
        {slFoxpro, "x = 2 * 3 && why", "ident:x symbol:= number:2 symbol:* number:3 comment:&& why"},
        {slAsm, "loop: LD A,(HL) ; load", "ident:loop symbol:: key:LD key:A symbol:, symbol:( key:HL symbol:) comment:; load"},
        {slAsm, "db 'unclosed", "key:db string:'unclosed"},
    };
    for (const auto& r : rows) EXPECT_EQ(ScanSimple(r.id, r.line), r.tokens) << r.line;
}

}  // namespace

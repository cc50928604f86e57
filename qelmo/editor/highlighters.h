// Which highlighter a file gets: the extension table, the C/C++ extensions,
// the language numbers with their menu items and display names, the colour
// scheme's elements and the attribute copy table that spreads the scheme from
// the C/C++ highlighter to the others. Tables only; no Qt.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qelmo/editor/synattribute.h"

namespace qelmo {

// Language numbers 0..17 are the stock highlighters, 18 the QV highlighter.
enum HighlighterLanguage : int {
    hlPascal, hlFortran, hlJava, hlVB, hlCss, hlHTML, hlJScript, hlPHP, hlVBScript, hlXML,
    hlAWK, hlPerl, hlPython, hlTclTk, hlFoxpro, hlSQL, hlAsm, hlIni, hlQV,
};
constexpr int kStockHighlighterCount = 18;

struct ExtensionRow {
    char extension[8];  // without the dot, at most 7 characters
    int language;
};
// The extensions of the file kinds that name a highlighter (filekinds.h) are
// not rows here: the QV sources' come from their kind.
extern const ExtensionRow kExtensionTable[27];

// The extension of a file name from the last '.' after the last separator,
// lower-cased, with its dot ("" when there is none).
std::string LowerExtension(std::string_view fileName);
// One of ".c", ".cc", ".cpp", ".c++", ".h", ".hpp", ".rc", ".dlg" (already lower-cased).
bool IsCppExtension(std::string_view lowerExtensionWithDot);
// The language of an extension given with or without its dot; the first row
// that matches without regard to case wins.
std::optional<int> LanguageOfExtension(std::string_view extension);

// The items of the Syntax Highlighting menu, in the order of the language
// numbers, then C/C++ and None.
enum LanguageMenuItem : int {
    Pascal1, Fortran1, Java1, VB1, Css1, HTML1, JavaScript1, PHP1, VBScript1, XML1, AWK1, Perl1,
    Python1, TclTk1, FoxPro1, SQL1, Asm1, Ini1, QV1, C1, None1,
    kNoLanguageMenuItem = -1,
};
constexpr int kLanguageMenuItemCount = 21;
// The menu caption of an item ("C++", "VB Script", ...).
const char* LanguageMenuCaption(LanguageMenuItem item);
// The extension the menu hands to SelectHighlighter (".pas" ...); null for C/C++ and None.
const char* LanguageMenuExtension(LanguageMenuItem item);

// The name shown in the file information dialogs.
const char* LanguageDisplayName(int language);  // 0..18
constexpr const char* kCppDisplayName = "C/C++";
constexpr const char* kNoHighlighterName = "[none]";
constexpr const char* kUnknownHighlighterName = "[unknown]";

// The ten colour-scheme elements, as the options dialog lists them.
constexpr int kColourElementCount = 10;
extern const char* const kColourElementNames[kColourElementCount];
// The C/C++ attributes each element gives its colour (element 9 goes to the
// QV highlighter's FunctAttri instead), and those it gives its font style:
// the same but for the number's FloatAttri, which takes the colour alone.
std::span<const char* const> CppAttributesOfElement(int element);
std::span<const char* const> CppStyleAttributesOfElement(int element);

// One element of the colour scheme: the colour (0xRRGGBB) and the styles.
struct SchemeElement {
    int Colour = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};
// Writes the scheme into the highlighters: each element's colour becomes the
// foreground of its colour attributes; its style is worked out from the
// first of its style attributes (each flag set adds that style, each flag
// clear takes it away) and given to all of them. `cppAttribute` finds a C/C++
// attribute by property name (null: passed over).
void ApplyColourScheme(std::span<const SchemeElement, kColourElementCount> scheme,
                       const std::function<SynAttribute*(std::string_view)>& cppAttribute, SynAttribute& qvFunction);

// One copy of ApplyEditorColours: target attribute <- C/C++ attribute.
struct AttributeCopy {
    const char* target;
    const char* source;
};
// The copies for a language number 0..18.
std::span<const AttributeCopy> ColourCopies(int language);

}  // namespace qelmo

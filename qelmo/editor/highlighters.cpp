/*
 * Holds the tables that tie file extensions, menu items and language numbers to highlighters, and
 * spreads one colour scheme over them. A language number is the index into the display names and
 * the copy lists, so their orders must agree. ApplyColourScheme writes the scheme into the C++
 * highlighter's attributes and the QV function attribute; ColourCopies then says which C++
 * attribute each attribute of another highlighter takes. Copies made before the scheme is applied
 * would carry the old colours.
 */
#include "qelmo/editor/highlighters.h"

#include <array>
#include <vector>

#include "platform/path.h"
#include "qelmo/project/filekinds.h"

namespace qelmo {

// Extensions stand here without their dot, and several may share a language, as "htm" and "html"
// share 5. QV and C/C++ extensions have no row: LanguageOfExtension finds QV by file kind, and
// IsCppExtension tests the others.
const ExtensionRow kExtensionTable[27] = {
    {"pas", 0},   {"for", 1},  {"java", 2}, {"bas", 3},  {"css", 4},   {"htm", 5},
    {"html", 5},  {"js", 6},   {"php", 7},  {"php3", 7}, {"phtml", 7}, {"vbs", 8},
    {"xml", 9},   {"xsd", 9},  {"xsl", 9},  {"xslt", 9}, {"dtd", 9},   {"awk", 10},
    {"pl", 11},   {"pm", 11},  {"cgi", 11}, {"py", 12},  {"tcl", 13},  {"prg", 14},
    {"sql", 15},  {"asm", 16}, {"ini", 17},
};

namespace {

// Changes only A to Z, so other bytes, such as those of UTF-8 letters, pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

struct MenuRow {
    const char* caption;
    const char* extension;
};
// Indexed by LanguageMenuItem, so the rows must keep that order. "C++" and "None" have a null
// extension, which callers must test before using it as text.
constexpr MenuRow kMenu[kLanguageMenuItemCount] = {
    {"Pascal", ".pas"}, {"Fortran", ".for"}, {"Java", ".java"},   {"VB", ".bas"},
    {"CSS", ".css"},    {"HTML", ".htm"},    {"JavaScript", ".js"}, {"PHP", ".php"},
    {"VB Script", ".vbs"}, {"XML", ".xml"},  {"AWK", ".awk"},     {"Perl", ".pl"},
    {"Python", ".py"},  {"TclTk", ".tcl"},   {"FoxPro", ".prg"},  {"SQL", ".sql"},
    {"Asm", ".asm"},    {"Ini", ".ini"},     {"QV", ".qv"},       {"C++", nullptr},
    {"None", nullptr},
};

// One name for each language number, with QV last; the texts may differ from the menu's, as
// "Visual Basic" does from "VB".
constexpr const char* kDisplayNames[19] = {
    "Pascal", "Fortran", "Java", "Visual Basic", "CSS",    "HTML", "Java Script",
    "PHP",    "VB Script", "XML", "AWK",         "Perl",   "Python", "Tcl/Tk",
    "Foxpro", "SQL",     "ASM",  "INI",          "Zentrel",
};

// The plain seven that most highlighters take under their own names.
#define QELMO_PLAIN7                                                                     \
    {"CommentAttri", "CommentAttri"}, {"IdentifierAttri", "IdentifierAttri"},            \
        {"KeyAttri", "KeyAttri"}, {"NumberAttri", "NumberAttri"},                        \
        {"SpaceAttri", "SpaceAttri"}, {"StringAttri", "StringAttri"},                    \
        {"SymbolAttri", "SymbolAttri"}

// In each pair the first name is the attribute that receives the colours and the second the C++
// attribute they come from: here DirectiveAttri takes those of DirecAttri.
constexpr AttributeCopy kPas[] = {
    {"AsmAttri", "AsmAttri"},       {"CharAttri", "CharAttri"},
    {"CommentAttri", "CommentAttri"}, {"FloatAttri", "FloatAttri"},
    {"HexAttri", "HexAttri"},       {"IdentifierAttri", "IdentifierAttri"},
    {"KeyAttri", "KeyAttri"},       {"NumberAttri", "NumberAttri"},
    {"SpaceAttri", "SpaceAttri"},   {"StringAttri", "StringAttri"},
    {"SymbolAttri", "SymbolAttri"}, {"DirectiveAttri", "DirecAttri"},
};
constexpr AttributeCopy kPlain[] = {QELMO_PLAIN7};
constexpr AttributeCopy kJava[] = {QELMO_PLAIN7, {"DocumentAttri", "CommentAttri"}};
// HTML has no number or string attribute in this list, so plain text borrows the number colours
// and attribute values the string colours.
constexpr AttributeCopy kHtml[] = {
    {"CommentAttri", "CommentAttri"}, {"IdentifierAttri", "IdentifierAttri"},
    {"KeyAttri", "KeyAttri"},         {"SpaceAttri", "SpaceAttri"},
    {"SymbolAttri", "SymbolAttri"},   {"AndAttri", "KeyAttri"},
    {"ASPAttri", "KeyAttri"},         {"UndefKeyAttri", "KeyAttri"},
    {"ValueAttri", "StringAttri"},    {"TextAttri", "NumberAttri"},
};
constexpr AttributeCopy kJScript[] = {QELMO_PLAIN7, {"NonReservedKeyAttri", "IdentifierAttri"},
                                      {"EventAttri", "KeyAttri"}};
constexpr AttributeCopy kPhp[] = {QELMO_PLAIN7, {"InvalidSymbolAttri", "InvalidAttri"},
                                  {"VariableAttri", "IdentifierAttri"}};
constexpr AttributeCopy kXml[] = {
    {"CommentAttri", "CommentAttri"},
    {"SpaceAttri", "SpaceAttri"},
    {"SymbolAttri", "SymbolAttri"},
    {"TextAttri", "StringAttri"},
    {"AttributeAttri", "IdentifierAttri"},
    {"AttributeValueAttri", "IdentifierAttri"},
    {"CDATAAttri", "IdentifierAttri"},
    {"DocTypeAttri", "DirecAttri"},
    {"ElementAttri", "KeyAttri"},
    {"EntityRefAttri", "IdentifierAttri"},
    {"NamespaceAttributeAttri", "IdentifierAttri"},
    {"NamespaceAttributeValueAttri", "IdentifierAttri"},
    {"ProcessingInstructionAttri", "KeyAttri"},
};
constexpr AttributeCopy kAwk[] = {QELMO_PLAIN7, {"InterFuncAttri", "IdentifierAttri"},
                                  {"SysVarAttri", "KeyAttri"}};
constexpr AttributeCopy kPerl[] = {
    {"CommentAttri", "CommentAttri"}, {"IdentifierAttri", "IdentifierAttri"},
    {"InvalidAttri", "InvalidAttri"}, {"KeyAttri", "KeyAttri"},
    {"NumberAttri", "NumberAttri"},   {"SpaceAttri", "SpaceAttri"},
    {"StringAttri", "StringAttri"},   {"SymbolAttri", "SymbolAttri"},
    {"OperatorAttri", "SymbolAttri"}, {"PragmaAttri", "DirecAttri"},
    {"VariableAttri", "IdentifierAttri"},
};
constexpr AttributeCopy kTcl[] = {QELMO_PLAIN7, {"SecondKeyAttri", "KeyAttri"}};
constexpr AttributeCopy kSql[] = {
    QELMO_PLAIN7,
    {"DataTypeAttri", "KeyAttri"},
    {"DefaultPackageAttri", "IdentifierAttri"},
    {"ExceptionAttri", "KeyAttri"},
    {"FunctionAttri", "KeyAttri"},
    {"PLSQLAttri", "IdentifierAttri"},
    {"SQLPlusAttri", "IdentifierAttri"},
    {"TableNameAttri", "IdentifierAttri"},
    {"VariableAttri", "IdentifierAttri"},
};
// Section names take the keyword colours here, which leaves the identifier colours for the keys.
constexpr AttributeCopy kIni[] = {
    {"CommentAttri", "CommentAttri"}, {"NumberAttri", "NumberAttri"},
    {"SpaceAttri", "SpaceAttri"},     {"StringAttri", "StringAttri"},
    {"SymbolAttri", "SymbolAttri"},   {"KeyAttri", "IdentifierAttri"},
    {"SectionAttri", "KeyAttri"},     {"TextAttri", "StringAttri"},
};
// The function attribute is not in this list because it has no C++ source; ApplyColourScheme sets
// it directly.
constexpr AttributeCopy kQv[] = {
    {"CommentAttri", "CommentAttri"}, {"IdentifierAttri", "IdentifierAttri"},
    {"KeyAttri", "KeyAttri"},         {"NumberAttri", "NumberAttri"},
    {"StringAttri", "StringAttri"},   {"SymbolAttri", "SymbolAttri"},
};
#undef QELMO_PLAIN7

// The position is the language number, so a new list must go in at its language's place. Languages
// without attributes of their own to map, such as 1 and 3, share kPlain. The spans only point at
// the arrays above, which live as long as the program.
const std::array<std::span<const AttributeCopy>, 19> kCopies = {
    kPas, kPlain, kJava, kPlain, kPlain, kHtml, kJScript, kPhp, kPlain, kXml,
    kAwk, kPerl,  kPlain, kTcl,  kPlain, kSql,  kPlain,   kIni, kQv,
};

constexpr const char* kElem0[] = {"AsmAttri"};
constexpr const char* kElem1[] = {"CommentAttri"};
constexpr const char* kElem2[] = {"DirecAttri"};
constexpr const char* kElem3[] = {"IdentifierAttri"};
constexpr const char* kElem4[] = {"InvalidAttri"};
constexpr const char* kElem5[] = {"KeyAttri"};
constexpr const char* kElem6[] = {"NumberAttri", "OctalAttri", "FloatAttri", "HexAttri"};
constexpr const char* kElem7[] = {"StringAttri", "CharAttri"};
constexpr const char* kElem8[] = {"SymbolAttri"};
// Same order as kColourElementNames. The last row, "Function", is empty since no C++ attribute
// stands for it.
const std::array<std::span<const char* const>, kColourElementCount> kElementAttributes = {
    kElem0, kElem1, kElem2, kElem3, kElem4, kElem5, kElem6, kElem7, kElem8, {},
};
// FloatAttri is left out, so the Number element gives it a colour but leaves its bold, italic and
// underline as they were.
constexpr const char* kElem6Style[] = {"NumberAttri", "OctalAttri", "HexAttri"};
const std::array<std::span<const char* const>, kColourElementCount> kElementStyleAttributes = {
    kElem0, kElem1, kElem2, kElem3, kElem4, kElem5, kElem6Style, kElem7, kElem8, {},
};

}  // namespace

const char* const kColourElementNames[kColourElementCount] = {
    "Asm Code", "Comment", "Directive", "Identifier", "Invalid",
    "Keyword",  "Number",  "String",    "Symbol",     "Function",
};

// The result keeps its dot: "Main.CPP" gives ".cpp" and "a.tar.gz" gives ".gz". The folder part is
// dropped before the search, so a dot in a folder name is not taken for an extension.
std::string LowerExtension(std::string_view fileName) {
    std::string name = platform::path::fileName(fileName);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext) c = Lower(c);
    return ext;
}

// Compares exactly, so it needs the dot and lower case that LowerExtension delivers; ".CPP" or
// "cpp" is not recognised.
bool IsCppExtension(std::string_view ext) {
    for (const char* e : {".c", ".cc", ".cpp", ".c++", ".h", ".hpp", ".rc", ".dlg"})
        if (ext == e) return true;
    return false;
}

// Accepts the extension with or without its dot: ".HTML" becomes "HTML" and matches the "html"
// row, language 5. The file kind is asked first and so wins over the table. An empty text or a
// lone "." skips that question, matches no row and gives no language.
std::optional<int> LanguageOfExtension(std::string_view extension) {
    if (extension.size() > 1 && extension[0] == '.') extension.remove_prefix(1);
    // The project's QV sources take the QV highlighter, by their kind.
    if (!extension.empty() && extension != "." &&
        FileKindOfExtension("." + std::string(extension)).highlighter == KindHighlighter::Qv)
        return hlQV;
    for (const ExtensionRow& row : kExtensionTable)
        if (EqualNoCase(row.extension, extension)) return row.language;
    return std::nullopt;
}

const char* LanguageMenuCaption(LanguageMenuItem item) {
    return item >= 0 && item < kLanguageMenuItemCount ? kMenu[item].caption : "";
}

// Null stands both for an item outside the menu and for an item without an extension.
const char* LanguageMenuExtension(LanguageMenuItem item) {
    return item >= 0 && item < kLanguageMenuItemCount ? kMenu[item].extension : nullptr;
}

const char* LanguageDisplayName(int language) {
    return language >= 0 && language <= hlQV ? kDisplayNames[language] : kUnknownHighlighterName;
}

// Out-of-range elements give an empty span, as "Function" does, so callers can loop over the
// result without a test.
std::span<const char* const> CppAttributesOfElement(int element) {
    if (element < 0 || element >= kColourElementCount) return {};
    return kElementAttributes[element];
}

std::span<const char* const> CppStyleAttributesOfElement(int element) {
    if (element < 0 || element >= kColourElementCount) return {};
    return kElementStyleAttributes[element];
}

// Works element by element: the colour goes to every attribute of the element, the style flags
// only to those in the style list. With a bold red Number, NumberAttri, OctalAttri and HexAttri
// turn red and bold, while FloatAttri only turns red.
void ApplyColourScheme(std::span<const SchemeElement, kColourElementCount> scheme,
                       const std::function<SynAttribute*(std::string_view)>& cppAttribute, SynAttribute& qvFunction) {
    auto applyStyle = [](const SchemeElement& e, const std::vector<SynAttribute*>& targets) {
        // An element may have no attribute that `cppAttribute` knows, and front() needs at least
        // one.
        if (targets.empty()) return;
        // A copy serves as the working style; only its three flags are written back, so the
        // targets keep their own colours.
        SynAttribute style = *targets.front();
        // The pairs hold pointers to members, so one loop body handles all three flags. Afterwards
        // each flag equals the element's, whatever the first target had before.
        for (auto [flag, on] : {std::pair{&SynAttribute::Bold, e.Bold}, std::pair{&SynAttribute::Italic, e.Italic},
                                std::pair{&SynAttribute::Underline, e.Underline}}) {
            if (on) style.*flag = true;
            else if (style.*flag) style.*flag = false;
        }
        for (SynAttribute* a : targets) {
            a->Bold = style.Bold;
            a->Italic = style.Italic;
            a->Underline = style.Underline;
        }
    };
    for (int i = 0; i < kColourElementCount; ++i) {
        const SchemeElement& e = scheme[size_t(i)];
        std::vector<SynAttribute*> colours, styles;
        // The last element is the function colour, which goes to the QV highlighter's attribute
        // instead of a C++ one.
        if (i == kColourElementCount - 1) {
            colours = styles = {&qvFunction};
        } else {
            for (const char* p : CppAttributesOfElement(i))
                if (SynAttribute* a = cppAttribute(p)) colours.push_back(a);
            for (const char* p : CppStyleAttributesOfElement(i))
                if (SynAttribute* a = cppAttribute(p)) styles.push_back(a);
        }
        for (SynAttribute* a : colours) a->Foreground = e.Colour;
        applyStyle(e, styles);
    }
}

// An unknown language gets an empty list, so nothing is copied for it.
std::span<const AttributeCopy> ColourCopies(int language) {
    if (language < 0 || language > hlQV) return {};
    return kCopies[language];
}

}  // namespace qelmo

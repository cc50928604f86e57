// The kinds of project file, as one table: the letter the project file
// writes for an entry, the extensions the IDE gives that letter to, and what
// every part of the IDE does with a file of the kind. Every reader takes what
// varies per kind from here: the project model (the letter of a new entry,
// the stamp of a file the build passes over), the project file (which entries
// keep a relative name, which open files are reopened), the project tree
// (the group, the picture, what a double click opens), the file and
// membership commands (the window that opens a file, what New File makes,
// the removal's boxes), the build (what it makes of an entry) and the Code
// window (the highlighter). A new kind is one row here plus the work of the
// window that shows it.
//
// The letters 'C', 'H', 'R', 'O' and 'Q' are never given by the IDE (their
// rows name no extension): they come from project files written elsewhere,
// and stay as they stand. A letter no row names reads as `kOtherLetterKind`.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "qelmo/project/projecttree.h"
#include "qelmo/project/window.h"

namespace qelmo {

// What New File and Add File make of a kind: a diagram, a screen set or a
// text file (the document the window opens for it).
enum class FileKindAction { Ladder, Screen, Text };

// What the build makes of an entry of the kind.
enum class KindBuild {
    None,      // nothing: the build passes over it
    Included,  // a QV source: an include line of the build file; Compile and Make compile it
    Ladder,    // a diagram: its machine text
    Screens,   // a screen of the set: the code of all screens, once
};

// The group of the project tree that lists the entries.
enum class KindGroup { None, Files, Screens, Ladder };

// The highlighter the Code window gives the kind's files.
enum class KindHighlighter {
    ByExtension,  // the one the extension table names, as for any file
    Qv,           // the QV highlighter
};

// What else sets a kind apart, as bits of `ProjectFileKind::traits`.
enum FileKindTraits : unsigned {
    kKindNone = 0,
    // Every extension no row names gives this kind (one row has it).
    kKindOtherExtensions = 1u << 0,
    // An open file of the kind named in the project file is opened again
    // with its place when the project is loaded.
    kKindReopened = 1u << 1,
    // The project file keeps its relative name ("RelativeFileName=") when
    // the entry holds an absolute one.
    kKindRelativeName = 1u << 2,
    // A header: category 'I' marks a library header (opened only by an
    // absolute name, no relative name kept); it is in no group of the tree.
    kKindHeader = 1u << 3,
    // The entries are the screens of one set, written into one file (the
    // first screen's): the window holds one set, and an entry whose own
    // file is gone is not missing while a file of the set is there.
    kKindOneSet = 1u << 4,
};

// The picture of a file node; `extension` (without regard to case) gives another.
struct KindImage {
    int image;
    const char* extension = "";
    int imageOfExtension = 0;
};

struct ProjectFileKind {
    char letter;                            // as the project file writes it
    std::array<const char*, 2> extensions;  // lower case with the dot; null past the last
    Window window;                          // the child window that opens it; None: nothing opens it
    FileKindAction makes;                   // what New File and Add File make of it
    KindGroup group;
    KindImage image;
    KindBuild build;
    KindHighlighter highlighter;
    unsigned traits;                        // FileKindTraits
    // The item of the built-in New File menu that makes a file of the first
    // extension; "" for none.
    const char* newFileCaption;
    // The save dialog's filter for a file of the kind ("" for a kind without
    // extensions); the dialog starts on its first type.
    const char* saveFilter;
    // The removal's question caption and the reminder after a Yes; "" for
    // the caption: asked about as documentation, and the file's tab stays
    // open unless the file is still in the temporary folder. The last
    // column: a row that leaves columns out leaves it null.
    const char* removeCaption;
    const char* removeReminder;

    constexpr bool Has(unsigned trait) const { return (traits & trait) != 0; }
    // Whether the extension is one of the kind's, case counting.
    bool Owns(std::string_view extension) const;
};

// The kinds, the IDE's own first; the first is that of a new QV source.
inline constexpr ProjectFileKind kProjectFileKinds[] = {
    {'T', {".qv", ".qps"}, Window::Code, FileKindAction::Text, KindGroup::Files, {treeimage::TextSource},
     KindBuild::Included, KindHighlighter::Qv, kKindReopened | kKindRelativeName, "Qelmo File",
     "Qelmo File (*.qv)|*.qv;*.qps|All Files|*.*", "Remove File From Project", ""},
    {'L', {".qld"}, Window::Ladder, FileKindAction::Ladder, KindGroup::Ladder, {treeimage::MainDiagram},
     KindBuild::Ladder, KindHighlighter::ByExtension, kKindReopened | kKindRelativeName, "Ladder File",
     "Ladder Diagram (*.qld)|*.qld|All Files|*.*", "Remove Diagram From Project",
     "Remember to remove the call(s) this subroutine in your diagram!"},
    {'F', {".qfm"}, Window::Screen, FileKindAction::Screen, KindGroup::Screens, {treeimage::ScreenSet},
     KindBuild::Screens, KindHighlighter::ByExtension, kKindOneSet | kKindRelativeName, "IHM Form",
     "IHM Form (*.qfm)|*.qfm|All Files|*.*", "Remove Screen From Project",
     "Remember to remove the jump(s) to this screen in your form!"},
    {'-', {}, Window::Code, FileKindAction::Text, KindGroup::Files, {treeimage::OtherFile}, KindBuild::None,
     KindHighlighter::ByExtension, kKindOtherExtensions, "", "", "", ""},
    {'C', {}, Window::Code, FileKindAction::Text, KindGroup::Files, {treeimage::CSource, ".cpp", treeimage::CppSource},
     KindBuild::None, KindHighlighter::ByExtension, kKindRelativeName, "", "", "", ""},
    {'H', {}, Window::Code, FileKindAction::Text, KindGroup::None, {treeimage::OtherFile}, KindBuild::None,
     KindHighlighter::ByExtension, kKindRelativeName | kKindHeader, "", "", "", ""},
    {'R', {}, Window::Code, FileKindAction::Text, KindGroup::Files, {treeimage::Resource}, KindBuild::None,
     KindHighlighter::ByExtension, kKindRelativeName, "", "", "", ""},
    {'O', {}, Window::None, FileKindAction::Text, KindGroup::Files, {treeimage::Object}, KindBuild::None,
     KindHighlighter::ByExtension, kKindRelativeName, "", "", "", ""},
    {'Q', {}, Window::None, FileKindAction::Text, KindGroup::Files, {treeimage::Query}, KindBuild::None,
     KindHighlighter::ByExtension, kKindRelativeName, "", "", "", ""},
};

// A letter no row names (also the removed mark 'X' and the blank of an
// empty entry): a file of the "Files" group opened as text.
inline constexpr ProjectFileKind kOtherLetterKind = {
    '?', {}, Window::Code, FileKindAction::Text, KindGroup::Files, {treeimage::OtherFile}, KindBuild::None,
    KindHighlighter::ByExtension, kKindRelativeName, "", "", "", ""};

namespace detail {

constexpr bool LowerExtension(const char* e) {
    if (!e || e[0] != '.' || e[1] == 0) return false;
    for (const char* c = e + 1; *c; ++c)
        if ((*c >= 'A' && *c <= 'Z') || *c == '.' || *c == '/' || *c == '\\') return false;
    return true;
}

constexpr bool SameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool RowComplete(const ProjectFileKind& k) {
    if (k.letter <= ' ' || k.letter == 'X' || !k.image.extension || !k.newFileCaption || !k.saveFilter ||
        !k.removeCaption || !k.removeReminder)
        return false;
    // A kind with extensions has a save filter; one without has neither a
    // filter nor a New File item.
    if (!k.extensions[0] ? k.saveFilter[0] || k.newFileCaption[0] : !k.saveFilter[0]) return false;
    if (k.image.extension[0] && !LowerExtension(k.image.extension)) return false;
    bool past = false;
    for (const char* e : k.extensions) {
        if (!e) past = true;
        else if (past || !LowerExtension(e)) return false;
    }
    // A kind the IDE makes opens in a window; a kind of the "Files" group
    // that opens in none is one only project files written elsewhere hold.
    return k.window != Window::None || !k.extensions[0];
}

// Every row complete, no letter or extension twice, exactly one row for the
// other extensions, and a first row the IDE makes files of.
constexpr bool KindsComplete(std::span<const ProjectFileKind> kinds, const ProjectFileKind& otherLetter) {
    int otherExtensions = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const ProjectFileKind& k = kinds[i];
        if (!RowComplete(k)) return false;
        if (k.Has(kKindOtherExtensions)) {
            if (k.extensions[0]) return false;
            ++otherExtensions;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kinds[j].letter == k.letter) return false;
            for (const char* e : k.extensions)
                for (const char* f : kinds[j].extensions)
                    if (e && f && SameText(e, f)) return false;
        }
    }
    return otherExtensions == 1 && !kinds.empty() && kinds[0].extensions[0] && RowComplete(otherLetter) &&
           !otherLetter.extensions[0];
}

}  // namespace detail

static_assert(detail::KindsComplete(kProjectFileKinds, kOtherLetterKind),
              "a file kind row leaves out a column, repeats a letter or an extension, or writes an extension "
              "other than lower case with its dot; exactly one row takes the other extensions");

inline std::span<const ProjectFileKind> ProjectFileKinds() { return kProjectFileKinds; }

// The kind the IDE makes for a window: the first row that the window opens
// and that names an extension (that of a QV source for a window without one).
constexpr const ProjectFileKind& KindMadeFor(Window w) {
    for (const ProjectFileKind& k : kProjectFileKinds)
        if (k.window == w && k.extensions[0]) return k;
    return kProjectFileKinds[0];
}

namespace detail {

// The place a build message names in a document of the kind.
constexpr MessagePlace PlaceInDocument(FileKindAction makes) {
    switch (makes) {
        case FileKindAction::Ladder: return MessagePlace::DiagramCell;
        case FileKindAction::Screen: return MessagePlace::ScreenOfSet;
        case FileKindAction::Text: break;
    }
    return MessagePlace::TextLine;
}

// The windows and the kinds agree: a window holds one set exactly when the
// kinds it opens are the screens of one set, the jump from a build message
// goes to the place the documents of its kinds have (a line of a text, a
// cell of a diagram, a screen of a set), and a window with an Add command
// (its caption and its box both given) opens a kind the IDE makes.
constexpr bool WindowsAgreeWithKinds(std::span<const ChildWindowRow> windows, std::span<const ProjectFileKind> kinds) {
    for (const ChildWindowRow& w : windows) {
        if (!w.addFilesCaption || !w.otherKindText || !w.addFilesCaption[0] != !w.otherKindText[0]) return false;
        bool makes = false;
        for (const ProjectFileKind& k : kinds) {
            if (k.window != w.window) continue;
            if (k.Has(kKindOneSet) != w.holdsOneSet) return false;
            if (PlaceInDocument(k.makes) != w.messagePlace) return false;
            makes = makes || k.extensions[0];
        }
        if (w.addFilesCaption[0] && !makes) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::WindowsAgreeWithKinds(kChildWindowRows, kProjectFileKinds),
              "a child window holds one set unless its kinds are one set's screens, jumps to a place its documents "
              "do not have, or has an Add command without a kind it makes");

// The kind of an entry's letter; `kOtherLetterKind` for a letter no row names.
const ProjectFileKind& FileKindOfLetter(char letter);
// The kind the IDE gives a file by its extension (with its dot, without
// regard to case); the row of the other extensions when no row names it.
const ProjectFileKind& FileKindOfExtension(std::string_view extension);
// The same for a file name (its extension decides).
const ProjectFileKind& FileKindOfName(std::string_view name);
// The row that names the extension, case counting; null for none.
const ProjectFileKind* FileKindOwning(std::string_view extension);
// The kind of a new QV source (the first row).
const ProjectFileKind& QvSourceKind();

}  // namespace qelmo

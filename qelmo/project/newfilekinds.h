// The kinds of new files that the project manager's New File and Add File
// menus offer, read from newfiles.ini in the configuration folder, with the
// default extension and the default name of new files. A file that cannot be
// read, or that names no kind, gives the five built-in kinds.
//
// newfiles.ini is read whole as lines; a line "key=value" counts when its key
// (up to and including the first "=", no blanks before it) is one of
// "DefaultExt=", "DefaultName=" or "Type=" without regard to case; every
// other line is skipped, sections play no part, and a later DefaultExt= or
// DefaultName= replaces an earlier one. "Type=" gives one kind: an
// extension, a comma and the caption, or a caption alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qelmo/project/filekinds.h"

namespace qelmo {

struct NewFileKind {
    std::string Caption;
    std::string Extension;  // "" or beginning with "."
    bool operator==(const NewFileKind&) const = default;
};

struct NewFileMenu {
    std::vector<NewFileKind> Kinds;  // in menu order; an item's tag is its index
    std::string DefaultExt = ".qv";  // begins with "." or is the word "default" in any case
    std::string DefaultName = "untitled";
};

// "Qelmo File" .qv, "Ladder File" .qld, "IHM Form" .qfm, "Text" .txt, "Blank".
NewFileMenu BuiltInFileKinds();
// The kinds of the lines of a newfiles.ini.
NewFileMenu ParseNewFileKinds(const std::vector<std::string>& lines);
// The kinds of the file `iniFile`; the built-in kinds when it cannot be read.
NewFileMenu ReadNewFileKinds(const std::string& iniFile);

// What a kind makes or adds, by its extension (compared with case: ".QLD"
// is a text file's extension like any other).
FileKindAction ActionOfKind(const std::string& extension);

// What the New File button itself makes, by the default extension compared
// without regard to case: "default" a QV source; an extension of a file
// kind what that kind makes, with the kind's first extension; any other a
// text file of that extension, which for ".htm", ".html" and ".txt" is
// documentation.
struct DefaultNewFile {
    FileKindAction Action = FileKindAction::Text;
    std::string Extension;
    bool Documentation = false;
};
DefaultNewFile DefaultNewFileOf(const std::string& defaultExt);

// ".htm" and ".html" without regard to case: a page the desktop's browser shows.
bool IsWebPageExtension(std::string_view extension);
// ".htm", ".html" and ".txt" without regard to case: a file added or made
// with such an extension is documentation.
bool IsDocumentationExtension(std::string_view extension);

}  // namespace qelmo

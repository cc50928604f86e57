// How the IDE writes the file of a document (a page of text, a diagram, a
// screen set, the project file with its define tables): the one way, for
// every one of them.
//
// A document is written where its name leads: a symbolic link is followed
// and its target gets the new text, the link stays as it is. The text is
// written whole beside the file, forced to the disk and then renamed over
// it (the platform's output writer), so a save that fails or is cut short
// leaves the old file as it was. Only a file can hold a document: a folder,
// a device, a FIFO or a socket standing at the name is refused, saying what
// stands there, and nothing is written; a stream would swallow the text
// while the document showed it saved.
#pragma once

#include <string>
#include <string_view>

namespace qelmo {

// Why no document can be written at `fileName` ("a folder stands there"),
// links followed; empty when one can (a regular file, a link to one, or
// nothing yet).
std::string NotADocumentPlace(const std::string& fileName);

// Writes `bytes` as the new contents of `fileName`. With `keptName`, what
// the file held before (when it held anything) is kept as that file, a
// file of its own beside the name written (a link standing there is
// replaced, never followed); the kept copy and the new file take their
// places together, the kept copy first, and a kept copy that cannot be
// made does not stop the save. False with the reason, as the user is told
// it, when nothing was written.
bool WriteDocumentFile(const std::string& fileName, std::string_view bytes, std::string& reason,
                       const std::string& keptName = {});

// The text of a box that says a save failed: what failed, and below it why.
std::string WithReason(const std::string& failure, const std::string& reason);

}  // namespace qelmo

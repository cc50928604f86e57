// The screen set file (".qfm"): the HMI configuration and every screen of a
// project in one text file, saved under the first screen's name.
//
//   [BEGIN]
//   <TAB>[IHM_CONF]
//   <TAB><TAB>{IHM_MODEL} = "LCD"                      one line per entry
//   <TAB>[/IHM_CONF]
//   <TAB>[SCREEN_0]
//   <TAB><TAB>{FILE} = "<project folder>\<screen file>"
//   <TAB><TAB>[FIELD_0]                                the screen's own field:
//   <TAB><TAB><TAB>{F1_GO} = "2"<TAB>//caption;        its properties only
//   <TAB><TAB>[/FIELD_0]
//   <TAB><TAB>[FIELD_1]
//   <TAB><TAB><TAB>{TEXT}<TAB>//<description lines, each ended by CR LF>
//   <TAB><TAB><TAB>{Col} ="5" <TAB>//Coluna;
//   <TAB><TAB><TAB>{Lin} ="2"<TAB>//Linha;
//   <TAB><TAB><TAB>{SOURCE} = "HELLO"<TAB>//Text;      one line per property
//   <TAB><TAB>[/FIELD_1]
//   <TAB>[/SCREEN_0]
//   [END]
//
// Lines end with CR LF; nothing is escaped. The reader matches a field's
// property lines with its properties by position and name.
#pragma once

#include "qelmo/hmi/screenwindow.h"
#include "qelmo/project/veskproject.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qelmo {

// `ScreenSetToken`: which 0, the text between the first "[" and the next "_";
// which 1, between the first "{" and the next "}"; which 2, between the first
// two double quotes. "0" when the opening mark is missing, "" when the
// closing one is.
std::string ScreenSetToken(std::string_view line, int which);

// The define names a screen value may name, for `ResolveValueName`: digital
// inputs, digital outputs, analog inputs, analog outputs, variables and
// constants, in that order and by index (protocol registers are not named by
// screen values). Made once per read.
class DefineNameIndex {
public:
    explicit DefineNameIndex(DefineLookups& lookups);
    // The first define whose name equals `name` without regard to case.
    std::optional<OperandRef> Find(const std::string& name) const;

private:
    std::unordered_map<std::string, OperandRef> byName_;
};

// `ResolveValueName`: the property's text becomes `text`; when a define bears
// that name, the property names it (kind, index, and the type slot of that
// kind among the first eight, when there is one).
void ResolveValueName(CMD_ATTRIB& property, const std::string& text, const DefineNameIndex& defines);

// The number of screen entries (kind F) of the project.
int ScreenEntryCount(const VeskProject& project);

// `WriteScreenSet`: appends the lines of the whole set, one block per screen
// entry of the project (per screen of the window when the project has no
// screen entry: a set opened without its project). Refused (false, `error`
// set, nothing appended) when the project's screen entries are not the
// window's screens in number.
bool WriteScreenSet(const ScreenWindow& window, const VeskProject& project, std::vector<std::string>& lines,
                    std::string& error);

// `SaveScreenSet`: writes the set to `fileName` and deletes the files of the
// other screens: only files of screen entries of the project that lie in the
// project's folder and are not the file written. False, after a message box,
// when the set is refused or cannot be written; nothing is deleted then.
bool SaveScreenSet(ScreenWindow& window, const VeskProject& project, const std::string& fileName);

// How a set is read into the window.
struct ScreenSetReading {
    // The page the window opened for the file: the first screen block fills
    // it (its tab keeps the file's name), so that screen is not shown twice.
    // Null: every block gets a tab of its own.
    ScreenPage* firstPage = nullptr;
    // The window's configuration stays as it is (the set's own [IHM_CONF] is
    // passed over): another set is open already, or the configuration was
    // read or chosen before.
    bool keepConfiguration = false;
};

// What a screen set file holds, looked at before it is opened: nothing (a new
// screen's empty file, or blank lines), text without a screen block (no set
// at all), or screen blocks.
enum class ScreenSetShape { Unreadable, Empty, NoScreen, Screens };
ScreenSetShape InspectScreenSet(const std::string& fileName);

// `LoadScreenSet`: reads a set into the window: replaces the configuration,
// appends one tab per screen block and creates its fields. A file that cannot
// be read changes nothing. Lines that cannot be used are reported together in
// one box at the end; what could be read stays. Returns the number of
// problems reported (0 when the set was read whole).
int ReadScreenSet(ScreenWindow& window, const std::string& fileName, const ScreenSetReading& how);
// `ReadScreenSet` with every block in a tab of its own; returns true.
bool LoadScreenSet(ScreenWindow& window, const std::string& fileName);
// The [IHM_CONF] entries of a set file, read into the window's configuration
// (replaced); false, with nothing changed, when the file cannot be read.
bool ReadScreenSetConfiguration(ScreenWindow& window, const std::string& fileName);

// `CheckScreens`: removes, with a box each, every screen tab that names no
// screen entry of the project (when the project has screen entries).
void CheckScreens(ScreenWindow& window, const VeskProject& project);

}  // namespace qelmo

// The screen code: the QV source text that every build makes of the project's
// screens. The code templates of the HMI-form template file are expanded code
// type by code type (0 to 16): the option block's code, then for every screen
// the code of each of its fields (the screen's own field first), then the
// code of the LAST_FIELD form; their placeholders are filled with the fields'
// places and property values, the HMI configuration and the program folder.
#pragma once

#include "qelmo/hmi/screenwindow.h"
#include "qelmo/project/veskproject.h"

#include <functional>
#include <string>
#include <vector>

namespace qelmo {

// The code types the screen code is made of.
inline constexpr int kScreenCodeTypes = 17;

struct ScreenCodeSetup {
    // The folder of the running program; "{DIR_IHM_LIB}" becomes its
    // "Samples" folder.
    std::string programFolder;
    // Called between steps so that the user interface stays alive.
    std::function<void()> processMessages;
    // Marks the code with the screen it comes from, for the compiler's
    // messages: "#RUNGFILE" names the set's file, and where the code turns
    // from one screen's to another's, "#RUNGLINE" that screen's number (from
    // 1; 0 for the option block's code). A message about that code then
    // names the set and the screen, not a diagram built before it.
    bool markScreens = false;
};

// `JoinCodeLines`: the non-empty lines, the first after one blank, each later
// one after a line feed; "" for none.
std::string JoinCodeLines(const std::vector<IHMCodeLine>& lines);

// `ReplacePlaceholder`: every occurrence of `placeholder` (matched with
// regard to case) replaced by `value`: from the occurrence's first character
// through the first "}" at or after it. The search goes on after the value.
void ReplacePlaceholder(std::string& text, const std::string& placeholder, const std::string& value);

// `GenerateScreenCode`: appends the screen code of all screens of the window
// to `output` as one item; its lines are separated by single line feeds. One
// screen block per screen entry of the project. Refused (false, `error` set,
// nothing appended) when the project has screen entries and the window does
// not hold as many screens, when the template has no LAST_FIELD form, or when
// a field's type has no form.
bool GenerateScreenCode(const ScreenWindow& window, const VeskProject& project, const ScreenCodeSetup& setup,
                        std::vector<std::string>& output, std::string& error);

// The message lines of the fields whose define-valued properties name no
// define yet (the "NONE" of a new copy, which the compiler would take for an
// identifier): one "[Error] <set file>(<screen>): ..." line per property,
// naming the field as the field list does; "" when every one is set. The
// screens' own properties are not looked at: a screen's default is its
// template's to give.
std::string UnsetDefineMessages(const ScreenWindow& window);

// The screen item of the project build file: the screen code, marked with
// its screens (`markScreens`), followed by CR LF. The build adds it once,
// after the include lines and the diagrams' text, when the project has a
// screen entry that is not documentation.
bool MakeScreenBuildItem(const ScreenWindow& window, const VeskProject& project, const ScreenCodeSetup& setup,
                         std::string& item, std::string& error);

}  // namespace qelmo

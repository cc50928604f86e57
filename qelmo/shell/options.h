// The IDE options (`TVeskOptions`) and their colour scheme (`ColourScheme`,
// the 80-byte record of the .fdc files); what the build reads of them, the
// configured compilers with it, is the build's `BuildOptions`. Plain data;
// the settings module loads and saves them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qelmo/build/buildoptions.h"

namespace qelmo {

// Colours are Windows COLORREF values: 0x00BBGGRR. Values with the top bit
// set name a system colour (0x80000004 is the menu colour).
using ColorRef = std::uint32_t;

inline constexpr int kColourElements = 10;
// The elements, in index order: "Asm Code", "Comment", "Directive",
// "Identifier", "Invalid", "Keyword", "Number", "String", "Symbol", "Function".

// `ColourScheme`: colours and styles of the ten syntax elements, the editor
// background and the gutter.
struct ColourScheme {
    static constexpr size_t kRecordSize = 80;
    static constexpr ColorRef kDefaultBackground = 0xFFFFFF;
    static constexpr ColorRef kDefaultGutter = 0xE9E9BE;
    static constexpr ColorRef kSystemMenuColour = 0x80000004;

    std::array<ColorRef, kColourElements> Colour{};
    std::array<bool, kColourElements> Bold{};
    std::array<bool, kColourElements> Italic{};
    std::array<bool, kColourElements> Underline{};
    std::array<std::uint8_t, 2> Reserved{};  // kept as read, not interpreted
    ColorRef Background = kDefaultBackground;
    ColorRef Gutter = kDefaultGutter;

    ColourScheme() { SetDefaultColours(); }
    void SetDefaultColours();

    // The 80-byte record (little-endian colours, flags as 0 or 1).
    std::string ToRecord() const;
    // False when `bytes` is not 80 bytes long (the scheme is then unchanged).
    bool FromRecord(std::string_view bytes);

    bool operator==(const ColourScheme&) const = default;
};

// `TVeskOptions`: the IDE options. The compile switches, the output panel's
// rule and the compilers come from `BuildOptions`.
struct TVeskOptions : BuildOptions {
    std::string ExtraLib;
    bool SplashScreen = true;
    bool SmartTabs = false;
    bool AutoIndent = true;
    bool ScrollPastEOL = false;
    int TabSize = 3;
    bool CtrlTabSwitch = true;
    ColourScheme Colours;
    bool BuildLogo = true;
    bool MagicHomeKey = true;
    bool GroupUndo = true;
    bool HideScrollbars = false;
    bool ShowSpecialChars = false;
    bool SmartTabDelete = false;
    bool TabIndent = false;
    bool TabsToSpaces = false;
    bool TrimTrailingSpaces = false;
    bool KeepXPos = true;
    bool WrapSearches = true;
    bool HideStdHeaders = true;
    int MarginWidth = 12;
    bool MarginVisible = true;
    bool MarginLineNumbers = false;
    bool MarginBevel = true;
    bool RememberStuff = false;
    bool CodeWindowTitle = true;
    std::string OtherRam;
    bool HideFindBox = true;
    bool CategorizeHeaders = false;
    bool NoShowProjManHints = false;
    std::string FontName;
    int FontSize = 10;
    int FontCharset = 0;
    std::string Plc_ID;
    std::string CommPort;
    std::string CommBaud;
    // Rows of the Options dialog's lists; they get values only from the
    // settings (or 1 each when their group cannot be read).
    int idx_PlcID = 1;
    int idx_CommPort = 1;
    int idx_CommBaud = 1;
};

}  // namespace qelmo

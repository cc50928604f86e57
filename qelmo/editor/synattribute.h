// One display attribute of a highlighter: the colours and font style that a
// class of tokens is drawn with. Plain data, shared by the QV scanner and the
// Qt-side highlighters that put it on screen.
#pragma once

#include <string>

namespace qelmo {

struct SynAttribute {
    std::string Name;       // storage name ("Comment", "Reserved word", ...)
    int Foreground = -1;    // 0xRRGGBB; -1: not set (the editor's font colour)
    int Background = -1;    // 0xRRGGBB; -1: not set (the editor's background)
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    // Copies everything but the name (foreground, background and style).
    void Assign(const SynAttribute& from) {
        Foreground = from.Foreground;
        Background = from.Background;
        Bold = from.Bold;
        Italic = from.Italic;
        Underline = from.Underline;
    }
};

constexpr int Rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

}  // namespace qelmo

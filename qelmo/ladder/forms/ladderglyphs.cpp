#include "qelmo/ladder/forms/ladderglyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "qelmo/project/handlearray.h"

namespace qelmo {

namespace {

constexpr int kWire = 9;  // the wire level inside the symbol

// What a symbol is made of; each drawing is a combination of these parts.
enum Part : unsigned {
    kFullWire = 1u << 0,     // a wire across the image
    kLeftLead = 1u << 1,     // the lead into the symbol
    kRightLead = 1u << 2,    // the lead out of it
    kBars = 1u << 3,         // the two bars of a contact
    kBrackets = 1u << 4,     // the brackets of a coil
    kWideBrackets = 1u << 5, // brackets wide enough for a word
    kBox = 1u << 6,          // the box of a code block
    kSlash = 1u << 7,        // negation
    kChevrons = 1u << 8,     // a jump's double chevron
};

struct GlyphDrawing {
    Glyph glyph;
    unsigned parts;
    const char* text;  // inside the symbol
};

constexpr GlyphDrawing kDrawings[] = {
    {Glyph::HLine, kFullWire, ""},
    {Glyph::Contact, kLeftLead | kRightLead | kBars, ""},
    {Glyph::Contact_n, kLeftLead | kRightLead | kBars | kSlash, ""},
    {Glyph::Funct, kLeftLead | kRightLead | kBox, "Fn"},
    {Glyph::Funct_coil, kLeftLead | kBox, "Fn"},
    {Glyph::Coil, kLeftLead | kBrackets, ""},
    {Glyph::Coil_n, kLeftLead | kBrackets | kSlash, ""},
    {Glyph::Coil_s, kLeftLead | kBrackets, "S"},
    {Glyph::Coil_r, kLeftLead | kBrackets, "R"},
    {Glyph::Jump, kChevrons, ""},
    {Glyph::Call, kLeftLead | kWideBrackets, "Call"},
    {Glyph::Return, kLeftLead | kWideBrackets, "Ret"},
    {Glyph::Coil_NT, kLeftLead | kBrackets, "N"},
    {Glyph::Coil_PT, kLeftLead | kBrackets, "P"},
    {Glyph::Cont_NT, kLeftLead | kRightLead | kBars, "N"},
    {Glyph::Cont_PT, kLeftLead | kRightLead | kBars, "P"},
};
static_assert(std::size(kDrawings) == GlyphCount - 1, "one drawing per symbol");

// Left and right edges of the symbol's middle part.
struct Span {
    int left;
    int right;
};

Span MiddleOf(unsigned parts) {
    if (parts & kBars) return {16, 27};
    if (parts & kBox) return {11, 32};
    if (parts & kWideBrackets) return {8, 35};
    // A coil sits right of the middle, where its live-state box lies.
    if (parts & kBrackets) return {19, 34};
    return {0, GlyphWidth - 1};
}

QImage Draw(const GlyphDrawing& d) {
    QImage image(GlyphWidth, GlyphHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    const Span m = MiddleOf(d.parts);
    if (d.parts & kFullWire) p.drawLine(0, kWire, GlyphWidth - 1, kWire);
    if (d.parts & kLeftLead) p.drawLine(0, kWire, m.left, kWire);
    if (d.parts & kRightLead) p.drawLine(m.right, kWire, GlyphWidth - 1, kWire);
    if (d.parts & kBars) {
        p.drawLine(m.left, 2, m.left, 16);
        p.drawLine(m.left + 1, 2, m.left + 1, 16);
        p.drawLine(m.right, 2, m.right, 16);
        p.drawLine(m.right - 1, 2, m.right - 1, 16);
    }
    if (d.parts & kBox) p.drawRect(m.left, 2, m.right - m.left, 14);
    if (d.parts & (kBrackets | kWideBrackets)) {
        p.setRenderHint(QPainter::Antialiasing, false);
        // "(" and ")": arcs of an ellipse 10 wide, from the top to the bottom.
        p.drawArc(QRect(m.left, 1, 10, 16), 100 * 16, 160 * 16);
        p.drawArc(QRect(m.right - 10, 1, 10, 16), -80 * 16, 160 * 16);
    }
    if (d.parts & kSlash) {
        const int c = (m.left + m.right) / 2;
        p.drawLine(c - 4, 15, c + 4, 3);
    }
    if (d.parts & kChevrons) {
        p.drawLine(0, kWire, 30, kWire);
        for (int x : {28, 35}) {
            p.drawLine(x, kWire - 5, x + 5, kWire);
            p.drawLine(x + 5, kWire, x, kWire + 5);
        }
    }
    if (*d.text) {
        QFont font("Tahoma");
        font.setPixelSize(std::string_view(d.text).size() > 2 ? 9 : 10);
        font.setBold(std::string_view(d.text).size() <= 2);
        p.setFont(font);
        p.drawText(QRect(m.left + 1, 1, m.right - m.left - 1, 17), Qt::AlignCenter, QString::fromLatin1(d.text));
    }
    return image;
}

}  // namespace

const QImage& GlyphImage(Glyph glyph) {
    static const HandleArray<Glyph, QImage> images = [] {
        HandleArray<Glyph, QImage> all;
        for (const GlyphDrawing& d : kDrawings) all[d.glyph] = Draw(d);
        return all;
    }();
    return images[glyph];
}

}  // namespace qelmo

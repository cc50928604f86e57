/*
 * Paints the wizard's template pictures with QPainter when asked. TemplatePictures walks kPictures
 * in order, lets DrawFolder or DrawPage paint the outline on a transparent pixmap, then sets the
 * row's mark in white over the coloured part. The order of the rows is the order of the result.
 * Nothing is kept between calls, so each call paints the whole set again.
 */
#include "qelmo/project/forms/templatepictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cstring>
#include <iterator>

#include "qelmo/project/newproject.h"

namespace qelmo {

namespace {

enum class Shape { Folder, Page };

struct Picture {
    Shape shape;
    QRgb colour;
    // Must not be null, since strlen takes its length; a picture without a mark has an empty
    // string.
    const char* mark;
};

// By position: 0-3 the shipped projects, 4-15 files, 16-17 spare.
constexpr Picture kPictures[] = {
    {Shape::Folder, 0x8a8f98, ""},     // 0 empty project
    {Shape::Folder, 0x2f6fd0, "QV"},   // 1 QV program
    {Shape::Folder, 0x2e9a48, "LD"},   // 2 ladder project
    {Shape::Folder, 0xe07b18, "HMI"},  // 3 project with screens
    {Shape::Page, 0x2f6fd0, "QV"},     // 4 QV source
    {Shape::Page, 0x6b7079, "TXT"},    // 5 text file
    {Shape::Page, 0x2e9a48, "LD"},     // 6 ladder diagram
    {Shape::Page, 0x2e9a48, "SBR"},    // 7 ladder subroutine
    {Shape::Page, 0xe07b18, "HMI"},    // 8 screen set
    {Shape::Page, 0x8a44c4, "HTM"},    // 9 web page
    {Shape::Page, 0x178a8a, "INC"},    // 10 include file
    {Shape::Page, 0x8b5a2b, "RC"},     // 11 resource script
    {Shape::Page, 0x2f6fd0, "SM"},     // 12 state machine
    {Shape::Page, 0x8a44c4, "DOC"},    // 13 documentation
    {Shape::Page, 0xc8322d, "MB"},     // 14 serial protocol
    {Shape::Page, 0x178a8a, "PID"},    // 15 regulation
    {Shape::Folder, 0x8b5a2b, "LIB"},  // 16 library
    {Shape::Page, 0x8a8f98, "?"},      // 17 other
};
static_assert(std::size(kPictures) == kTemplatePictureCount);

// The body is painted after the tab and covers its lower three pixels, from 8.5 to 11.5, so the
// two look joined. The coordinates end in .5 so that the one-pixel outline falls on whole pixels.
void DrawFolder(QPainter& p, const QColor& c) {
    QPainterPath tab;
    tab.addRoundedRect(QRectF(2.5, 5.5, 12, 6), 1.5, 1.5);
    p.setPen(c.darker(140));
    p.setBrush(c.darker(115));
    p.drawPath(tab);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2.5, 8.5, 27, 19), 2, 2);
}

void DrawPage(QPainter& p, const QColor& c) {
    QPainterPath page;
    page.moveTo(6.5, 2.5);
    page.lineTo(20.5, 2.5);
    page.lineTo(26.5, 8.5);
    page.lineTo(26.5, 29.5);
    page.lineTo(6.5, 29.5);
    page.closeSubpath();
    p.setPen(c.darker(130));
    p.setBrush(Qt::white);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(20.5, 2.5);
    corner.lineTo(20.5, 8.5);
    corner.lineTo(26.5, 8.5);
    p.setBrush(c.lighter(170));
    p.drawPath(corner);
    // The lines of text, and the band the mark stands on.
    p.setPen(QColor(0xc8, 0xcc, 0xd4));
    for (int y = 11; y <= 14; y += 3) p.drawLine(9, y, 19, y);
    // Without a pen the band gets no outline. Its rectangle equals the page's markArea in
    // TemplatePictures; change both together, or the white mark leaves its coloured ground.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(3, 17, 22, 10));
}

}  // namespace

std::vector<QPixmap> TemplatePictures() {
    std::vector<QPixmap> pictures;
    for (const Picture& picture : kPictures) {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour(picture.colour);
        QRect markArea;
        if (picture.shape == Shape::Folder) {
            DrawFolder(p, colour);
            markArea = QRect(3, 11, 26, 16);
        } else {
            DrawPage(p, colour);
            markArea = QRect(3, 17, 22, 10);
        }
        QFont f = p.font();
        f.setBold(true);
        // A three-letter mark such as HMI takes 8 pixels instead of 9, to fit the 22-pixel band of
        // a page.
        f.setPixelSize(std::strlen(picture.mark) > 2 ? 8 : 9);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(markArea, Qt::AlignCenter, QString::fromLatin1(picture.mark));
        pictures.push_back(pm);
    }
    return pictures;
}

}  // namespace qelmo

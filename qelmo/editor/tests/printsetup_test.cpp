// The print job's settings and page layout without a display: margins in
// four unit systems, the header and footer boxes, the macros, the preview's
// zoom steps, and the pages a text is laid out on.
#include <gtest/gtest.h>

#include <cmath>

#include "qelmo/editor/printlayout.h"
#include "qelmo/editor/printsetup.h"
#include "qelmo/editor/tests/printitems.h"

namespace qelmo {
namespace {

TEST(PrintMargins, UnitsConvertTheMillimetresKept) {
    struct Row {
        UnitSystem units;
        double leftShown;  // the 25 mm left margin in these units
        const char* name;
    };
    const Row rows[] = {
        {UnitSystem::Millimeters, 25, "mm"},
        {UnitSystem::Centimeters, 2.5, "cm"},
        {UnitSystem::Inches, 25 / 25.4, "Inches"},
        {UnitSystem::ThousandthsOfInches, 25 / 0.0254, "Thousandths Of Inches"},
    };
    for (const Row& r : rows) {
        PrintMargins m;
        m.Units = r.units;
        EXPECT_NEAR(m.Get(MarginField::Left), r.leftShown, 1e-9) << r.name;
        EXPECT_STREQ(UnitSystemName(r.units), r.name);
        m.Set(MarginField::Top, r.leftShown);  // set in the unit, kept in mm
        EXPECT_NEAR(m.InMm(MarginField::Top), 25, 1e-9) << r.name;
        // What the dialog writes reads back as the same margin.
        EXPECT_EQ(FormatMargin(ParseMargin(FormatMargin(m.Get(MarginField::Left), '.'), '.').value(), '.'),
                  FormatMargin(m.Get(MarginField::Left), '.'))
            << r.name;
    }
    // The defaults, in the order the page set-up copies them.
    const double mm[] = {25, 15, 25, 25, 0, 15, 15, 2, 2, 0.5};
    PrintMargins m;
    for (int i = 0; i < kMarginFieldCount; ++i) EXPECT_EQ(m.Mm[size_t(i)], mm[i]) << MarginFields()[size_t(i)].label;
}

TEST(PrintMargins, NumbersAsWrittenAndRead) {
    const std::pair<double, const char*> written[] = {
        {25, "25"}, {2.5, "2.5"}, {0.5, "0.5"}, {25 / 25.4, "0.9842519685"}, {25 / 25.4 * 25.4, "25"}, {-0.0, "0"},
    };
    for (auto [value, text] : written) EXPECT_EQ(FormatMargin(value, '.'), text) << value;
    EXPECT_EQ(FormatMargin(2.5, ','), "2,5");

    struct Read {
        const char* text;
        char point;
        std::optional<double> value;
    };
    const Read reads[] = {
        {"25", '.', 25},   {" 2.5 ", '.', 2.5}, {"2,5", ',', 2.5},      {"+3", '.', 3},       {"1e1", '.', 10},
        {"", '.', {}},     {"abc", '.', {}},    {"2.5", ',', {}},       {"2,5", '.', {}},     {"-1", '.', {}},
        {"1.2.3", '.', {}}, {"inf", '.', {}},   {"nan", '.', {}},       {"1e999", '.', {}},   {"e", '.', {}},
    };
    for (const Read& r : reads) EXPECT_EQ(ParseMargin(r.text, r.point), r.value) << r.text;
}

using testing_support::PrintItem;

TEST(HeaderFooter, ItemsToBoxesAndBack) {
    // A left item on line 1 and a centred one on line 2: the second is the
    // first line of its box, so both come back on line 1.
    HeaderFooter hf;
    hf.Items = {PrintItem("centre", HFAlign::Center, 2), PrintItem("left", HFAlign::Left, 1, true)};
    HeaderFooterBoxes boxes = BoxesOfItems(hf);
    EXPECT_EQ(boxes[0], (std::vector<BoxLine>{{"left", hf.Items[1].Font}}));
    EXPECT_EQ(boxes[1], (std::vector<BoxLine>{{"centre", hf.Items[0].Font}}));
    EXPECT_TRUE(boxes[2].empty());
    EXPECT_EQ(ItemsOfBoxes(boxes), (std::vector<HeaderFooterItem>{PrintItem("left", HFAlign::Left, 1, true),
                                                                   PrintItem("centre", HFAlign::Center, 1)}));

    // Lines of a box number from 1 in box order; the right box comes last.
    boxes = {};
    boxes[2] = {{"r1", {}}, {"r2", {}}};
    boxes[0] = {{"l1", {}}};
    EXPECT_EQ(ItemsOfBoxes(boxes), (std::vector<HeaderFooterItem>{PrintItem("l1", HFAlign::Left, 1),
                                                                   PrintItem("r1", HFAlign::Right, 1),
                                                                   PrintItem("r2", HFAlign::Right, 2)}));
    EXPECT_TRUE(ItemsOfBoxes({}).empty());

    // The printed lines group the items by number, in number order.
    hf.Items = {PrintItem("b", HFAlign::Right, 3), PrintItem("a", HFAlign::Left, 1), PrintItem("c", HFAlign::Center, 3)};
    const auto lines = hf.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 1u);
    EXPECT_EQ(lines[1][0]->Text, "b");
    EXPECT_EQ(lines[1][1]->Text, "c");
}

TEST(HeaderFooter, MacrosExpand) {
    MacroValues v;
    v.PageNum = 2;
    v.PageCount = 3;
    v.Time = "10:15";
    v.Date = "1/2/24";
    v.Title = "C:\\P\\Main.qv";
    const std::pair<const char*, const char*> rows[] = {
        {"Page $PAGENUM$ of $PAGECOUNT$", "Page 2 of 3"},
        {"$TITLE$ - $DATE$ $TIME$", "C:\\P\\Main.qv - 1/2/24 10:15"},
        {"$pagenum$/$PageCount$", "2/3"},
        {"$$PAGENUM$$", "$2$"},
        {"$PAGE$ $TITLE", "$PAGE$ $TITLE"},
        {"$TITLE$$TITLE$", "C:\\P\\Main.qvC:\\P\\Main.qv"},
        {"", ""},
    };
    for (auto [text, expanded] : rows) EXPECT_EQ(ExpandMacros(text, v), expanded) << text;
}

TEST(PrintPreview, ZoomSteps) {
    struct Row {
        ZoomClick button;
        bool wholePage;
        int percent;
        int after;
    };
    const Row rows[] = {
        {ZoomClick::Left, true, 43, 100},   {ZoomClick::Left, false, 100, 200}, {ZoomClick::Left, false, 300, 400},
        {ZoomClick::Left, false, 400, 400}, {ZoomClick::Right, false, 30, 25},  {ZoomClick::Right, false, 200, 100},
        {ZoomClick::Middle, false, 75, 37}, {ZoomClick::Right, true, 43, 25},   {ZoomClick::Middle, false, 25, 25},
    };
    for (const Row& r : rows) EXPECT_EQ(ZoomAfterClick(r.button, r.wholePage, r.percent), r.after) << r.percent;
    EXPECT_EQ(kZoomChoices[0].tag, kZoomWholePage);
    EXPECT_EQ(kZoomChoices[1].tag, kZoomPageWidth);
    EXPECT_STREQ(kZoomChoices[3].caption, "50%");
    EXPECT_EQ(kZoomChoices[3].tag, 50);
}

// Every character 10 dots wide (a bold one 12), rows 100 dots high, a
// header or footer line 50.
class FixedMeasure : public PrintMeasure {
public:
    double CharWidth(unsigned char, int style) const override { return style == 1 ? 12 : 10; }
    double LineHeight() const override { return 100; }
    double FontHeight(const PrintFont&) const override { return 50; }
};

// A paper of 25.4 mm margins left and right and 1000 dots of text width, and
// room for `rows` rows between the top and bottom margins.
struct Paper {
    PrintSettings settings;
    double width, height;
    explicit Paper(int rows) {
        settings.Header.Items.clear();
        settings.Footer.Items.clear();
        for (MarginField f : {MarginField::Left, MarginField::Right, MarginField::Top, MarginField::Bottom})
            settings.Margins.Set(f, 25.4);
        width = 2 * 1200 + 1000;
        height = 2 * 1200 + rows * 100 + 50;
    }
};

std::vector<StyledLine> Lines(std::initializer_list<const char*> texts) {
    std::vector<StyledLine> lines;
    for (const char* t : texts) lines.push_back({{t, 0}});
    return lines;
}

std::vector<std::string> RowTexts(const PageLayout& layout) {
    std::vector<std::string> rows;
    for (const PrintPage& p : layout.Pages)
        for (const PrintRow& r : p.Rows) {
            std::string text = std::to_string(p.Number) + ":" + std::to_string(r.Line) + (r.First ? " " : "+");
            for (const StyledRun& run : r.Runs) text += run.Text;
            rows.push_back(text);
        }
    return rows;
}

TEST(PrintLayout, RowsFillPagesAndLongLinesWrap) {
    const FixedMeasure measure;
    Paper paper(2);  // two rows a page, 100 characters a row
    const std::string longLine = std::string(95, 'a') + " " + std::string(10, 'b');  // breaks after the blank
    const std::string unbroken(150, 'c');                                             // breaks at the width
    const auto layout = LayOutPages(Lines({"one", longLine.c_str(), unbroken.c_str(), ""}), paper.settings, measure,
                                    paper.width, paper.height);
    EXPECT_EQ(RowTexts(layout), (std::vector<std::string>{"1:1 one", "1:2 " + longLine.substr(0, 96),
                                                          "2:2+" + std::string(10, 'b'), "2:3 " + std::string(100, 'c'),
                                                          "3:3+" + std::string(50, 'c'), "3:4 "}));
    ASSERT_EQ(layout.Pages.size(), 3u);
    EXPECT_EQ(layout.Pages[0].Text.Left, 1200);
    EXPECT_EQ(layout.Pages[0].Text.Width(), 1000);

    // Without wrapping a line keeps one row (cut when drawn).
    paper.settings.Options.Wrap = false;
    EXPECT_EQ(LayOutPages(Lines({unbroken.c_str()}), paper.settings, measure, paper.width, paper.height)
                  .Pages[0]
                  .Rows[0]
                  .Runs[0]
                  .Text.size(),
              150u);
    // An empty text still prints a page.
    EXPECT_EQ(LayOutPages({}, paper.settings, measure, paper.width, paper.height).Pages.size(), 1u);
}

TEST(PrintLayout, StylesTabsAndLineNumbers) {
    const FixedMeasure measure;
    Paper paper(10);
    paper.settings.TabWidth = 4;
    // Bold characters are wider: 83 of them fill 996 dots, the 84th wraps.
    const std::vector<StyledLine> lines = {{{"ab\tc", 0}, {"\td", 1}}, {{std::string(84, 'x'), 1}}};
    auto layout = LayOutPages(lines, paper.settings, measure, paper.width, paper.height);
    const std::vector<PrintRow>& rows = layout.Pages[0].Rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Runs, (StyledLine{{"ab  c", 0}, {"   d", 1}}));
    EXPECT_EQ(rows[1].Runs[0].Text.size(), 83u);

    // Line numbers: two digits and a blank, beside the text or in the margin.
    std::vector<StyledLine> twelve(12, StyledLine{{"x", 0}});
    paper.settings.Options.LineNumbers = true;
    layout = LayOutPages(twelve, paper.settings, measure, paper.width, paper.height);
    EXPECT_EQ(layout.NumbersWidth, 30);
    EXPECT_EQ(layout.Pages[0].NumbersLeft, 1200);
    EXPECT_EQ(layout.Pages[0].Text.Left, 1230);
    paper.settings.Options.LineNumbersInMargin = true;
    layout = LayOutPages(twelve, paper.settings, measure, paper.width, paper.height);
    EXPECT_EQ(layout.Pages[0].NumbersLeft, 1170);
    EXPECT_EQ(layout.Pages[0].Text.Left, 1200);
}

TEST(PrintLayout, HeaderFooterGutterAndMirroredMargins) {
    const FixedMeasure measure;
    Paper paper(10);
    PrintSettings& s = paper.settings;
    s.Header.Items = {PrintItem("$TITLE$", HFAlign::Left, 1), PrintItem("x", HFAlign::Left, 2), PrintItem("y", HFAlign::Right, 2)};
    s.Footer.Items = {PrintItem("$PAGENUM$", HFAlign::Right, 1)};
    s.Margins.Set(MarginField::Header, 25.4);
    s.Margins.Set(MarginField::Footer, 25.4);
    s.Margins.Set(MarginField::HFInternalMargin, 25.4 / 12);  // 100 dots
    s.Margins.Set(MarginField::Gutter, 25.4 / 12);
    s.Margins.Set(MarginField::LeftHFTextIndent, 25.4 / 24);
    s.Margins.MirrorMargins = true;
    const auto layout = LayOutPages(Lines({"a", "b", "c"}), s, measure, paper.width, paper.height);
    EXPECT_EQ(layout.HeaderLineHeights, (std::vector<double>{50, 50}));
    const PrintPage& odd = layout.Pages[0];
    // The header frame runs from its margin down over two lines and the
    // internal margin twice; the text starts below it.
    EXPECT_EQ(odd.Header.Top, 1200);
    EXPECT_EQ(odd.Header.Bottom, 1200 + 2 * 100 + 100);
    EXPECT_EQ(odd.Text.Top, 1500);
    EXPECT_EQ(odd.Footer.Bottom, paper.height - 1200);
    EXPECT_EQ(odd.Footer.Top, paper.height - 1200 - 250);
    EXPECT_EQ(odd.Text.Bottom, odd.Footer.Top);
    // The gutter widens the left margin of odd pages and the right one of even pages.
    EXPECT_EQ(odd.Text.Left, 1300);
    EXPECT_EQ(odd.HFText.Left, 1350);
    // The header and footer leave room for 5 rows a page.
    EXPECT_EQ(odd.Rows.size(), 3u);
    EXPECT_FALSE(odd.Even);

    const auto two = LayOutPages(std::vector<StyledLine>(6, StyledLine{{"z", 0}}), s, measure, paper.width, paper.height);
    ASSERT_EQ(two.Pages.size(), 2u);
    EXPECT_EQ(two.Pages[0].Rows.size(), 5u);
    EXPECT_TRUE(two.Pages[1].Even);
    EXPECT_EQ(two.Pages[1].Text.Left, 1200);
    EXPECT_EQ(two.Pages[1].Text.Right, paper.width - 1300);
}

TEST(PrintLayout, MarginsWiderThanThePaperStillPrintEveryCharacter) {
    const FixedMeasure measure;
    PrintSettings s;
    s.Margins.Set(MarginField::Left, 500);
    s.Margins.Set(MarginField::Top, 500);
    const auto layout = LayOutPages(Lines({"abc", "d"}), s, measure, 1000, 1000);
    EXPECT_EQ(RowTexts(layout), (std::vector<std::string>{"1:1 a", "2:1+b", "3:1+c", "4:2 d"}));
}

}  // namespace
}  // namespace qelmo

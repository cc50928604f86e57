// Large and small tool buttons.
#include "qelmo/shell/toolbarinfo.h"

#include <gtest/gtest.h>

using namespace qelmo;

namespace {

// Runs the tool bar's switch between large and small buttons on in-memory fakes, whose public
// fields let a test both read what was set and change it behind the switch's back. Buttons are
// registered first, since their captions and widths are recorded then for the way back.
struct FakeButton : ToolButtonLike {
    std::string caption;
    int width;
    FakeButton(std::string c, int w) : caption(std::move(c)), width(w) {}
    std::string Caption() const override { return caption; }
    void SetCaption(const std::string& c) override { caption = c; }
    int Width() const override { return width; }
    void SetWidth(int w) override { width = w; }
};

// The starting sizes equal those expected after returning to large buttons. In both states the bar
// is 4 higher than its buttons: 46 and 50, 32 and 36.
struct FakeBar : ToolBarLike {
    int buttonHeight = 46;
    int height = 50;
    int ButtonHeight() const override { return buttonHeight; }
    void SetButtonHeight(int h) override { buttonHeight = h; }
    void SetHeight(int h) override { height = h; }
};

TEST(ToolbarInfo, SmallAndBackRestoresCaptionsAndWidths) {
    FakeBar bar;
    FakeButton open("Open", 50), save("Save All", 61);
    VeskToolbarInfo info(&bar);
    EXPECT_EQ(info.AddButton(&open), 0);
    EXPECT_EQ(info.AddButton(&save), 1);

    info.HideCaptions();
    EXPECT_FALSE(info.BigIcons);
    EXPECT_EQ(open.caption, "");
    EXPECT_EQ(save.width, 32);
    EXPECT_EQ(bar.buttonHeight, 32);
    EXPECT_EQ(bar.height, 36);
    save.width = 40;  // changed while small: the large width stays the recorded one
    info.HideCaptions();  // already small: nothing
    EXPECT_EQ(save.width, 40);

    info.ShowCaptions();
    EXPECT_TRUE(info.BigIcons);
    EXPECT_EQ(open.caption, "Open");
    EXPECT_EQ(save.caption, "Save All");
    EXPECT_EQ(save.width, 61);
    EXPECT_EQ(bar.buttonHeight, 46);
    EXPECT_EQ(bar.height, 50);
    // A second restore would overwrite this marker with "Save All", so its survival shows that the
    // repeated call did nothing.
    save.caption = "changed";
    info.ShowCaptions();  // already large: nothing
    EXPECT_EQ(save.caption, "changed");
}

TEST(ToolbarInfo, ForgottenButtonsAreLeftAlone) {
    FakeButton gone("Gone", 50);
    // The switch must also work without a bar.
    VeskToolbarInfo info(nullptr);
    info.AddButton(&gone);
    info.ForgetButton(&gone);
    info.HideCaptions();
    EXPECT_EQ(gone.caption, "Gone");
    EXPECT_EQ(gone.width, 50);
}

}  // namespace

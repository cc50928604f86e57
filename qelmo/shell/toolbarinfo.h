// `VeskToolbarInfo`: the record of the large tool buttons, so that the tool
// bar can switch between large buttons with captions and small ones without.
// It works on the buttons through two small interfaces, so the rule is tested
// without widgets.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qelmo {

class ToolButtonLike {
public:
    virtual ~ToolButtonLike() = default;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual int Width() const = 0;
    virtual void SetWidth(int width) = 0;
};

class ToolBarLike {
public:
    virtual ~ToolBarLike() = default;
    virtual int ButtonHeight() const = 0;
    virtual void SetButtonHeight(int height) = 0;
    virtual void SetHeight(int height) = 0;
};

class VeskToolbarInfo {
public:
    static constexpr int kMaxButtons = 100;
    static constexpr int kDefaultWidth = 50;
    static constexpr int kSmallSize = 32;

    // Large mode; every recorded width 50; the bar's button height kept.
    explicit VeskToolbarInfo(ToolBarLike* toolBar);

    // Records a button with its current caption; the entry's index, or -1
    // when 100 buttons are recorded already.
    int AddButton(ToolButtonLike* button);
    // A button that goes away is no longer touched.
    void ForgetButton(ToolButtonLike* button);

    // Large mode: captions and recorded widths back, the bar's button height
    // and height + 4. Nothing when already large.
    void ShowCaptions();
    // Small mode: captions emptied, each width recorded and set to 32, the
    // bar's button height recorded and set to 32, the bar 36 high. Nothing
    // when already small.
    void HideCaptions();

    bool BigIcons = true;
    int ButtonHeight = 0;

private:
    struct Entry {
        std::string caption;
        ToolButtonLike* button;
    };
    std::vector<Entry> Captions;
    ToolBarLike* ToolBar;
    std::array<int, kMaxButtons> Widths;
};

}  // namespace qelmo

/*
 * Switches a tool bar between large captioned buttons and small bare ones. The bar starts large,
 * so the first switch that acts is HideCaptions, which saves the widths and height that
 * ShowCaptions later puts back. Both loops pair a button with its width by index.
 */
#include "qelmo/shell/toolbarinfo.h"

namespace qelmo {

VeskToolbarInfo::VeskToolbarInfo(ToolBarLike* toolBar) : ToolBar(toolBar) {
    Widths.fill(kDefaultWidth);
    ButtonHeight = toolBar ? toolBar->ButtonHeight() : 0;
}

int VeskToolbarInfo::AddButton(ToolButtonLike* button) {
    // The cap keeps each index inside the fixed-size Widths array.
    if (!button || static_cast<int>(Captions.size()) >= kMaxButtons) return -1;
    Captions.push_back({button->Caption(), button});
    return static_cast<int>(Captions.size()) - 1;
}

void VeskToolbarInfo::ForgetButton(ToolButtonLike* button) {
    for (Entry& e : Captions)
        if (e.button == button) e.button = nullptr;
}

void VeskToolbarInfo::ShowCaptions() {
    if (BigIcons) return;
    BigIcons = true;
    for (size_t i = 0; i < Captions.size(); ++i) {
        if (!Captions[i].button) continue;
        Captions[i].button->SetCaption(Captions[i].caption);
        Captions[i].button->SetWidth(Widths[i]);
    }
    if (ToolBar) {
        ToolBar->SetButtonHeight(ButtonHeight);
        ToolBar->SetHeight(ButtonHeight + 4);
    }
}

void VeskToolbarInfo::HideCaptions() {
    if (!BigIcons) return;
    BigIcons = false;
    for (size_t i = 0; i < Captions.size(); ++i) {
        if (!Captions[i].button) continue;
        Captions[i].button->SetCaption("");
        Widths[i] = Captions[i].button->Width();
        Captions[i].button->SetWidth(kSmallSize);
    }
    if (ToolBar) {
        // Read before the small size overwrites it.
        ButtonHeight = ToolBar->ButtonHeight();
        ToolBar->SetButtonHeight(kSmallSize);
        ToolBar->SetHeight(kSmallSize + 4);
    }
}

}  // namespace qelmo

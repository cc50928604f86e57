// The two lists of the eight projects and files used last (newest first),
// what their menu items show, and `ShortenPath`, the display form of long
// paths in the recent menus and the child windows' captions.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "qelmo/shell/idesettings.h"

namespace qelmo {

using RecentList = std::array<std::string, kRecentCount>;

// A path longer than `limit` characters is cut at
// the last separator at or before position `limit` and continued with
// "\..." (or "/..." for a path written with '/') and the part from its last
// separator on. Separators at position 0 do not count. A path that cannot be
// cut that way comes back unchanged; the result may still be longer than
// the limit.
std::string ShortenPath(std::string_view path, int limit);

// Puts `path` at the top of the list. A path equal to entry 1 (without
// regard to case) changes nothing and gives false. Otherwise an equal entry
// among 2 to 7, or else entry 8, leaves the list; the entries before it move
// down one place.
bool AddRecent(RecentList& list, const std::string& path);

// One menu item as the recent menus show it.
struct RecentItem {
    std::string caption;
    std::string hint;
    bool visible = false;
    bool enabled = true;
};

// The eight items of one list in the File submenu and in the pop-up group.
struct RecentMenu {
    std::array<RecentItem, kRecentCount> file;
    std::array<RecentItem, kRecentCount> popup;
};

// The items as designed: item 1 "(Empty)" (File submenu) or "(None)"
// (pop-up), disabled; items 2 to 8 hidden.
RecentMenu DesignedRecentMenu();
// The items after a path was added (`TMainForm::AddRecentProject`): "(Empty)"
// in both item 1s when the list is empty; else every used entry shows its
// shortened path and every free one is hidden with an empty caption.
void FillRecentMenuAfterAdd(RecentMenu& menu, const RecentList& list);
// The items at start-up (`RefreshRecentProjectsMenu`): nothing changes when
// entry 1 is empty; else item 1 is enabled and every used entry shown.
void FillRecentMenuAtStart(RecentMenu& menu, const RecentList& list);
// `RefreshRecentHints`: File item 1 shows entry 1 as hint while enabled;
// items 2 to 8 their entries; each pop-up item the hint of its File item.
void SetRecentHints(RecentMenu& menu, const RecentList& list);

}  // namespace qelmo

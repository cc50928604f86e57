/*
 * Keeps a newest-first list of paths and turns it into the captions, hints and flags of paired
 * menu items. `AddRecent` changes only the list; the two fill functions then write captions,
 * visibility and the enabled flag from it. `SetRecentHints` reads that enabled flag, so it belongs
 * after a fill.
 */
#include "qelmo/shell/recentfiles.h"

#include "platform/path.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

std::string ShortenPath(std::string_view path, int limit) {
    // A negative limit is tested first, because the cast would turn it into a huge size; it gives
    // the whole path.
    if (limit < 0 || path.size() <= static_cast<size_t>(limit)) return std::string(path);
    // k: the last separator; j: the last separator at or before `limit`;
    // both looked for from position 1 on.
    size_t k = std::string_view::npos, j = std::string_view::npos;
    for (size_t i = 1; i < path.size(); ++i) {
        if (!platform::path::isSeparator(path[i])) continue;
        k = i;
        if (i <= static_cast<size_t>(limit)) j = i;
    }
    // With limit 12, "/data/old/plant/main.qv" has counted separators at 5, 9 and 15, so j is 9, k
    // is 15 and the result is "/data/old/.../main.qv".
    if (j == std::string_view::npos || k == std::string_view::npos || j >= k) return std::string(path);
    std::string out(path.substr(0, j));
    out += path[j];
    out += "...";
    out += path.substr(k);
    return out;
}

bool AddRecent(RecentList& list, const std::string& path) {
    if (EqualNoCase(list[0], path)) return false;
    int drop = kRecentCount - 1;
    for (int i = 1; i < kRecentCount - 1; ++i) {
        if (EqualNoCase(list[i], path)) {
            drop = i;
            break;
        }
    }
    // Working from the bottom up copies each entry before it is overwritten: with `drop` 3,
    // entries 2, 1 and 0 move to 3, 2 and 1.
    for (int i = drop; i > 0; --i) list[i] = list[i - 1];
    list[0] = path;
    return true;
}

RecentMenu DesignedRecentMenu() {
    RecentMenu m;
    m.file[0] = {"(Empty)", "", true, false};
    m.popup[0] = {"(None)", "", true, false};
    return m;
}

void FillRecentMenuAfterAdd(RecentMenu& m, const RecentList& list) {
    bool empty = true;
    for (const std::string& e : list) empty = empty && e.empty();
    if (empty) {
        m.file[0] = {"(Empty)", m.file[0].hint, true, false};
        m.popup[0] = {"(Empty)", m.popup[0].hint, true, false};
        for (int n = 1; n < kRecentCount; ++n) m.file[n].visible = m.popup[n].visible = false;
        return;
    }
    m.file[0].enabled = m.popup[0].enabled = true;
    for (int n = 0; n < kRecentCount; ++n) {
        for (RecentItem* item : {&m.file[n], &m.popup[n]}) {
            item->caption = list[n].empty() ? std::string() : ShortenPath(list[n], 50);
            item->visible = !list[n].empty();
        }
    }
}

void FillRecentMenuAtStart(RecentMenu& m, const RecentList& list) {
    if (list[0].empty()) return;
    m.file[0].enabled = m.popup[0].enabled = true;
    for (int n = 0; n < kRecentCount; ++n) {
        m.file[n].caption = m.popup[n].caption = ShortenPath(list[n], 50);
        if (!list[n].empty()) m.file[n].visible = m.popup[n].visible = true;
    }
}

void SetRecentHints(RecentMenu& m, const RecentList& list) {
    m.file[0].hint = m.file[0].enabled ? list[0] : std::string();
    for (int n = 1; n < kRecentCount; ++n) m.file[n].hint = list[n];
    for (int n = 0; n < kRecentCount; ++n) m.popup[n].hint = m.file[n].hint;
}

}  // namespace qelmo

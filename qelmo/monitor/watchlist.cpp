/*
 * Holds the state behind a dialog for choosing what to monitor: lists of tickable items, the "all"
 * boxes that drive them, and a list of memory regions that can be edited, loaded and saved. Each
 * setter stores its flag and then runs that box's handler, and handlers call other setters, so one
 * click can spread through several boxes. The memory items are the working copy of the regions,
 * and changes to them are carried back to the caller's vector. That vector must outlive the
 * object.
 */
#include "qelmo/monitor/watchlist.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/monitor/monitortexts.h"

namespace qelmo {

namespace {

// Strips spaces and tabs only; any other character, a carriage return for instance, stays. Text
// made of nothing else gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A decimal number of at most nine digits; false for anything else.
bool parseDecimal(const std::string& text, long& value) {
    std::string t = trim(text);
    // The length is checked before any arithmetic: 999999999 still fits a 32-bit long, so the loop
    // below cannot overflow.
    if (t.empty() || t.size() > 9) return false;
    value = 0;
    for (char c : t) {
        // Signs are refused too, so a parsed value is never negative and callers need to test
        // upper bounds only.
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The casts are needed because std::tolower is undefined for negative char values, which bytes
// above 127 can be.
bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

constexpr int kTemperatureLimit = 16;
constexpr int kHighestTemperature = 64;

}  // namespace

// The checks run in a fixed order and the first that fails picks the error text. The region is
// written only after all of them pass, so on failure it keeps its old contents.
bool ParseMemoryRegion(const std::string& line, MemoryRegion& region, std::string& error) {
    size_t d1 = line.find('-');
    // A missing first dash is passed on as npos; searching from npos + 1 would wrap round to the
    // start of the line.
    size_t d2 = d1 == std::string::npos ? d1 : line.find('-', d1 + 1);
    if (d2 == std::string::npos) {
        error = kTextRegionNotNumbers;
        return false;
    }
    size_t d3 = line.find('-', d2 + 1);
    // The third dash is optional, and without it the rest of the line is the last address. In "2-
    // 100- 102- TEMP" the dashes stand at 1, 6 and 11, so this takes four characters, " 102", and
    // parseDecimal drops the blank.
    std::string lastText = line.substr(d2 + 1, d3 == std::string::npos ? std::string::npos : d3 - d2 - 1);
    long x, first, last;
    if (!parseDecimal(line.substr(0, d1), x) || !parseDecimal(line.substr(d1 + 1, d2 - d1 - 1), first) ||
        !parseDecimal(lastText, last)) {
        error = kTextRegionNotNumbers;
        return false;
    }
    if (first > 65535 || last > 65535) {
        error = kTextRegionAddressRange;
        return false;
    }
    if (x > 255) {
        error = kTextRegionXAddrRange;
        return false;
    }
    // Equal addresses pass, so "9- 9- 9- OLD" names a single address. Testing this first also
    // keeps the difference below from being negative.
    if (last < first) {
        error = kTextRegionLastBelowFirst;
        return false;
    }
    if (last - first > kMaxRegionBytes) {
        error = kTextRegionTooLong;
        return false;
    }
    region.xAddr = static_cast<int>(x);
    region.first = static_cast<int>(first);
    region.last = static_cast<int>(last);
    region.name.clear();
    if (d3 != std::string::npos) {
        region.name = line.substr(d3 + 1);
        // Removes just the one space that MemoryRegionText puts after the dash; further leading
        // spaces are part of the name.
        if (!region.name.empty() && region.name[0] == ' ') region.name.erase(0, 1);
    }
    return true;
}

// Builds the line that ParseMemoryRegion reads, without checking any range itself.
std::string MemoryRegionText(int xAddr, int first, int last, const std::string& name) {
    return std::to_string(xAddr) + "- " + std::to_string(first) + "- " + std::to_string(last) + "- " + name;
}

std::string DefineItemText(int number, const std::string& name, bool threeDigits) {
    std::string n = std::to_string(number);
    // Pads 7 to "007" and leaves 123 alone. The size test also protects the unsigned subtraction
    // from wrapping for numbers of four or more digits.
    if (threeDigits && n.size() < 3) n.insert(0, 3 - n.size(), '0');
    return n + "- " + name;
}

// A register counts as used when a cell of type 3 or 4 in one of the diagrams carries its name.
// The files are read from disk on each call, so the result reflects their saved state.
std::vector<std::string> ProtocolRegistersInUse(const std::vector<std::string>& registerNames,
                                                const std::vector<std::string>& ladderFiles,
                                                const std::string& currentFolder) {
    // Each diagram is read once; one that cannot be read (never saved) has no cells.
    std::vector<std::vector<std::string>> diagrams;
    for (const auto& file : ladderFiles) {
        std::string path = platform::path::isAbsolute(file)
                               ? platform::path::toNative(file)
                               : platform::path::join(currentFolder, platform::path::toNative(file));
        std::vector<std::string> lines;
        std::string error;
        if (platform::text::readLines(path, lines, error)) diagrams.push_back(std::move(lines));
    }
    std::vector<std::string> items;
    for (size_t i = 0; i < registerNames.size(); ++i) {
        const std::string& name = registerNames[i];
        if (name.empty()) continue;
        std::string id = "Id=" + name;
        bool used = false;
        for (const auto& lines : diagrams) {
            // Starts at 3 because the Type line is looked up three lines above the Id line. With
            // "[L0R0C1F1_1]", "Type=4", "Down=0", "Up=0", "Id=LEVEL" the match is at index 4 and
            // the type at index 1.
            for (size_t l = 3; l < lines.size() && !used; ++l) {
                if (lines[l] == id && (lines[l - 3] == "Type=3" || lines[l - 3] == "Type=4")) used = true;
            }
            if (used) break;
        }
        if (used) items.push_back(DefineItemText(static_cast<int>(i) + 1, name, true));
    }
    std::stable_sort(items.begin(), items.end(), lessNoCase);
    return items;
}

// Items are ticked here directly: the flags already hold their starting values, and a setter
// called with an unchanged value does nothing.
WatchList::WatchList(std::vector<std::string>& memoryRegions, WatchListSources sources)
    : regions_(memoryRegions), src_(std::move(sources)), legenda_(kTextLegendaStart) {
    auto fill = [](std::vector<WatchItem>& list, const std::vector<std::string>& names, bool threeDigits,
                   int highest) {
        for (size_t i = 0; i < names.size(); ++i) {
            int number = static_cast<int>(i) + 1;
            // A highest of 0 means no limit. Numbers only rise, so the loop can stop at the first
            // one beyond it.
            if (highest > 0 && number > highest) break;
            // An unnamed slot is skipped but has already used its number, so the numbers shown are
            // positions in the project.
            if (!names[i].empty()) list.push_back({DefineItemText(number, names[i], threeDigits), false});
        }
    };
    fill(sdi, src_.digitalInputs, false, 0);
    fill(sdc, src_.digitalOutputs, false, 0);
    fill(tp, src_.analogInputs, false, kHighestTemperature);
    for (const auto& r : regions_) memory.push_back({r, false});
    fillProtocolRegisters();
    if (digAll_) {
        for (auto& i : sdi) i.checked = true;
        for (auto& i : sdc) i.checked = true;
    }
}

void WatchList::fillProtocolRegisters() {
    // Without this a second fill would list the registers twice.
    protreg.clear();
    if (showAllPr_) {
        for (size_t i = 0; i < src_.protocolRegisters.size(); ++i) {
            if (!src_.protocolRegisters[i].empty())
                protreg.push_back({DefineItemText(static_cast<int>(i) + 1, src_.protocolRegisters[i], true), false});
        }
        return;
    }
    for (auto& item : ProtocolRegistersInUse(src_.protocolRegisters, src_.ladderFiles, src_.currentFolder))
        protreg.push_back({std::move(item), false});
}

void WatchList::setCheckAll(bool on) {
    // This test ends the mutual calls between boxes. Check All going off turns the digital box
    // off, whose handler calls back here with false; the flag was stored before the handler ran,
    // so that call returns at once. Storing the flag after the handler would make the two call
    // each other without end.
    if (checkAll_ == on) return;
    checkAll_ = on;
    CheckAllClick();
}
void WatchList::setDigAll(bool on) {
    if (digAll_ == on) return;
    digAll_ = on;
    digCheckBoxClick();
}
void WatchList::setPrAll(bool on) {
    if (prAll_ == on) return;
    prAll_ = on;
    prAllCheckBoxClick();
}
void WatchList::setShowAllPr(bool on) {
    if (showAllPr_ == on) return;
    showAllPr_ = on;
    showAllPrCheckBoxClick();
}
void WatchList::setMemoryAll(bool on) {
    if (memoryAll_ == on) return;
    memoryAll_ = on;
    MemoryCheckBoxClick();
}

void WatchList::CheckAllClick() {
    if (!checkAll_) {
        setDigAll(false);
        setPrAll(false);
        // The setters above do nothing for a box that is already off, so items ticked by hand
        // would remain without this loop.
        for (auto* list : {&sdi, &sdc, &tp, &protreg})
            for (auto& i : *list) i.checked = false;
    } else {
        setDigAll(true);
        setPrAll(true);
        for (auto* list : {&sdi, &sdc, &protreg})
            for (auto& i : *list) i.checked = true;
        // Temperature inputs from the first on, so that at most 16 are ticked:
        // those already ticked from the sixteenth on count against the limit.
        int k = 0;
        for (size_t i = kTemperatureLimit - 1; i < tp.size(); ++i) k += tp[i].checked;
        for (int i = 0; i < kTemperatureLimit - k && i < static_cast<int>(tp.size()); ++i) tp[static_cast<size_t>(i)].checked = true;
    }
    // Keep OK and the legend in step with the temperature count.
    CheckTPMouseUp();
}

void WatchList::digCheckBoxClick() {
    if (digAll_) {
        for (auto& i : sdi) i.checked = true;
        for (auto& i : sdc) i.checked = true;
    } else {
        // Check All cannot stay on once a part of it is off. If it was on, this clears the
        // registers and temperatures too; if it was off, only the digital lists are affected.
        setCheckAll(false);
        for (auto& i : sdi) i.checked = false;
        for (auto& i : sdc) i.checked = false;
    }
}

void WatchList::prAllCheckBoxClick() {
    if (prAll_) {
        for (auto& i : protreg) i.checked = true;
    } else {
        setCheckAll(false);
        for (auto& i : protreg) i.checked = false;
    }
}

void WatchList::showAllPrCheckBoxClick() {
    // The order matters: the old items go first, then the box goes off, possibly taking Check All
    // with it, and the refill comes last. New items start clear, so the box must not be left on.
    protreg.clear();
    setPrAll(false);
    fillProtocolRegisters();
}

void WatchList::MemoryCheckBoxClick() {
    if (memory.empty()) {
        // Re-enters this handler once with the flag off; the second call here finds nothing to
        // change and the recursion stops.
        setMemoryAll(false);
        return;
    }
    for (auto& i : memory) i.checked = memoryAll_;
}

// Ticks are plain fields, so whoever changes them on the temperature list must call this
// afterwards to bring OK and the legend up to date.
void WatchList::CheckTPMouseUp() {
    int n = 0;
    for (const auto& i : tp) n += i.checked;
    if (n <= kTemperatureLimit) {
        legenda_ = kTextLegenda;
        legendaAlert_ = false;
        okEnabled_ = true;
    } else {
        legenda_ = std::string(kTextTooMuch) + kTextTemperatureInputs + kTextSixteenLimit;
        legendaAlert_ = true;
        okEnabled_ = false;
    }
}

// Reports the first missing field, then leaves the number and range checks to ParseMemoryRegion,
// whose error text becomes the message. On success the message is not touched.
bool WatchList::addRegion(const std::string& name, const std::string& first, const std::string& last,
                          const std::string& xAddr, std::string& message) {
    if (name.empty()) {
        message = kTextWriteRegionName;
        return false;
    }
    if (trim(first).empty()) {
        message = kTextWhatFirst;
        return false;
    }
    if (trim(last).empty()) {
        message = kTextWhatLast;
        return false;
    }
    if (trim(xAddr).empty()) {
        message = kTextWhatXAddr;
        return false;
    }
    // The numbers are kept as typed apart from outer blanks, so "007" stays "007" in the list and
    // in a saved file. The name is not trimmed.
    std::string text = trim(xAddr) + "- " + trim(first) + "- " + trim(last) + "- " + name;
    MemoryRegion region;
    if (!ParseMemoryRegion(text, region, message)) return false;
    regions_.push_back(text);
    memory.push_back({text, false});
    // The new item is clear, so the "all" box can't stay on. If it was on, its handler clears the
    // other regions' ticks as well.
    setMemoryAll(false);
    return true;
}

void WatchList::removeTicked() {
    // Walks from the end so that an erase moves only items already visited. The test comes before
    // the decrement, which lets the unsigned index stop at 0 and makes an empty list a plain
    // no-op.
    for (size_t i = memory.size(); i-- > 0;) {
        if (memory[i].checked) memory.erase(memory.begin() + static_cast<long>(i));
    }
    syncRegions();
    setMemoryAll(false);
}

// Copies one way only, from the items to the caller's vector. It must run after the items change,
// or the caller would keep the old regions.
void WatchList::syncRegions() {
    regions_.clear();
    for (const auto& i : memory) regions_.push_back(i.text);
}

bool WatchList::loadMemoryList(const std::string& path, std::string& message) {
    std::vector<std::string> lines;
    std::string error;
    // Returns before anything is cleared, so a failed read leaves both lists intact.
    if (!platform::text::readLines(path, lines, error)) {
        message = error;
        return false;
    }
    // Every line is an item, whatever it holds, so that a save gives the file
    // back as it was; one that names no region the monitor can poll is
    // reported, and polling passes it over.
    memory.clear();
    std::string unusable;
    for (size_t i = 0; i < lines.size(); ++i) {
        memory.push_back({lines[i], false});
        MemoryRegion region;
        if (!ParseMemoryRegion(lines[i], region, error))
            unusable += "\n" + std::to_string(i + 1) + ": " + lines[i] + " (" + error + ")";
    }
    syncRegions();
    // A true result with a message means the file was loaded but some lines cannot be polled.
    // Assigning an empty string otherwise wipes whatever an earlier call left there.
    message = unusable.empty() ? std::string() : kTextRegionsNotPolled + unusable;
    return true;
}

// Writes the item texts only; ticks are not kept, and items come back clear after a load.
bool WatchList::saveMemoryList(const std::string& path, std::string& error) const {
    std::vector<std::string> lines;
    for (const auto& i : memory) lines.push_back(i.text);
    return platform::text::writeLinesCrLf(path, lines, error);
}

std::string WatchList::fileDialogFolder() const {
    // The first ladder file takes precedence over the code file, the same choice proposedFileName
    // makes, so folder and name belong together.
    const std::string& file = !src_.ladderFiles.empty() ? src_.ladderFiles.front() : src_.firstCodeFile;
    if (file.empty()) return src_.currentFolder;
    std::string path = platform::path::isAbsolute(file) ? file : platform::path::join(src_.currentFolder, file);
    return platform::path::directory(platform::path::toNative(path));
}

std::string WatchList::proposedFileName() const {
    if (!src_.ladderFiles.empty()) return src_.projectBaseName;
    return platform::path::baseName(src_.firstCodeFile);
}

}  // namespace qelmo

// The watch list: what the monitor polls, chosen from the project's define
// tables (digital inputs and outputs, temperature inputs, protocol registers)
// and from memory regions that the user describes and keeps in memory list
// files (".mem", one region per line). This is the model behind the "Watch
// List" dialog; the dialog only shows it and forwards the user's clicks.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

struct WatchItem {
    std::string text;
    bool checked = false;
};

// One memory region line: xAddr, first and last address and name, written
// "xAddr- first- last- name". The request reads the bytes first to last - 1
// of memory xAddr.
struct MemoryRegion {
    int xAddr = 0;
    int first = 0;
    int last = 0;
    std::string name;
};

// The most bytes one region may hold: the reply to its request must fit the
// port's 256-byte receive buffer (11 + 2 × 122 characters).
constexpr int kMaxRegionBytes = 122;

// Reads a region line; false with the message to show when its numbers do not
// parse, an address is above 65535, xAddr is above 255, the last address is
// below the first or the region holds more than kMaxRegionBytes bytes.
bool ParseMemoryRegion(const std::string& line, MemoryRegion& region, std::string& error);
// The line of a region: "2- 100- 102- TEMP".
std::string MemoryRegionText(int xAddr, int first, int last, const std::string& name);

// "7- NAME"; protocol registers get three digits ("007- NAME").
std::string DefineItemText(int number, const std::string& name, bool threeDigits);

// Registers (by name) used by contacts or coils of the given ladder diagram
// files: a line "Id=" + name whose line three above is "Type=3" or "Type=4".
// Names are the protocol register names by entry number - 1 (empty: free);
// the result is their items, padded to three digits and sorted.
std::vector<std::string> ProtocolRegistersInUse(const std::vector<std::string>& registerNames,
                                                const std::vector<std::string>& ladderFiles,
                                                const std::string& currentFolder);

// What the dialog is filled from.
struct WatchListSources {
    // Names by entry number - 1; an empty name is a free or unnamed entry.
    std::vector<std::string> digitalInputs;
    std::vector<std::string> digitalOutputs;
    std::vector<std::string> analogInputs;
    std::vector<std::string> protocolRegisters;
    // Open ladder diagrams (their files are read for the registers in use),
    // the main window's current folder, the first Code tab's file and the
    // project's base name (for the memory list file dialogs).
    std::vector<std::string> ladderFiles;
    std::string currentFolder;
    std::string firstCodeFile;
    std::string projectBaseName;
};

class WatchList {
public:
    // Fills the lists; `memoryRegions` is the monitor's list, edited in place
    // by Add, Remove and Load (also when the dialog is cancelled).
    WatchList(std::vector<std::string>& memoryRegions, WatchListSources sources);

    std::vector<WatchItem> sdi;      // digital inputs
    std::vector<WatchItem> sdc;      // digital outputs
    std::vector<WatchItem> tp;       // temperature inputs 1 to 64
    std::vector<WatchItem> protreg;  // protocol registers
    std::vector<WatchItem> memory;   // memory regions

    // Check boxes. A user click toggles the box and runs its handler; a
    // handler that changes another box runs that box's handler as well.
    bool checkAll() const { return checkAll_; }
    bool digAll() const { return digAll_; }
    bool prAll() const { return prAll_; }
    bool showAllPr() const { return showAllPr_; }
    bool memoryAll() const { return memoryAll_; }
    void clickCheckAll() { setCheckAll(!checkAll_); }
    void clickDigAll() { setDigAll(!digAll_); }
    void clickPrAll() { setPrAll(!prAll_); }
    void clickShowAllPr() { setShowAllPr(!showAllPr_); }
    void clickMemoryAll() { setMemoryAll(!memoryAll_); }

    // After a click in the temperature list: more than 16 ticked disables OK.
    void CheckTPMouseUp();
    const std::string& legenda() const { return legenda_; }
    bool legendaAlert() const { return legendaAlert_; }
    bool okEnabled() const { return okEnabled_; }

    // Add: false with the message to show (box "Error") when a field is empty
    // or the region is not valid; the fields are then kept.
    bool addRegion(const std::string& name, const std::string& first, const std::string& last,
                   const std::string& xAddr, std::string& message);
    // Deletes the ticked regions.
    void removeTicked();
    // Load: every line of the file becomes a region item, replacing the
    // list. False with a message when the file cannot be read; true with a
    // message naming the lines that cannot be polled (they are kept).
    bool loadMemoryList(const std::string& path, std::string& message);
    // Save: every region, ticked or not, one per line with CR LF.
    bool saveMemoryList(const std::string& path, std::string& error) const;
    // Where the file dialogs start and the name that Save proposes.
    std::string fileDialogFolder() const;
    std::string proposedFileName() const;

private:
    void setCheckAll(bool on);
    void setDigAll(bool on);
    void setPrAll(bool on);
    void setShowAllPr(bool on);
    void setMemoryAll(bool on);
    void CheckAllClick();
    void digCheckBoxClick();
    void prAllCheckBoxClick();
    void showAllPrCheckBoxClick();
    void MemoryCheckBoxClick();
    void fillProtocolRegisters();
    void syncRegions();

    std::vector<std::string>& regions_;
    WatchListSources src_;
    bool checkAll_ = false;
    bool digAll_ = true;
    bool prAll_ = false;
    bool showAllPr_ = false;
    bool memoryAll_ = false;
    std::string legenda_;
    bool legendaAlert_ = false;
    bool okEnabled_ = true;
};

}  // namespace qelmo

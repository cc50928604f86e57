// `FLadderProperties`: the named property bag through which the property
// grid, the naming dialog and the ladder file writer read and write a cell.
// An entry is a live view of a field of the cell (the bag owns none of them),
// so writing through the bag changes the cell.
#pragma once

#include "qelmo/ladder/laddercells.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qelmo {

class LadderHost;

namespace propkind {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Text = 1;
inline constexpr std::uint8_t Integer = 2;
inline constexpr std::uint8_t Boolean = 3;
inline constexpr std::uint8_t Real = 4;  // no cell publishes one
inline constexpr std::uint8_t Reference = 5;
}  // namespace propkind

namespace propedit {
inline constexpr std::uint8_t Plain = 0;
inline constexpr std::uint8_t Operand = 5;   // chosen through the naming dialog
inline constexpr std::uint8_t Assign = 28;   // the coil assignment list
}  // namespace propedit

// The grid colours of the entries; 0xFF marks an entry the grid hides.
namespace gridcolour {
inline constexpr std::uint32_t Hidden = 0xFF;
inline constexpr std::uint32_t Value = 0xFFFF;
inline constexpr std::uint32_t Header = 0xFF0000;
}  // namespace gridcolour

class FLadderProperties {
public:
    static constexpr int MaxEntries = 26;

    struct Slot {
        std::uint8_t ValueKind = propkind::None;
        std::uint8_t EditKind = propedit::Plain;
        std::string* TextField = nullptr;
        std::int32_t* IntegerField = nullptr;
        std::uint8_t* BooleanField = nullptr;
        OperandRef* RefField = nullptr;
        std::uint32_t GridColour = gridcolour::Hidden;
        // Storage of the entries that are copies or constants ("Type",
        // "Coil" of contacts, coils, jumps and calls): edits stay here.
        std::int32_t OwnInteger = 0;
        std::uint8_t OwnBoolean = 0;
    };

    // `host` receives the message of a full bag; may be null.
    explicit FLadderProperties(LadderHost* host = nullptr);

    std::int32_t Position = 0;
    LControl* Control = nullptr;
    std::vector<std::string> Names;
    std::int32_t Count = 0;
    std::array<Slot, MaxEntries> Slots;

    void Clear();
    void AddText(const std::string& name, std::string* field, std::uint32_t colour, std::uint8_t edit);
    void AddInteger(const std::string& name, std::int32_t* field, std::uint32_t colour, std::uint8_t edit);
    void AddBoolean(const std::string& name, std::uint8_t* field, std::uint32_t colour, std::uint8_t edit);
    void AddOperandRef(const std::string& name, OperandRef* field, std::uint32_t colour, std::uint8_t edit);
    // An integer entry that shows a copy of `value` (edits never reach the cell).
    void AddIntegerCopy(const std::string& name, std::int32_t value, std::uint32_t colour, std::uint8_t edit);
    // A boolean entry that shows a constant.
    void AddBooleanConstant(const std::string& name, bool value, std::uint32_t colour, std::uint8_t edit);
    // Removes entry n and its name; the later entries move down one place.
    void Delete(int n);
    int IndexOf(const std::string& name) const;
    // Clears the bag, binds it to the cell and publishes the common and the
    // type-specific entries.
    void LoadFrom(LControl* cell);
    // With a cell: clears and binds; with null keeps the bound cell. Then
    // publishes only the type-specific entries.
    void PublishTypeProperties(LControl* cell);
    // Parses the text into the named entry and applies it to the cell; false
    // when the name is absent.
    bool SetValue(const std::string& name, const std::string& text);
    // The entry at Position as two texts; then Position + 1.
    bool NextEntry(std::string& name, std::string& value);
    // The value text of entry n (decimal, "true"/"false", "kind,index").
    std::string ValueText(int n) const;

    void SetHost(LadderHost* host) { host_ = host; }
    LadderHost* Host() const { return host_; }

private:
    Slot* Append(const std::string& name, std::uint8_t valueKind, std::uint32_t colour, std::uint8_t edit);
    void ApplyToCell(int n, const std::string& text);

    LadderHost* host_;
};

// Parses "kind,index" (without a comma: the kind, index -1).
OperandRef ParseOperandRefText(const std::string& text);
// The integer value of a text as the class library reads it: optional blanks
// and sign, decimal digits; 0 when no number stands there.
std::int32_t TextToInt(std::string_view text);

}  // namespace qelmo

/*
 * Presents a ladder cell as a list of named entries that can be read and written as text. LoadFrom
 * or PublishTypeProperties binds a cell and asks it to publish itself through the Add calls, which
 * store a pointer to a field in the next slot. SetValue parses a text straight into that field and
 * lets ApplyToCell adjust what the cell's type restricts; NextEntry and ValueText turn the fields
 * back into text. Names and Slots run in parallel under Count. The slots hold bare pointers, so
 * the bag must be cleared or loaded again before its cell is destroyed.
 */
#include "qelmo/ladder/ladderprops.h"

#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/ladder/laddermessages.h"

#include <climits>
#include <cstdio>

namespace qelmo {

// After the sign, the whole rest of the text must be digits: " -7" gives -7, but "12a" and "12 "
// give 0. A caller therefore cannot tell an unreadable text from a real zero.
std::int32_t TextToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return 0;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
        // Stops long before the wider accumulator could overflow. One past INT_MAX is let through
        // because "-2147483648" reaches 2147483648 before its sign is applied; the test after the
        // loop refuses the same digits without the minus.
        if (value > static_cast<long long>(INT_MAX) + 1) return 0;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return 0;
    return static_cast<std::int32_t>(value);
}

// "5,12" gives kind 5 and index 12, while a plain "5" gives kind 5 and index -1. The split is at
// the first comma, so in "5,12,3" the rest "12,3" is no number and the index becomes 0.
OperandRef ParseOperandRefText(const std::string& text) {
    OperandRef ref;
    size_t comma = text.find(',');
    if (comma == std::string::npos) {
        ref.kind = static_cast<DefKind>(TextToInt(text));
        ref.index = -1;
    } else {
        ref.kind = static_cast<DefKind>(TextToInt(std::string_view(text).substr(0, comma)));
        ref.index = TextToInt(std::string_view(text).substr(comma + 1));
    }
    return ref;
}

FLadderProperties::FLadderProperties(LadderHost* host) : host_(host) { Clear(); }

// Rewinds Position as well, so that NextEntry starts over. The cell's fields keep their values,
// since only the pointers to them are dropped, and the host stays set.
void FLadderProperties::Clear() {
    for (Slot& slot : Slots) slot = Slot();
    Names.clear();
    Count = 0;
    Position = 0;
    Control = nullptr;
}

// Takes the next slot and stores its name in one go. The test for a full bag comes before either
// changes, so Names and Slots stay in step; on null the Add methods skip the entry.
FLadderProperties::Slot* FLadderProperties::Append(const std::string& name, std::uint8_t valueKind,
                                                   std::uint32_t colour, std::uint8_t edit) {
    if (Count >= MaxEntries) {
        if (host_) host_->Messages().Show(laddermsg::TooManyProperties);
        return nullptr;
    }
    Names.push_back(name);
    Slot& slot = Slots[Count++];
    slot = Slot();
    slot.ValueKind = valueKind;
    slot.GridColour = colour;
    slot.EditKind = edit;
    return &slot;
}

void FLadderProperties::AddText(const std::string& name, std::string* field, std::uint32_t colour,
                                std::uint8_t edit) {
    if (Slot* slot = Append(name, propkind::Text, colour, edit)) slot->TextField = field;
}

void FLadderProperties::AddInteger(const std::string& name, std::int32_t* field, std::uint32_t colour,
                                   std::uint8_t edit) {
    if (Slot* slot = Append(name, propkind::Integer, colour, edit)) slot->IntegerField = field;
}

void FLadderProperties::AddBoolean(const std::string& name, std::uint8_t* field, std::uint32_t colour,
                                   std::uint8_t edit) {
    if (Slot* slot = Append(name, propkind::Boolean, colour, edit)) slot->BooleanField = field;
}

void FLadderProperties::AddOperandRef(const std::string& name, OperandRef* field, std::uint32_t colour,
                                      std::uint8_t edit) {
    if (Slot* slot = Append(name, propkind::Reference, colour, edit)) slot->RefField = field;
}

void FLadderProperties::AddIntegerCopy(const std::string& name, std::int32_t value, std::uint32_t colour,
                                       std::uint8_t edit) {
    if (Slot* slot = Append(name, propkind::Integer, colour, edit)) {
        slot->OwnInteger = value;
        // The pointer leads into the slot itself, so SetValue and ValueText handle the copy like a
        // field of a cell. It holds only while the slot stays in place, which is why Delete aims
        // it anew.
        slot->IntegerField = &slot->OwnInteger;
    }
}

void FLadderProperties::AddBooleanConstant(const std::string& name, bool value, std::uint32_t colour,
                                           std::uint8_t edit) {
    if (Slot* slot = Append(name, propkind::Boolean, colour, edit)) {
        slot->OwnBoolean = value ? 1 : 0;
        slot->BooleanField = &slot->OwnBoolean;
    }
}

// With four entries and n = 1, entries 2 and 3 move to places 1 and 2, and slot 3 is reset. An n
// outside the list changes nothing.
void FLadderProperties::Delete(int n) {
    if (n < 0 || n >= Count) return;
    for (int i = n; i + 1 < Count; ++i) {
        Slot& to = Slots[i];
        Slot& from = Slots[i + 1];
        // Asked of the source slot before the copy: afterwards the copied pointer still leads into
        // the old slot, which the next round overwrites or the final reset empties.
        bool ownInteger = from.IntegerField == &from.OwnInteger;
        bool ownBoolean = from.BooleanField == &from.OwnBoolean;
        to = from;
        if (ownInteger) to.IntegerField = &to.OwnInteger;
        if (ownBoolean) to.BooleanField = &to.OwnBoolean;
    }
    Slots[Count - 1] = Slot();
    Names.erase(Names.begin() + n);
    --Count;
    // A reading that stood at the end, say Position 4 of 4 entries, is pulled back to 3 and so
    // still stands at the end.
    if (Position > Count) Position = Count;
}

// The comparison is exact, including case. Of two entries with the same name the first is found,
// so SetValue cannot reach the second.
int FLadderProperties::IndexOf(const std::string& name) const {
    for (int i = 0; i < Count; ++i)
        if (Names[i] == name) return i;
    return -1;
}

void FLadderProperties::LoadFrom(LControl* cell) {
    Clear();
    Control = cell;
    if (!cell) return;
    cell->PublishProperties(*this);
    // Null keeps the common entries published just above; passing the cell here would clear them.
    PublishTypeProperties(nullptr);
}

void FLadderProperties::PublishTypeProperties(LControl* cell) {
    if (cell) {
        Clear();
        Control = cell;
    }
    LControl* c = Control;
    if (!c) return;
    // The casts rest on Type alone, so it must agree with the real class of the cell. A type
    // without a case adds no entries.
    switch (c->Type) {
        case ctl::Contact: static_cast<FContactLCtrl*>(c)->PublishProperties(*this); break;
        case ctl::Coil: static_cast<FCoilLCtrl*>(c)->PublishProperties(*this); break;
        case ctl::Function: static_cast<FFunctionLCtrl*>(c)->PublishProperties(*this); break;
        case ctl::Jump: static_cast<FJumpLCtrl*>(c)->PublishProperties(*this); break;
        case ctl::Label: static_cast<FLabelLCtrl*>(c)->PublishProperties(*this); break;
        case ctl::Call: static_cast<FCallLCtrl*>(c)->PublishProperties(*this); break;
        default: break;
    }
}

// True means that the name was found, not that the text was readable: "abc" for an integer entry
// stores 0 and still returns true.
bool FLadderProperties::SetValue(const std::string& name, const std::string& text) {
    int i = IndexOf(name);
    if (i < 0) return false;
    Slot& slot = Slots[i];
    switch (slot.ValueKind) {
        case propkind::Text:
            if (slot.TextField) *slot.TextField = text;
            break;
        case propkind::Integer:
            if (slot.IntegerField) *slot.IntegerField = TextToInt(text);
            break;
        case propkind::Boolean:
            // Numbers are accepted beside the two words: "2" stores 1, while "0" and an unreadable
            // text such as "yes" store 0.
            if (slot.BooleanField)
                *slot.BooleanField = text == "true" ? 1 : text == "false" ? 0 : TextToInt(text) != 0 ? 1 : 0;
            break;
        case propkind::Reference:
            if (slot.RefField) {
                OperandRef ref = ParseOperandRefText(text);
                slot.RefField->kind = ref.kind;
                slot.RefField->index = ref.index;
            }
            break;
        default: break;
    }
    // Must follow the write, because it corrects the value that was just stored in the cell.
    ApplyToCell(i, text);
    return true;
}

void FLadderProperties::ApplyToCell(int n, const std::string& text) {
    LControl* c = Control;
    if (!c) return;
    const Slot& slot = Slots[n];
    const std::string& name = Names[n];
    switch (c->Type) {
        case ctl::Function: {
            auto* block = static_cast<FFunctionLCtrl*>(c);
            // The argument count never leaves the argument array.
            if (block->Pcount < 0) block->Pcount = 0;
            if (block->Pcount > MaxBlockArguments) block->Pcount = MaxBlockArguments;
            if (slot.ValueKind != propkind::Reference) {
                if (host_) host_->Messages().Show(laddermsg::BadBlockArgument);
                return;
            }
            // Which part of the cell the entry edits is told by the field it
            // points at, so a full bag and the grid's compact one agree.
            if (slot.RefField == &block->Ref) {
                if (host_) host_->Messages().Show(laddermsg::BlockSelectorFixed);
                return;
            }
            for (int j = 0; j < MaxBlockArguments; ++j) {
                if (slot.RefField != &block->Args[j]) continue;
                const BLOCK_CMD* cmd = block->Command();
                if (cmd && j < cmd->argCount) {
                    std::uint8_t first = cmd->args[j].types[0];
                    // Such an argument is entered as a plain number. For the text "3", SetValue
                    // has just stored kind 3 and index -1; here the kind the command declares is
                    // put back and 3 becomes the index.
                    if (first == defkind::Select || first == defkind::Range) {
                        block->Args[j].kind = first;
                        block->Args[j].index = TextToInt(text);
                    }
                }
                break;
            }
            return;
        }
        case ctl::Label:
            if (name == "Id") {
                auto* label = static_cast<FLabelLCtrl*>(c);
                label->Id = text.empty() ? "?" : text.substr(0, 30);
                // The diagram's label list names the label as the cell stores
                // it, so that the picture, the jumps' hints and the generated
                // code use the name the file will hold.
                if (label->Owner) label->Owner->RenameLabel(label->Ref.index, label->Id);
            }
            return;
        case ctl::Call: {
            auto* call = static_cast<FCallLCtrl*>(c);
            // An empty name is stored as "?", which the rung generator reports as an undefined
            // subroutine.
            if (name == "Id") call->Id = text.empty() ? "?" : text;
            // "Def:Routine" sets the routine id; the reference stays a
            // routine's, as the file reader keeps it.
            if (slot.RefField == &call->Ref) call->Ref.kind = defkind::Routine;
            return;
        }
        default:
            // Contacts, coils and jumps: the entry wrote the field itself.
            return;
    }
}

// A slot without a field yields a fixed text for its kind, such as "0" for an integer, and an n
// out of range yields an empty text.
std::string FLadderProperties::ValueText(int n) const {
    if (n < 0 || n >= Count) return {};
    const Slot& slot = Slots[n];
    switch (slot.ValueKind) {
        case propkind::Text: return slot.TextField ? *slot.TextField : std::string();
        case propkind::Integer: return slot.IntegerField ? std::to_string(*slot.IntegerField) : "0";
        case propkind::Boolean: return slot.BooleanField && *slot.BooleanField ? "true" : "false";
        case propkind::Reference:
            if (!slot.RefField) return "19,0";
            return std::to_string(slot.RefField->kind) + "," + std::to_string(slot.RefField->index);
        default: return {};
    }
}

// Meant to be called until it returns false; both outputs then keep what they held before.
bool FLadderProperties::NextEntry(std::string& name, std::string& value) {
    if (Position < 0 || Position >= Count) return false;
    name = Names[Position];
    value = ValueText(Position);
    ++Position;
    return true;
}

}  // namespace qelmo

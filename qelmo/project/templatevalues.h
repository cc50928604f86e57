// The value types the two block-template files name in a `type` attribute,
// and the one reader of a value element: an <Argument> of a code block
// (CodeBlocks.sml) or an <Attribute> of a form (IHMBlocks.sml). What differs
// between the two files is data: which type names each knows, its limits and
// its messages.
#pragma once

#include "qelmo/project/defines.h"
#include "qelmo/project/templatereader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qelmo {

// The files a type name is known in (bits).
enum TemplateFileBit : std::uint8_t {
    kCodeBlocksFile = 1,
    kIHMBlocksFile = 2,
    kBothTemplateFiles = kCodeBlocksFile | kIHMBlocksFile,
};

struct TemplateTypeName {
    const char* name;      // looked up without regard to case
    DefKind kind;          // the code stored
    bool alone;            // must be the only type of its list
    std::uint8_t files;    // `TemplateFileBit` bits
    // A code block's default kind (GLOBAL, MAIN, SUBROUTINE): the count the
    // type list goes on from, which tells the default's key; -1 for the others.
    int defaultPosition = -1;
    int defaultKey = -1;
};

// Every type name of both files.
std::span<const TemplateTypeName> TemplateTypeNames();

// The most types a value of either file may have.
inline constexpr int kMaxTemplateTypes = 16;

namespace detail {

// What differs between a code block's <Argument> and a form's <Attribute>.
struct TemplateValueRules {
    const char* element;       // "Argument" or "Attribute": the tag and the messages
    const char* unrecognized;  // the message for other content
    TemplateFileBit file;         // which type names count
    int maxValues;             // per command or form
    int maxTypes;
    const char* unknownType;
    const char* tooManyTypes;
    bool formAttribute;        // a `model` list, `dependsOn` for a lone SWITCH, an `optional` flag
};

inline constexpr TemplateValueRules kArgumentRules{
    "Argument", "Command unrecognized!", kCodeBlocksFile, 20, 16, "Unknown type!", "Too much types!", false};
inline constexpr TemplateValueRules kAttributeRules{
    "Attribute", "Form unrecognized!", kIHMBlocksFile, 40, 13, "Unknown attribute type!", "Too much attribute types!",
    true};

// Called for each type of a list once it is stored; it fails the read for a
// type its element does not take.
using TypeCheck = std::function<void(const TemplateTypeName& type, const std::string& item)>;

// Reads the required `type` attribute of the working line: names separated
// by ',' into `out` (at most `limit` places). A code block's default kind
// moves the count to its `defaultPosition`. Returns the final count.
int ReadTypeList(TemplateReader& r, TemplateFileBit file, int limit, const char* unknownType, const char* tooManyTypes,
                 DefKind* out, const TypeCheck& check = {});

// One value element as read.
struct TemplateValue {
    std::string name;
    std::array<DefKind, kMaxTemplateTypes> types;
    int typeCount = 0;
    std::string caption;    // not for a form's lone SWITCH
    std::string dependsOn;  // only for a form's lone SWITCH
    std::vector<BlockItem> items;
    std::uint8_t optional = 0;
    std::vector<std::string> models;

    TemplateValue() { types.fill(defkind::None); }
};

// Reads the element whose opening tag ("<Argument " or "<Attribute ") was
// cut off, up to its end tag; what follows the end tag stays in the reader.
// `earlier` are the names of the values of the same command or form read
// before; `readModels` reads and checks a form attribute's `model` list.
TemplateValue ReadTemplateValue(TemplateReader& r, const TemplateValueRules& rules,
                                const std::vector<std::string>& earlier,
                                const std::function<void(std::vector<std::string>&)>& readModels = {});

}  // namespace detail

}  // namespace qelmo

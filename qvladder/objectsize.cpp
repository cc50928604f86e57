#include "qvladder/objectsize.h"

#include <algorithm>
#include <map>

#include "platform/text.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/tcoff.h"

namespace qvladder {

int64_t ObjectSectionExtent(const std::string& path, std::string_view section) {
    std::string bytes, error;
    if (!platform::text::readFile(path, bytes, error)) return -1;
    return ObjectBytesSectionExtent(bytes, section);
}

int64_t ObjectBytesSectionExtent(std::string_view bytes, std::string_view section) {
    using namespace tarnrt;
    if (bytes.size() < kTcoffFileHeaderSize) return -1;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint64_t fileSize = bytes.size();
    const TcoffFileHeader header = tcoff_read_file_header(data);
    if (!object_kind(header.magic)) return -1;
    const uint64_t first = kTcoffFileHeaderSize + uint64_t{header.optionalHeaderSize};
    if (first + uint64_t{header.sectionCount} * kTcoffSectionHeaderSize > fileSize) return -1;
    // The wanted sections by number (1 and up), with their extent so far;
    // and where the "$Pad" pairs of every section's data runs lie.
    std::map<int16_t, int64_t> extents;
    uint64_t padAt = 0, padSize = 0;
    for (uint32_t i = 0; i < header.sectionCount; ++i) {
        const TcoffSectionHeader s = tcoff_read_section_header(data + first + uint64_t{i} * kTcoffSectionHeaderSize);
        // A long name has more than eight characters: never a section of the
        // link command file's short names.
        if (tcoff_name_is_long(s.name)) continue;
        const std::string_view name = tcoff_inline_name(s.name);
        if (name == section) extents[static_cast<int16_t>(i + 1)] = s.size;
        if (name == kTcoffPadSection && uint64_t{s.rawDataPointer} + s.size <= fileSize) {
            padAt = s.rawDataPointer;
            padSize = s.size;
        }
    }
    // A section's symbol (static, no type, the section's name) carries in
    // its auxiliary entry which pairs hold its runs; the last one ends it.
    const uint64_t symbols = header.symbolTableOffset;
    for (uint64_t i = 0; i < header.symbolCount; ++i) {
        const uint64_t at = symbols + i * kTcoffSymbolSize;
        if (at + kTcoffSymbolSize > fileSize) break;
        const TcoffSymbol sym = tcoff_read_symbol(data + at);
        const uint64_t auxAt = at + kTcoffSymbolSize;
        i += sym.auxCount;
        auto wanted = extents.find(sym.section);
        if (wanted == extents.end() || sym.storageClass != TCOFF_C_STAT || sym.type != 0 || sym.auxCount == 0 ||
            tcoff_name_is_long(sym.name) || tcoff_inline_name(sym.name) != section || auxAt + kTcoffAuxSize > fileSize)
            continue;
        const TcoffSectionAux aux = tcoff_read_section_aux(data + auxAt);
        if (aux.padCount == 0) continue;
        const uint64_t last = (uint64_t{aux.firstPad} + aux.padCount - 1) * kTcoffPairSize;
        if (last + kTcoffPairSize > padSize) return -1;
        const uint8_t* pair = data + padAt + last;
        wanted->second = std::max<int64_t>(wanted->second, int64_t{tcoff_get_u32(pair)} + tcoff_get_u32(pair + 4));
    }
    int64_t total = 0;
    for (const auto& [number, extent] : extents) total += extent;
    return total;
}

}  // namespace qvladder

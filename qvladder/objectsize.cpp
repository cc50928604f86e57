#include "qvladder/objectsize.h"

#include "platform/text.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/tcoff.h"

namespace qvladder {

int64_t ObjectSectionBytes(const std::string& path, std::string_view section) {
    using namespace tarnrt;
    std::string bytes, error;
    if (!platform::text::readFile(path, bytes, error) || bytes.size() < kTcoffFileHeaderSize) return -1;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const TcoffFileHeader header = tcoff_read_file_header(data);
    if (!object_kind(header.magic)) return -1;
    const uint64_t first = kTcoffFileHeaderSize + uint64_t{header.optionalHeaderSize};
    if (first + uint64_t{header.sectionCount} * kTcoffSectionHeaderSize > bytes.size()) return -1;
    int64_t total = 0;
    for (uint32_t i = 0; i < header.sectionCount; ++i) {
        const TcoffSectionHeader s = tcoff_read_section_header(data + first + uint64_t{i} * kTcoffSectionHeaderSize);
        // A long name has more than eight characters: never a section of the
        // link command file's short names.
        if (!tcoff_name_is_long(s.name) && tcoff_inline_name(s.name) == section) total += s.size;
    }
    return total;
}

}  // namespace qvladder

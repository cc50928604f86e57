/*
 * Builds the watch list's names of one define table by asking DefineLookups for each entry.
 */
#include "qelmo/monitor/monitordefines.h"

#include "qelmo/project/operandnames.h"

namespace qelmo {

std::vector<std::string> MonitorDefineNames(DefineLookups& lookups, int kind) {
    DefineTable* table = nullptr;
    int count = 0;
    std::string prefix;
    std::vector<std::string> names;
    // The null test also covers a lookup that reports success without setting a table.
    if (!lookups.GetDefineTable(kind, 0, table, count, prefix) || !table) return names;
    for (int i = 1; i <= count; ++i) names.push_back(DefineLookups::GetDefineEntryName(*table, i));
    return names;
}

}  // namespace qelmo

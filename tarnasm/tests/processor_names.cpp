// Prints every processor name the tool set is built with, one a line: the
// back-ends', their targets', instruction sets' and device categories', and
// the object kinds' the linker prints. tests/processor_names.py reads them
// to find a processor named in the assembler core or the linker.
#include <cstdio>
#include <set>
#include <string>

#include "tarnasm/targets/backends.h"
#include "tarnrt/objectkinds.h"

int main() {
    std::set<std::string> names;
    auto add = [&names](const char* name) {
        if (name && *name) names.insert(name);
    };
    for (const tarnasm::BackendDesc* backend : tarnasm::kBackends.rows) {
        add(backend->name);
        for (int32_t i = 0; i < backend->target_count; ++i) {
            add(backend->targets[i].name);
            add(backend->targets[i].set);
        }
        for (int32_t i = 0; i < backend->category_count; ++i) add(backend->categories[i].name);
    }
    add(tarnasm::kBackends.default_target);
    for (size_t i = 0; i < tarnrt::kObjectKindCount; ++i) add(tarnrt::kObjectKinds[i].name);
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    return 0;
}

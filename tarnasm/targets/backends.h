// The back-ends that are built, as the table the program hands to the
// assembler core.
#pragma once

#include <vector>

#include "tarnasm/backend.h"

namespace tarnasm {

extern const BackendTable kBackends;

// The first target of each target kind of `table`, in its order: the
// processors a run over every kind of object covers.
inline std::vector<const TargetDesc*> first_target_of_each_kind(const BackendTable& table = kBackends) {
    std::vector<const TargetDesc*> targets;
    std::vector<const TargetKind*> kinds;
    for (const BackendDesc* backend : table.rows) {
        for (int32_t i = 0; i < backend->target_count; ++i) {
            const TargetDesc& t = backend->targets[i];
            bool seen = false;
            for (const TargetKind* k : kinds) seen = seen || k == t.kind;
            if (seen) continue;
            kinds.push_back(t.kind);
            targets.push_back(&t);
        }
    }
    return targets;
}

}  // namespace tarnasm

/*
 * Looks up a command id in the window's map, so that Run acts only when Enabled finds it served
 * and its test, if given, agrees.
 */
#include "qelmo/project/windowcommands.h"

namespace qelmo {

void WindowCommands::Serve(CommandId id, std::function<bool()> enabled, std::function<void(int tag)> run) {
    served_[id] = {std::move(enabled), std::move(run)};
}

bool WindowCommands::Enabled(CommandId id) const {
    auto it = served_.find(id);
    return it != served_.end() && (!it->second.enabled || it->second.enabled());
}

bool WindowCommands::Run(CommandId id, int tag) const {
    if (!Enabled(id)) return false;
    served_.at(id).run(tag);
    return true;
}

}  // namespace qelmo

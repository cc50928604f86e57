/*
 * Keeps the run-parameter history free of repeats and puts together the texts that describe a
 * project.
 */
#include "qelmo/project/projectcommands.h"

#include <algorithm>

#include "platform/path.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

std::vector<std::string> RunParamsListed(const std::vector<std::string>& runParams) {
    return {runParams.rbegin(), runParams.rend()};
}

void ApplyRunOptions(VeskProject& project, const std::string& params, bool useWorkDir, const std::string& workDir) {
    std::vector<std::string>& history = project.RunParams;
    // Removing equal entries before the append moves a repeated text to the newest place: with
    // "a", "b" held, confirming "a" leaves "b", "a". An empty text is not stored in the history
    // but still becomes `CurrentParams`.
    history.erase(std::remove(history.begin(), history.end(), params), history.end());
    if (!params.empty()) history.push_back(params);
    project.CurrentParams = params;
    project.RunWorkDir = useWorkDir && !workDir.empty() ? platform::path::withSeparator(workDir) : std::string();
}

ProjectInfoTexts ProjectInfoOf(const VeskProject& project) {
    if (project.FileName.empty()) return {"Project: untitled", "[not saved]", project.OutputName};
    return {"Project: " + platform::path::fileName(project.FileName), project.FileName, project.OutputName};
}

}  // namespace qelmo

// The project commands' rules that need no window: the Run Options history
// and what the project information shows.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

class VeskProject;

// The Run Options dialog's parameter list: the history from the newest to
// the oldest (the project keeps it oldest first).
std::vector<std::string> RunParamsListed(const std::vector<std::string>& runParams);

// Confirming the Run Options dialog with the parameter text `params`: every
// entry equal to it leaves the history and a non-empty text goes to its end;
// it becomes `CurrentParams`. The working folder is `workDir` (with a
// separator put at its end) when `useWorkDir`, else "".
void ApplyRunOptions(VeskProject& project, const std::string& params, bool useWorkDir, const std::string& workDir);

// The project information dialog's caption, file line and target line.
struct ProjectInfoTexts {
    std::string Caption;
    std::string FileName;
    std::string Target;
};
ProjectInfoTexts ProjectInfoOf(const VeskProject& project);

}  // namespace qelmo

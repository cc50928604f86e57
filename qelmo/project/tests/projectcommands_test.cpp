// The project commands' rules: the Run Options history and working folder,
// and what the project information shows.
#include "qelmo/project/projectcommands.h"

#include <gtest/gtest.h>

#include "qelmo/project/veskproject.h"

namespace qelmo {
namespace {

using Names = std::vector<std::string>;

TEST(ProjectCommands, RunOptionsHistory) {
    const struct {
        Names history;
        const char* params;
        bool useWorkDir;
        const char* workDir;
        Names after;
        const char* runWorkDir;
    } rows[] = {
        {{"a", "b", "c"}, "a", false, "/p/", {"b", "c", "a"}, ""},     // moves to the end
        {{"a", "b", "a"}, "a", true, "/run", {"b", "a"}, "/run/"},      // every copy goes; a separator put at the end
        {{"a"}, "", true, "/run/", {"a"}, "/run/"},                     // an empty text is not kept
        {{"A"}, "a", true, "", {"A", "a"}, ""},                         // case counts; no folder given
    };
    for (const auto& r : rows) {
        VeskProject p;
        p.RunParams = r.history;
        ApplyRunOptions(p, r.params, r.useWorkDir, r.workDir);
        EXPECT_EQ(p.RunParams, r.after) << r.params;
        EXPECT_EQ(p.CurrentParams, r.params);
        EXPECT_EQ(p.RunWorkDir, r.runWorkDir) << r.params;
        EXPECT_EQ(RunParamsListed(r.after).front(), r.after.back());
    }
}

TEST(ProjectCommands, ProjectInformation) {
    VeskProject p;
    p.OutputName = "/tmp/qelmo-1/Project1.hex";
    ProjectInfoTexts t = ProjectInfoOf(p);
    EXPECT_EQ(t.Caption, "Project: untitled");
    EXPECT_EQ(t.FileName, "[not saved]");
    EXPECT_EQ(t.Target, "/tmp/qelmo-1/Project1.hex");
    p.FileName = "/p/Mixer.qpj";
    p.OutputName = "/p/Mixer.hex";
    t = ProjectInfoOf(p);
    EXPECT_EQ(t.Caption, "Project: Mixer.qpj");
    EXPECT_EQ(t.FileName, "/p/Mixer.qpj");
    EXPECT_EQ(t.Target, "/p/Mixer.hex");
}

}  // namespace
}  // namespace qelmo

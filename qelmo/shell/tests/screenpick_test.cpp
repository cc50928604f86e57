// The screen's define picker on a real screen field: the field's property
// goes into the picker and the chosen value comes back into it.
#include <gtest/gtest.h>

#include <map>

#include "qelmo/shell/screenpick.h"
#include "qelmo/testing/scriptedmessages.h"

namespace qelmo {
namespace {

class ScreenPickTest : public ::testing::Test, public ScreenPickHost {
protected:
    class Dialog : public LadderNameDialog {
    public:
        explicit Dialog(ScreenPickTest& t) : t_(t), model_(t) {}
        LadderNameModel& Model() override { return model_; }
        int Exec() override { return t_.user(model_); }

    private:
        ScreenPickTest& t_;
        LadderNameModel model_;
    };

    MessageBoxService& Messages() override { return boxes; }
    DefineLookups* Lookups() override { return &lookups; }
    const CodeBlockTable* CodeBlocks() override { return nullptr; }
    std::vector<std::string> LadderNames() override { return {}; }
    const LadderEditor* ActiveDiagram() override { return nullptr; }
    std::string ActiveDiagramName() override { return ""; }
    std::string GridText(int col, int row) override { return grid[{col, row}]; }
    std::unique_ptr<LadderNameDialog> MakeNameDialog() override { return std::make_unique<Dialog>(*this); }
    void SetGridText(int col, int row, const std::string& text) override { grid[{col, row}] = text; }
    int GridRowCount() override { return 2; }

    VeskProject project;
    DefineLookups lookups{project, nullptr};
    testing_support::ScriptedMessageBoxes boxes;
    std::map<std::pair<int, int>, std::string> grid;
    std::function<int(LadderNameModel&)> user;
};

TEST_F(ScreenPickTest, TheChosenDefineComesBackIntoTheField) {
    project.ClearDefines();
    project.Defines[defkind::Variable].entries[2] = DefineEntry("SPEED");
    IHMTemplates templates;
    FCommand field("NOSUCH", templates);
    CMD_ATTRIB caption;
    caption.Name = "CAPTION";
    CMD_ATTRIB source;
    source.Name = "SOURCE";
    source.Value.Types[1] = defkind::Variable;  // none first: the variable is offered
    source.Value.Types[2] = defkind::Number;
    field.Attribs = {caption, source};
    grid = {{{0, 0}, "CAPTION"}, {{0, 1}, "SOURCE"}, {{1, 1}, "NONE"}};

    user = [](LadderNameModel& m) {
        m.SelectRow(1);
        return kAnswerOk;
    };
    ASSERT_TRUE(PickDefineForScreenItem(*this, field, -1));
    const ATT_TYPE& value = field.Attribs[1].Value;
    EXPECT_EQ(value.Kind, defkind::Variable);
    EXPECT_EQ(value.Index, 3);
    EXPECT_EQ(value.TypeSlot, 1);
    EXPECT_EQ(value.Text, "NONE");
    EXPECT_EQ(grid[(std::pair{1, 1})], "SPEED");
    EXPECT_EQ(field.Attribs[0].Value.Kind, defkind::None) << "the other properties stay";

    // Cancelled, the field keeps its value.
    user = [](LadderNameModel& m) {
        m.TypeChanged(2);
        m.Number = "7";
        return kAnswerCancel;
    };
    EXPECT_FALSE(PickDefineForScreenItem(*this, field, 1));
    EXPECT_EQ(field.Attribs[1].Value.TypeSlot, 1);
    EXPECT_EQ(field.Attribs[1].Value.Text, "NONE");
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace qelmo

// The screen's define picker on a screen field: which property it opens for
// and with which kind, what each kind of choice stores in the property and
// shows in the screen property grid, and what it refuses.
#include <gtest/gtest.h>

#include <map>

#include "qelmo/shell/screenpick.h"
#include "qelmo/testing/scriptedmessages.h"

namespace qelmo {
namespace {

using Names = std::vector<std::string>;

class ScreenPickTest : public ::testing::Test, public ScreenPickHost {
protected:
    // The dialog plays the user through `user`.
    class Dialog : public LadderNameDialog {
    public:
        explicit Dialog(ScreenPickTest& t) : t_(t), model_(t) {}
        LadderNameModel& Model() override { return model_; }
        int Exec() override {
            ++t_.opened;
            return t_.user ? t_.user(model_) : kAnswerCancel;
        }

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
    int GridRowCount() override { return rows; }

    ScreenPickTest() {
        project.ClearDefines();
        // A field with a caption, a source that names nothing, a variable or
        // a number, and a select option; the grid shows them.
        field.Attribs = {Property("CAPTION", {defkind::String}),
                         Property("SOURCE", {defkind::None, defkind::Variable, defkind::Number}),
                         Property("ALIGN", {defkind::Select})};
        grid = {{{0, 0}, "CAPTION"}, {{1, 0}, "Speed"}, {{0, 1}, "Source"}, {{1, 1}, "NONE"},
                {{0, 2}, "ALIGN"},   {{1, 2}, "left"}};
    }
    static CMD_ATTRIB Property(const char* name, std::vector<int> kinds) {
        CMD_ATTRIB p;
        p.Name = name;
        for (size_t i = 0; i < kinds.size(); ++i) p.Value.Types[i] = kinds[i];
        return p;
    }
    void Define(int kind, int index, const std::string& text) {
        project.Defines[size_t(kind)].entries[size_t(index - 1)] = text;
    }
    ATT_TYPE& Source() { return field.Attribs[1].Value; }

    VeskProject project;
    DefineLookups lookups{project, nullptr};
    testing_support::ScriptedMessageBoxes boxes;
    IHMTemplates templates;
    FCommand field{"NOSUCH", templates};
    std::map<std::pair<int, int>, std::string> grid;
    int rows = 3;
    std::function<int(LadderNameModel&)> user;
    int opened = 0;
};

TEST_F(ScreenPickTest, TheSourceOfAFieldJustPlacedANumberAndCancel) {
    Define(defkind::Variable, 4, "SPEED");
    Define(defkind::Variable, 9, "LIMIT");
    // Right after placing (-1): the SOURCE row, whose "none" in the first
    // place opens the second kind.
    user = [](LadderNameModel& m) {
        EXPECT_EQ(m.ChosenKind, defkind::Variable);
        EXPECT_FALSE(m.LadderMode);
        EXPECT_EQ(m.Types, (Names{"None", "Variables", "Number"}));
        m.SelectRow(2);
        return kAnswerOk;
    };
    ASSERT_TRUE(PickDefineForScreenItem(*this, field, -1));
    EXPECT_EQ(Source().Kind, defkind::Variable);
    EXPECT_EQ(Source().Index, 9);
    EXPECT_EQ(Source().TypeSlot, 1);
    EXPECT_EQ(Source().Text, "NONE");
    EXPECT_EQ(grid[(std::pair{1, 1})], "LIMIT");
    EXPECT_EQ(field.Attribs[0].Value.Kind, defkind::None) << "the other properties stay";

    // A number keeps the reference and stores only the typed text.
    user = [](LadderNameModel& m) {
        m.TypeChanged(2);
        EXPECT_TRUE(m.NumberVisible);
        m.Number = "1500";
        return kAnswerOk;
    };
    ASSERT_TRUE(PickDefineForScreenItem(*this, field, 1));
    EXPECT_EQ(Source().Text, "1500");
    EXPECT_EQ(Source().Kind, defkind::Variable);
    EXPECT_EQ(Source().Index, 9);
    EXPECT_EQ(Source().TypeSlot, 2);
    EXPECT_EQ(grid[(std::pair{1, 1})], "1500");

    // Cancel changes nothing.
    user = [](LadderNameModel& m) {
        m.TypeChanged(0);
        return kAnswerCancel;
    };
    EXPECT_FALSE(PickDefineForScreenItem(*this, field, 1));
    EXPECT_EQ(Source().Text, "1500");
    EXPECT_EQ(Source().TypeSlot, 2);
    EXPECT_EQ(grid[(std::pair{1, 1})], "1500");
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ScreenPickTest, NothingAConstantAndWhatIsRefused) {
    Define(defkind::Constant, 2, "[25]MAXIMUM");
    // None: "NONE" in the property and the grid, and the place of kind 19.
    field.Attribs[1] = Property("SOURCE", {defkind::None, defkind::Number});
    Source().TypeSlot = 1;
    grid[{1, 1}] = "12";
    user = [](LadderNameModel& m) {
        EXPECT_EQ(m.Number, "12");
        m.TypeChanged(0);
        EXPECT_FALSE(m.ListVisible || m.NumberVisible);
        return kAnswerOk;
    };
    ASSERT_TRUE(PickDefineForScreenItem(*this, field, 1));
    EXPECT_EQ(Source().Text, "NONE");
    EXPECT_EQ(Source().TypeSlot, 0);
    EXPECT_EQ(grid[(std::pair{1, 1})], "NONE");

    // A constant binds its entry.
    field.Attribs[1] = Property("SOURCE", {defkind::Constant});
    user = [](LadderNameModel& m) {
        m.SelectRow(1);
        return kAnswerOk;
    };
    ASSERT_TRUE(PickDefineForScreenItem(*this, field, 1));
    EXPECT_EQ(Source().Kind, defkind::Constant);
    EXPECT_EQ(Source().Index, 2);
    EXPECT_EQ(grid[(std::pair{1, 1})], "MAXIMUM");

    // Refusals: a kind without a define table is named in a box; a grid
    // without a SOURCE row, or a row of no property, opens nothing.
    opened = 0;
    EXPECT_FALSE(PickDefineForScreenItem(*this, field, 2));
    EXPECT_EQ(boxes.Lines(), (Names{"OPEN Define in Screen|Select"}));
    grid[{0, 1}] = "VALUE";
    EXPECT_FALSE(PickDefineForScreenItem(*this, field, -1));
    EXPECT_FALSE(PickDefineForScreenItem(*this, field, 1));
    rows = 0;
    EXPECT_FALSE(PickDefineForScreenItem(*this, field, -1));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Source().Index, 2);
}

}  // namespace
}  // namespace qelmo

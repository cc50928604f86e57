// The define table editor as a model: the two layouts, the rows filled from
// a table, the sorts and the filter over the master copy, Save's entries and
// the names and values it refuses.
#include "qelmo/project/defineeditor.h"

#include <gtest/gtest.h>

namespace qelmo {
namespace {

using Names = std::vector<std::string>;

class DefineEditor : public ::testing::Test {
protected:
    DefineEditor() : lookups(project, nullptr) { project.ClearDefines(); }
    void Set(int kind, int index, const char* text) { project.Defines[kind].entries[size_t(index - 1)] = text; }
    DefineEditorModel Open(int kind) { return DefineEditorModel(kind, project.Defines[kind], lookups); }
    // The rows shown, by the text of one column (the header left out).
    static Names Column(const DefineEditorModel& m, int column) {
        Names texts;
        for (size_t r = 1; r < m.Rows().size(); ++r) texts.push_back(m.Rows()[r][size_t(column)]);
        return texts;
    }
    // The row that shows entry `index` (column 0 or 1 holds its address).
    static int RowOf(const DefineEditorModel& m, const std::string& address) {
        for (size_t r = 1; r < m.Rows().size(); ++r)
            if (m.Rows()[r][0] == address || m.Rows()[r][1] == address) return int(r);
        return -1;
    }
    // Saves and stores; the entries of the table afterwards.
    std::string Stored(DefineEditorModel& m, int index) {
        EXPECT_FALSE(m.Save());
        m.StoreInto(project.Defines[m.Kind()]);
        const auto& slot = project.Defines[m.Kind()].entries[size_t(index - 1)];
        return slot ? *slot : "<free>";
    }

    VeskProject project;
    DefineLookups lookups;
};

TEST_F(DefineEditor, TheTwoLayoutsAndTheRowsFilledFromTheTable) {
    Set(defkind::Constant, 3, "[100]MAXTEMP,upper%25 limit");
    Set(defkind::AnalogInput, 7, "[9]TEMP,probe");
    DefineEditorModel constants = Open(defkind::Constant);
    EXPECT_EQ(constants.Caption(), "Define Constants");
    EXPECT_EQ(constants.Layout().fixedColumns, 1);
    EXPECT_EQ(constants.Rows()[0], (DefineRow{"Id Ladder", "Value", "Name", "Description"}));
    EXPECT_EQ(constants.Rows().size(), 513u);
    EXPECT_EQ(constants.Rows()[3], (DefineRow{"$K:3", "100", "MAXTEMP", "upper% limit"}));
    EXPECT_EQ(constants.Rows()[4], (DefineRow{"$K:4", "", "", ""}));
    EXPECT_FALSE(constants.NameSortEnabled() || constants.IdSortEnabled() || constants.FilterEnabled());

    DefineEditorModel inputs = Open(defkind::AnalogInput);
    EXPECT_EQ(inputs.Caption(), "Define Analogic Input");
    EXPECT_EQ(inputs.Layout().fixedColumns, 2);
    EXPECT_EQ(inputs.Rows()[0], (DefineRow{"Address", "Id Ladder", "Name", "Description"}));
    EXPECT_EQ(inputs.Rows().size(), 129u);
    EXPECT_EQ(inputs.Rows()[7], (DefineRow{"7", "$IW:7", "TEMP", "probe"}));
    EXPECT_TRUE(inputs.NameSortEnabled());
    EXPECT_FALSE(inputs.IdSortEnabled());
    EXPECT_TRUE(inputs.FilterEnabled());
    // The last column takes the rest of a 652-pixel grid, less 30.
    EXPECT_EQ(DefineLastColumnWidth(inputs.Layout(), 652), 652 - 45 - 50 - 250 - 30);
    EXPECT_EQ(DefineLastColumnWidth(constants.Layout(), 652), 652 - 50 - 45 - 250 - 30);
}

TEST_F(DefineEditor, SavedEntriesOfEachKindOfRow) {
    struct Case {
        const char* what;
        int kind;
        DefineRow cells;  // the editable cells as typed (fixed cells ignored)
        const char* entry;
    };
    const Case cases[] = {
        {"constant with a value only", defkind::Constant, {"", "5", "", ""}, "[5]"},
        {"constant trimmed, tabs and all", defkind::Constant, {"", " 7\t", "\tMAX ", " top "}, "[7]MAX,top"},
        {"constant of blanks is \"[]\"", defkind::Constant, {"", "  ", " ", "\t"}, "[]"},
        {"constant left empty is free", defkind::Constant, {"", "", "", ""}, "<free>"},
        {"constant without a value", defkind::Constant, {"", "", "LIMIT", ""}, "[]LIMIT"},
        {"empty row is free", defkind::DigitalInput, {"", "", "", ""}, "<free>"},
        {"name as typed", defkind::DigitalInput, {"", "", " START ", ""}, " START "},
        {"description without name", defkind::DigitalInput, {"", "", "", "spare, for later"}, ",spare, for later"},
        {"percent and line break escaped", defkind::Variable, {"", "", "RATE", "50%\r\nof max"}, "RATE,50%25%0D%0Aof max"},
        {"name of blanks is no name", defkind::DigitalOutput, {"", "", "   ", "lamp"}, ",lamp"},
        {"row of blanks is free", defkind::DigitalOutput, {"", "", "   ", "  "}, "<free>"},
    };
    for (const Case& c : cases) {
        DefineEditorModel m = Open(c.kind);
        for (int col = 1; col < 4; ++col) m.SetCell(4, col, c.cells[size_t(col)]);
        EXPECT_EQ(Stored(m, 4), c.entry) << c.what;
    }
    // A description holding a percent sign shows decoded at the next opening.
    EXPECT_EQ(Open(defkind::Variable).Rows()[4][3], "50%\r\nof max");
    // The fixed cells cannot be edited.
    DefineEditorModel m = Open(defkind::DigitalInput);
    m.SetCell(4, 0, "9");
    m.SetCell(4, 1, "$I:9");
    EXPECT_EQ(m.Rows()[4][0], "4");
    EXPECT_EQ(m.Rows()[4][1], "$I:4");
}

TEST_F(DefineEditor, SaveReplacesTheWholeTableAndDropsTagsOutsideTheConstants) {
    Set(defkind::DigitalInput, 1, "[3]VALVE,main");
    Set(defkind::DigitalInput, 2, "PUMP");
    DefineEditorModel m = Open(defkind::DigitalInput);
    m.SetCell(2, 2, "");
    EXPECT_EQ(Stored(m, 1), "VALVE,main");
    EXPECT_EQ(Stored(m, 2), "<free>");
    // Operand names follow: a free input is named by its address.
    DefineLookups names(project, nullptr);
    EXPECT_EQ(names.GetOperandName(defkind::DigitalInput, 2, false), "$I:2");
}

TEST_F(DefineEditor, NameSortPutsCapitalsFirstAndTheFreeRowsLast) {
    Set(defkind::DigitalOutput, 1, "motor");
    Set(defkind::DigitalOutput, 3, "PUMP");
    Set(defkind::DigitalOutput, 4, "MOTOR");
    Set(defkind::DigitalOutput, 6, "PUMP,second");
    DefineEditorModel m = Open(defkind::DigitalOutput);
    m.SortByName();
    Names sorted{"MOTOR", "PUMP", "PUMP", "motor"};
    sorted.resize(256);
    EXPECT_EQ(Column(m, 2), sorted);
    EXPECT_EQ(Column(m, 0)[1], "3") << "equal names keep their order";
    EXPECT_EQ(Column(m, 0)[2], "6");
    EXPECT_EQ(Column(m, 0)[4], "2") << "the free rows follow in number order";
    EXPECT_FALSE(m.NameSortEnabled());
    EXPECT_TRUE(m.IdSortEnabled());
    m.SortById();
    EXPECT_EQ(Column(m, 2)[0], "motor");
    EXPECT_EQ(Column(m, 0)[255], "256");
    EXPECT_TRUE(m.NameSortEnabled());
    EXPECT_FALSE(m.IdSortEnabled());
}

TEST_F(DefineEditor, FilterByTheBeginningOfTheNameInUpperCase) {
    Set(defkind::DigitalInput, 1, "MOTOR");
    Set(defkind::DigitalInput, 2, "Motor2");
    Set(defkind::DigitalInput, 3, "PUMP");
    Set(defkind::DigitalInput, 5, "\xE9TAT");  // état
    project.Defines[defkind::DigitalInput].entries.resize(6);  // one free position: 4, and 6
    DefineEditorModel m = Open(defkind::DigitalInput);
    m.SetFilter("mo");
    EXPECT_EQ(Column(m, 2), (Names{"MOTOR", "Motor2", "", ""}));
    EXPECT_EQ(Column(m, 0), (Names{"1", "2", "4", "6"}));
    EXPECT_FALSE(m.NameSortEnabled() || m.IdSortEnabled());
    m.SetFilter("\xC9");  // É
    EXPECT_EQ(Column(m, 2)[0], "\xE9TAT");
    m.SetFilter("");
    EXPECT_EQ(Column(m, 0), (Names{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(m.NameSortEnabled());
}

TEST_F(DefineEditor, EditsMadeInASortedOrFilteredViewSurvive) {
    Set(defkind::Variable, 1, "ZETA");
    Set(defkind::Variable, 2, "ALPHA");
    DefineEditorModel m = Open(defkind::Variable);
    m.SortByName();
    m.SetCell(RowOf(m, "$M:1"), 3, "last one");
    m.SetCell(RowOf(m, "$M:3"), 2, "BETA");  // a free row, named while sorted
    m.SetFilter("B");
    EXPECT_EQ(Column(m, 2)[0], "BETA");
    m.SetCell(1, 3, "filtered edit");
    m.SetFilter("");
    m.SortByName();
    EXPECT_EQ(Column(m, 2).front(), "ALPHA");
    EXPECT_EQ(Stored(m, 1), "ZETA,last one");
    EXPECT_EQ(Stored(m, 3), "BETA,filtered edit");
    // Save shows every row in number order again.
    EXPECT_EQ(m.Rows().size(), 1025u);
    EXPECT_EQ(Column(m, 2)[0], "ZETA");
}

TEST_F(DefineEditor, NamesAndValuesTheProjectFileWouldMisreadAreRefused) {
    struct Case {
        int kind;
        int column;
        const char* text;
        const char* start;  // the beginning of the message
    };
    const Case cases[] = {
        {defkind::DigitalInput, 2, "A,B", "The name \"A,B\" of $I:2 holds a comma."},
        {defkind::DigitalInput, 2, "[X]Y", "The name \"[X]Y\" of $I:2 begins with \"[\"."},
        {defkind::Variable, 2, "TWO\nLINES", "The name of $M:2 holds a control character"},
        {defkind::Constant, 1, "1]0", "The value \"1]0\" of $K:2 holds \"]\"."},
        {defkind::Constant, 1, "1,5", "The value \"1,5\" of $K:2 holds a comma."},
        {defkind::Constant, 2, " A,B ", "The name \"A,B\" of $K:2 holds a comma."},
        {defkind::Constant, 1, "1\t2", "The value of $K:2 holds a control character"},
    };
    for (const Case& c : cases) {
        Set(c.kind, 2, c.kind == defkind::Constant ? "[1]KEPT" : "KEPT");
        DefineEditorModel m = Open(c.kind);
        if (c.kind != defkind::Constant) m.SortByName();  // the offending row elsewhere in the view
        m.SetCell(RowOf(m, DefineTableInfos[size_t(c.kind)].prefix + std::string("2")), c.column, c.text);
        const std::vector<DefineRow> shown = m.Rows();
        const std::optional<DefineProblem> problem = m.Save();
        ASSERT_TRUE(problem) << c.text;
        EXPECT_EQ(problem->text.rfind(c.start, 0), 0u) << problem->text;
        EXPECT_EQ(problem->entry, 2);
        EXPECT_EQ(problem->column, c.column);
        EXPECT_EQ(m.Rows(), shown) << "the view stays as it was";
        EXPECT_EQ(*project.Defines[size_t(c.kind)].entries[1], c.kind == defkind::Constant ? "[1]KEPT" : "KEPT");
    }
    // A description may hold commas and brackets: it is escaped.
    DefineEditorModel m = Open(defkind::Constant);
    m.SetCell(2, 3, "a, [b]");
    EXPECT_EQ(Stored(m, 2), "[1]KEPT,a, [b]");
}

// Names the compiler would refuse at a line of the generated build file are
// refused here, where the user can mend them: anything but a letter or "_"
// then letters, digits and "_", and a name that another entry of this table
// or of another one has, without regard to case.
TEST_F(DefineEditor, NamesTheCompilerWouldRefuseAreRefused) {
    struct Case {
        int kind;
        int column;
        const char* text;
        const char* start;  // the beginning of the message; "" none
    };
    const Case cases[] = {
        {defkind::DigitalInput, 2, "Z\xFCndung", "The name \"Z\xFCndung\" of $I:3 is not a name the compiler takes."},
        {defkind::DigitalInput, 2, "START BUTTON", "The name \"START BUTTON\" of $I:3 is not a name"},
        {defkind::DigitalInput, 2, "2ND", "The name \"2ND\" of $I:3 is not a name"},
        {defkind::Constant, 2, "$K:3", "The name \"$K:3\" of $K:3 is not a name"},
        {defkind::DigitalInput, 2, "motor", "The name \"motor\" of $I:3 is the name of $I:1 already."},
        {defkind::DigitalInput, 2, " PUMP ", "The name \"PUMP\" of $I:3 is the name of $O:4 already."},
        // Words of the language, in any case; a name that only begins with one is a name.
        {defkind::DigitalInput, 2, "IF", "The name \"IF\" of $I:3 is a word of the QV language."},
        {defkind::Constant, 2, " state ", "The name \"state\" of $K:3 is a word of the QV language."},
        {defkind::DigitalInput, 2, "IFX", ""},
        {defkind::DigitalInput, 2, " _Valve_2 ", ""},
        {defkind::DigitalInput, 3, "motor MOTOR", ""},  // a description may say anything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        project.ClearDefines();
        Set(defkind::DigitalInput, 1, "MOTOR");
        Set(defkind::DigitalOutput, 4, "Pump,the pump");
        DefineEditorModel m = Open(c.kind);
        m.SetOtherNames({{"Pump", "$O:4"}});
        m.SetLanguageWords([](std::string_view word) { return word == "IF" || word == "if" || word == "state"; });
        m.SetCell(3, c.column, c.text);
        const std::optional<DefineProblem> problem = m.Save();
        if (!*c.start) {
            EXPECT_FALSE(problem) << problem->text;
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->text.rfind(c.start, 0), 0u) << problem->text;
        EXPECT_EQ(problem->entry, 3);
        EXPECT_EQ(problem->column, 2);
    }
}

}  // namespace
}  // namespace qelmo

/*
 * Checks how a define table becomes the watch list's items: each entry is reduced to its bare
 * name, a blank keeps its place, and an item's number is its table index plus one.
 */
#include "qelmo/monitor/monitordefines.h"

#include <gtest/gtest.h>

#include "qelmo/monitor/watchlist.h"
#include "qelmo/project/operandnames.h"

namespace {

TEST(MonitorDefines, EveryEntryOfTheTableUpToItsLastIsOffered) {
    qelmo::VeskProject project;
    project.ClearDefines();
    auto& inputs = project.Defines[qelmo::defkind::DigitalInput].entries;
    inputs[0] = "START,first input";
    inputs[2] = "[3]STOP";
    inputs[3] = ",only a comment";
    inputs.back() = "LAST";  // number 256
    qelmo::DefineLookups lookups(project, nullptr);
    auto names = qelmo::MonitorDefineNames(lookups, qelmo::defkind::DigitalInput);
    ASSERT_EQ(names.size(), 256u);
    EXPECT_EQ(names[0], "START");
    EXPECT_EQ(names[1], "");
    EXPECT_EQ(names[2], "STOP");

    // The names now go through a watch list: index 1 is blank and left out, yet index 2 still
    // becomes item 3.
    std::vector<std::string> regions;
    qelmo::WatchListSources src;
    src.digitalInputs = names;
    qelmo::WatchList list(regions, src);
    std::vector<std::string> items;
    for (const auto& i : list.sdi) items.push_back(i.text);
    EXPECT_EQ(items, (std::vector<std::string>{"1- START", "3- STOP", "256- LAST"}));

    EXPECT_TRUE(qelmo::MonitorDefineNames(lookups, qelmo::defkind::Label).empty());
}

}  // namespace

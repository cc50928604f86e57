// Which test prints each message of a program's table. A program's message
// test lists, for every row of its table, the test of the behaviour that
// prints it (or, for the few no input can reach, the reason). Two checks
// keep the list true:
//   - message_coverage_faults(): every row has exactly one entry, and each
//     named test exists in this test program;
//   - the listener install_message_coverage() adds: whenever a named test
//     runs (alone, as ctest runs it, or with all the others), the messages
//     listed for it must have been printed during it, else it fails.
// Printed means filled in by the program's reporters: tarnrt tells its
// message observer of each (tarnrt::set_message_observer).
//
// To find a test for a new message, run the test program with
// QELMO_MESSAGE_SURVEY=<file>: it writes "<kind> <number> <test>" for each
// message and each test that printed it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tarnrt/diag.h"

namespace tarnrt::test {

// Why no test prints a message: the reasons the coverage lists of the
// programs share.
namespace why_untested {
constexpr const char* kProgramFault = "a fault of the program itself, which no input may cause";
constexpr const char* kNoCancel = "a console run has no cancel request";
constexpr const char* kMemory = "printed only when memory runs out";
constexpr const char* kDiskFailure = "printed only when the disk fails under an open file";
constexpr const char* kNoTestYet = "no test of this program prints it yet";
}  // namespace why_untested

struct MessageCoverage {
    template <MessageKind K, typename... A>
    constexpr MessageCoverage(Message<K, A...> m, const char* test_, const char* reason_ = nullptr)
        : kind(K), number(m.number()), test(test_), reason(reason_) {}
    MessageKind kind;
    int number;
    const char* test;    // "Suite.Name" of a test of this program that prints it, or null
    const char* reason;  // with no test: why no input reaches the message
};

namespace detail {

struct CoverageState {
    const MessageTable* table = nullptr;
    std::vector<MessageCoverage> entries;
    std::set<std::pair<MessageKind, int>> printed;  // during the current test
    std::set<std::pair<std::pair<MessageKind, int>, std::string>> survey;
    std::string currentTest;
};

inline CoverageState& coverage_state() {
    static CoverageState state;
    return state;
}

inline void coverage_observe(const MessageTable& table, MessageKind kind, int number) {
    CoverageState& s = coverage_state();
    if (&table != s.table) return;
    s.printed.insert({kind, number});
    s.survey.insert({{kind, number}, s.currentTest});
}

class CoverageListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        CoverageState& s = coverage_state();
        s.printed.clear();
        s.currentTest = std::string(info.test_suite_name()) + "." + info.name();
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        CoverageState& s = coverage_state();
        if (!info.should_run() || info.result()->Skipped()) return;
        for (const MessageCoverage& e : s.entries) {
            if (!e.test || s.currentTest != e.test || s.printed.count({e.kind, e.number})) continue;
            ADD_FAILURE() << s.currentTest << " is the test listed for message " << int(e.kind) << "/" << e.number
                          << " (\"" << message_text(*s.table, e.kind, e.number)
                          << "\"), but it did not print it: list the test that does";
        }
    }
    void OnTestProgramEnd(const testing::UnitTest&) override {
        const char* path = std::getenv("QELMO_MESSAGE_SURVEY");
        if (!path || !*path) return;
        if (std::FILE* f = std::fopen(path, "w")) {
            for (const auto& [key, test] : coverage_state().survey)
                std::fprintf(f, "%d %d %s\n", int(key.first), key.second, test.c_str());
            std::fclose(f);
        }
    }
};

}  // namespace detail

// Watches every test of this program for the messages `entries` list for it
// (call once, before the tests run: from a namespace-scope initialiser).
inline bool install_message_coverage(const MessageTable& table, std::vector<MessageCoverage> entries) {
    detail::CoverageState& s = detail::coverage_state();
    s.table = &table;
    s.entries = std::move(entries);
    set_message_observer(detail::coverage_observe);
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    // Before the printer, so that a failure shows against the test's own result line.
    testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new detail::CoverageListener);
    if (printer) listeners.Append(printer);
    return true;
}

// What is wrong with the list: a row of the table without entry or with two,
// an entry for no row, an entry with neither test nor reason, a named test
// this program does not have.
inline std::vector<std::string> message_coverage_faults(const MessageTable& table,
                                                        const std::vector<MessageCoverage>& entries) {
    std::vector<std::string> faults;
    std::set<std::string> tests;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            tests.insert(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
    }
    std::map<std::pair<MessageKind, int>, int> listed;
    for (const MessageCoverage& e : entries) {
        std::string name = std::to_string(int(e.kind)) + "/" + std::to_string(e.number);
        ++listed[{e.kind, e.number}];
        if (e.number < 0 || e.number >= message_range(table, e.kind).count) faults.push_back(name + ": no such row");
        if (!e.test && !e.reason) faults.push_back(name + ": neither a test nor a reason");
        if (e.test && !tests.count(e.test)) faults.push_back(name + ": no test " + e.test);
    }
    for (size_t i = 0; i < table.count; ++i) {
        const MessageRow& row = table.rows[i];
        int n = listed[{row.kind, row.number}];
        if (n != 1)
            faults.push_back(std::to_string(int(row.kind)) + "/" + std::to_string(row.number) + " \"" + row.text +
                             "\": listed " + std::to_string(n) + " times");
    }
    return faults;
}

}  // namespace tarnrt::test

// The runtime shared with the linker: pools, interning, searches, the sort
// and the message forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tarnrt/diag.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnrt {
namespace {

TEST(Pool, SmallRequestsAreRoundedToEightBytesWithinOneBlock) {
    pool_release(2);
    auto* a = static_cast<char*>(pool_alloc(1, 2));
    auto* b = static_cast<char*>(pool_alloc(1, 2));
    auto* c = static_cast<char*>(pool_alloc(9, 2));
    auto* d = static_cast<char*>(pool_alloc(1, 2));
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(c - b, 8);
    EXPECT_EQ(d - c, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    pool_release(2);
}

TEST(Pool, ReleasedBlocksServeLaterRequestsOfAnyPool) {
    pool_release(2);
    pool_release(3);
    void* big = pool_alloc(20000, 2);  // larger than a standard block
    std::memset(big, 0xAB, 20000);
    pool_release(2);
    size_t before = pool_system_bytes();
    void* again = pool_alloc(15000, 3);  // fits the released block
    EXPECT_EQ(again, static_cast<char*>(big));
    EXPECT_EQ(pool_system_bytes(), before);
    pool_release(3);
}

// A request larger than every released block gets a block of its own and
// leaves the released ones to the requests after it (a pass's section
// buffers used to throw away all of the pass before's blocks).
TEST(Pool, ARequestTooLargeForTheReleasedBlocksLeavesThemToLaterOnes) {
    pool_release(2);
    pool_release(3);
    std::vector<char*> small;
    for (int i = 0; i < 8; ++i) small.push_back(static_cast<char*>(pool_alloc(9000, 2)));
    pool_release(2);
    void* big = pool_alloc(100000, 3);
    size_t afterBig = pool_system_bytes();
    for (int i = 0; i < 8; ++i) {
        char* again = static_cast<char*>(pool_alloc(9000, 2));
        EXPECT_NE(std::find(small.begin(), small.end(), again), small.end()) << "request " << i;
    }
    EXPECT_EQ(pool_system_bytes(), afterBig);
    std::memset(big, 0, 100000);
    pool_release(2);
    pool_release(3);
}

// A pool released after every statement keeps its first block, emptied, for
// its next requests; the blocks after it serve any pool, and no request of
// either pool may share bytes with one of the other.
TEST(Pool, AReleasedPoolKeepsItsFirstBlockAndGivesTheOthersBack) {
    pool_alloc(20000, 2);  // a block of its own: the release after it empties the pool
    pool_release(2);
    pool_release(3);
    std::vector<char*> before;
    for (int i = 0; i < 3000; ++i) before.push_back(static_cast<char*>(pool_alloc(16, 2)));  // several blocks
    pool_release(2);
    size_t systemBytes = pool_system_bytes();
    std::vector<std::pair<char*, int>> taken;  // (start, pool)
    for (int i = 0; i < 2000; ++i) {
        taken.emplace_back(static_cast<char*>(pool_alloc(16, 3)), 3);
        taken.emplace_back(static_cast<char*>(pool_alloc(16, 2)), 2);
    }
    EXPECT_NE(std::find(before.begin(), before.end(), taken[1].first), before.end()) << "pool 2 starts in its own bytes";
    EXPECT_EQ(pool_system_bytes(), systemBytes) << "released blocks serve both pools";
    std::sort(taken.begin(), taken.end());
    for (size_t i = 1; i < taken.size(); ++i) ASSERT_GE(taken[i].first, taken[i - 1].first + 16) << "request " << i;
    pool_release(2);
    pool_release(3);
}

// Blocks come from ever larger regions of system memory; blocks cut from
// one region, and requests larger than a region, must never overlap.
TEST(Pool, BlocksFromManyRegionsKeepTheirOwnBytes) {
    pool_release(2);
    std::vector<std::pair<unsigned char*, size_t>> taken;
    for (int i = 0; i < 600; ++i) {
        size_t size = i % 100 == 99 ? (size_t(5) << 20) + 24 : 20000 + size_t(i % 7) * 8;
        auto* p = static_cast<unsigned char*>(pool_alloc(size, 2));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        std::memset(p, i & 0xFF, size);
        taken.emplace_back(p, size);
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        auto [p, size] = taken[i];
        ASSERT_EQ(p[0], i & 0xFF) << i;
        ASSERT_EQ(p[size - 1], i & 0xFF) << i;
    }
    pool_release(2);
}

TEST(Pool, CallocZeroesAndReleaseOfAnUnusedPoolDoesNothing) {
    pool_release(1);
    pool_release(1);
    auto* p = static_cast<unsigned char*>(pool_calloc(64, 1));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
    pool_release(1);
}

TEST(Intern, EqualBytesGiveOnePointerAndCaseMatters) {
    pool_release(0);
    intern_init();
    const char* a = intern_name("Loop");
    const char* b = intern_name(std::string("Lo") + "op");
    const char* c = intern_name("LOOP");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_STREQ(a, "Loop");
    EXPECT_EQ(interned_length(a), 4u);
    // Texts with embedded zero bytes and the empty text are names too.
    const char* z1 = intern_name_len("a\0b", 3);
    EXPECT_EQ(z1, intern_name_len("a\0b", 3));
    EXPECT_NE(z1, intern_name("a"));
    EXPECT_EQ(intern_name(""), intern_name(""));
    pool_release(0);
}

TEST(Intern, NamesThatDifferInOneByteAnywhereStayApart) {
    // Names of every length up to past two words, each against the names
    // of its length that differ from it in one byte, wherever that byte is;
    // the same bytes elsewhere in memory find the same copy.
    pool_release(0);
    intern_init();
    for (size_t length = 1; length <= 17; ++length) {
        const std::string base(length, 'q');
        const char* stored = intern_name(base);
        for (size_t at = 0; at < length; ++at) {
            std::string other = base;
            other[at] = 'r';
            const char* changed = intern_name(other);
            EXPECT_NE(changed, stored) << length << " " << at;
            EXPECT_EQ(changed, intern_name(std::string(other))) << length << " " << at;
            EXPECT_EQ(std::string(changed, interned_length(changed)), other);
        }
        EXPECT_EQ(stored, intern_name(base.substr(0, length - 1) + "q")) << length;
        EXPECT_NE(stored, intern_name(base + "q")) << length;
    }
    pool_release(0);
}

TEST(Intern, ManyNamesStayDistinctAndFindable) {
    pool_release(0);
    intern_init();
    std::vector<const char*> stored;
    for (int i = 0; i < 20000; ++i) stored.push_back(intern_name("label" + std::to_string(i)));
    EXPECT_EQ(intern_count(), 20000u);
    for (int i = 0; i < 20000; i += 997) EXPECT_EQ(stored[size_t(i)], intern_name("label" + std::to_string(i)));
    pool_release(0);
}

// Each run's pools and names are its own: a run inside another (as a test
// makes one) and runs at once on two threads see none of each other's.
TEST(RunMemory, EachRunHasItsOwnPoolsAndNames) {
    RunMemory outer;
    {
        RunMemoryScope use(outer);
        const char* loop = intern_name("Loop");
        EXPECT_EQ(intern_count(), 1u);
        void* block = pool_alloc(64, 0);
        {
            RunMemory inner;
            RunMemoryScope useInner(inner);
            EXPECT_EQ(pool_system_bytes(), 0u) << "a fresh run has taken nothing yet";
            EXPECT_EQ(intern_count(), 0u);
            EXPECT_NE(intern_name("Loop"), loop);
            EXPECT_NE(pool_alloc(64, 0), block);
            EXPECT_NE(&run_memory(), &outer);
        }
        EXPECT_EQ(&run_memory(), &outer) << "the outer run's memory comes back";
        EXPECT_EQ(intern_name("Loop"), loop);
        EXPECT_EQ(intern_count(), 1u);
    }

    // Two runs at once: each interns the same names in its own table and
    // fills its own pools; neither sees a name or a byte of the other.
    auto run = [](int seed, bool& ok) {
        RunMemory memory;
        RunMemoryScope use(memory);
        std::vector<const char*> stored;
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 20000; ++i) {
            stored.push_back(intern_name("label" + std::to_string(i)));
            auto* p = static_cast<unsigned char*>(pool_alloc(24, 1 + i % 3));
            std::memset(p, seed, 24);
            blocks.push_back(p);
        }
        ok = intern_count() == 20000u;
        for (int i = 0; i < 20000; ++i) {
            ok = ok && stored[size_t(i)] == intern_name("label" + std::to_string(i));
            ok = ok && blocks[size_t(i)][0] == seed && blocks[size_t(i)][23] == seed;
        }
    };
    bool ok[2] = {false, false};
    std::thread second(run, 0x5A, std::ref(ok[1]));
    run(0xA5, ok[0]);
    second.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
}

TEST(Search, KeywordSearchIgnoresCase) {
    static constexpr KeywordRow table[] = {{"data", 1}, {"logic", 2}, {"macro", 3}, {"nodata", 4}, {"off", 5}, {"on", 6}};
    struct Case {
        const char* name;
        int value;  // 0: absent
    } cases[] = {{"DATA", 1}, {"Logic", 2}, {"on", 6}, {"OFF", 5}, {"onx", 0}, {"", 0}, {"mac", 0}};
    for (const auto& c : cases) {
        const KeywordRow* row = keyword_search(c.name, table, std::size(table));
        EXPECT_EQ(row ? row->value : 0, c.value) << c.name;
    }
}

TEST(Search, CodeTableUpperCasesTheInput) {
    static constexpr CodeRow table[] = {{"$ISDEFED", 321}, {"HIGH", 317}, {"HIGH16", 318}, {"LOW", 319}, {"SHL", 292}};
    EXPECT_EQ(table_search_code("high", table, std::size(table)), 317);
    EXPECT_EQ(table_search_code("High16", table, std::size(table)), 318);
    EXPECT_EQ(table_search_code("$isdefed", table, std::size(table)), 321);
    EXPECT_EQ(table_search_code("HIG", table, std::size(table)), 256);
}

TEST(Search, CompareNoCaseSortsUnderscoreBeforeLetters) {
    EXPECT_EQ(compare_nocase("abc", "ABC"), 0);
    EXPECT_LT(compare_nocase("a_b", "aab"), 0);
    EXPECT_LT(compare_nocase("ab", "abc"), 0);
    EXPECT_GT(compare_bytes("\xE9", "z"), 0);
}

TEST(ShellSort, OrdersByTheComparisonAndKeepsItsExactSwapOrderForEqualKeys) {
    // Keys compare by their first letter only; the Shell sort is not stable,
    // and its result for equal keys is part of the listing order.
    std::vector<std::string> items = {"d1", "b1", "a1", "b2", "c1", "a2", "b3"};
    shell_sort(items.data(), items.size(), [](const std::string& x, const std::string& y) { return int(x[0]) - int(y[0]); });
    std::vector<std::string> expected = {"a1", "a2", "b2", "b1", "b3", "c1", "d1"};
    EXPECT_EQ(items, expected);
}

// A small list read as the programs read theirs: its rows, then the
// constants made from them.
#define TEST_MESSAGES(MESSAGE)                           \
    MESSAGE(TEST_ZERO, Error, 0, "zero")                 \
    MESSAGE(TEST_ONE, Error, 1, "one %s", const char*)   \
    MESSAGE(TEST_TWO, Error, 2, "two")                   \
    MESSAGE(TEST_NUMBER, Error, 3, "number %d", int)     \
    MESSAGE(TEST_W0, Warning, 0, "w0")                   \
    MESSAGE(TEST_U0, Usage, 0, "u0")                     \
    MESSAGE(TEST_T0, Text, 0, "t")
constexpr MessageRow kTestRows[] = {TEST_MESSAGES(TARNRT_MESSAGE_ROW)};
#define TEST_CONSTANT(...) TARNRT_MESSAGE_CONSTANT(kTestRows, __VA_ARGS__)
TEST_MESSAGES(TEST_CONSTANT)
#undef TEST_CONSTANT
constexpr MessageTable kTest = message_table(kTestRows);

// Another program's list: a constant of it has no row in kTest.
constexpr MessageRow kOtherRows[] = {
    list_row(std::type_identity<Error<const char*>>{}, 0, "other %s"),
};
constexpr Error<const char*> OTHER_ZERO =
    detail::MessageList::constant<kOtherRows>(std::type_identity<Error<const char*>>{}, 0);
constexpr MessageTable kOther = message_table(kOtherRows);

TEST(Diag, PrefixesAndTableLookup) {
    using K = MessageKind;
    const MessageTable& t = kTest;
    EXPECT_EQ(diag_prefix(K::Error, "TARNASM", 12), "TARNASM-E0012 Error: ");
    EXPECT_EQ(diag_prefix(K::Warning, "TARNLINK", 4), "TARNLINK-W0004 Warning: ");
    EXPECT_EQ(diag_prefix(K::Fatal, "TARNASM", 15), "TARNASM-F0015 Fatal: ");
    EXPECT_STREQ(message_text(t, K::Error, 1), "one %s");
    EXPECT_STREQ(message_text(t, K::Warning, 0), "w0");
    EXPECT_EQ(message_row(t, K::Usage, 0), &kTestRows[5]);
    EXPECT_EQ(message_string(t, TEST_ONE, "x"), "one x");
    EXPECT_EQ(message_string(t, TEST_NUMBER, 42), "number 42");
    EXPECT_STREQ(message_text(t, TEST_T0), "t");
    EXPECT_EQ(diag_line("TARNLINK", K::Error, 7, "text"), "TARNLINK-E0007 Error: text\n");
    // A bare number cannot give a message its values.
    EXPECT_EQ(bare_message_text(t, K::Error, 2), "two");
    EXPECT_EQ(bare_message_text(t, K::Error, 1), std::nullopt);
    EXPECT_EQ(format_string("%s-%04d", "X", 7), "X-0007");
    EXPECT_EQ(format_string("%s", std::string(2000, 'y').c_str()).size(), 2000u);
}

// A constant is its row: its number, its text and its value types are the
// row's (a constant made any other way does not compile: the MessageConstant
// tests, planted_messages.cpp).
TEST(Diag, AConstantIsMadeFromItsRowOfTheList) {
    static_assert(TEST_NUMBER.number() == 3 && &TEST_NUMBER.row() == &kTestRows[3]);
    static_assert(int(TEST_TWO) == 2);
    static_assert(kTestRows[1].arguments == 1 && kTestRows[1].types[0] == detail::ArgType::String);
    static_assert(kTestRows[3].types[0] == detail::ArgType::Int);
    SUCCEED();
}

// A number without a row is never read as another row: the lookup misses,
// and a bare number's text is none, for the caller's internal error. A
// constant of another program's list prints an internal error, not the
// row of its number here (which takes no value, where the constant gives one).
TEST(Diag, ALookupMissIsNeverAnotherRow) {
    using K = MessageKind;
    const MessageTable& t = kTest;
    struct Case {
        MessageKind kind;
        int number;
    };
    const Case misses[] = {{K::Error, 4}, {K::Error, 99}, {K::Error, -5}, {K::Warning, 1}, {K::Fatal, 0}, {K::Line, 0}};
    for (const Case& c : misses) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + "/" + std::to_string(c.number));
        EXPECT_EQ(message_row(t, c.kind, c.number), nullptr);
        EXPECT_STREQ(message_text(t, c.kind, c.number), "");
        EXPECT_EQ(bare_message_text(t, c.kind, c.number), std::nullopt);
    }
    EXPECT_EQ(message_string(t, OTHER_ZERO, "x"), "Internal error: a message of another program's table");
    EXPECT_EQ(message_string(kOther, OTHER_ZERO, "x"), "other x");
}

TEST(Diag, ATableIsValidOnlyWithEachKindTogetherAndNumberedWithoutGaps) {
    using K = MessageKind;
    static constexpr MessageRow gap[] = {{K::Error, 0, "", 0, {}}, {K::Error, 2, "", 0, {}}};
    static constexpr MessageRow twice[] = {{K::Error, 0, "", 0, {}}, {K::Error, 0, "", 0, {}}};
    static constexpr MessageRow split[] = {
        {K::Error, 0, "", 0, {}}, {K::Warning, 0, "", 0, {}}, {K::Error, 1, "", 0, {}}};
    static constexpr MessageRow late[] = {{K::Fatal, 1, "", 0, {}}};
    static_assert(!message_table_valid(gap, 2));
    static_assert(!message_table_valid(twice, 2));
    static_assert(!message_table_valid(split, 3));
    static_assert(!message_table_valid(late, 1));
    static constexpr MessageRow good[] = {{K::Fatal, 0, "", 0, {}}, {K::Fatal, 1, "", 0, {}}, {K::Error, 0, "", 0, {}}};
    static_assert(message_table_valid(good, 3));
    SUCCEED();
}

// What list_row() lets into a table: a text whose conversions take exactly the
// message's argument types, in order (the cases the programs' texts use and
// the mistakes a text or a constant can make).
TEST(Diag, ATextMustTakeExactlyItsMessagesArgumentTypes) {
    static_assert(format_takes<>("Syntax error"));
    static_assert(format_takes<>("100%% done"));
    static_assert(format_takes<const char*>("Label '%s' is already defined"));
    static_assert(format_takes<unsigned long, unsigned long>("Phase error between passes (%08lX!=%08lX)"));
    static_assert(format_takes<double>("Fixed-point number '%lf' is out of range [-1.0,1.0)"));
    static_assert(format_takes<char, const char*>("Option '%c': invalid parameter '%s'."));
    static_assert(format_takes<const char*, int>("file %s: line %04d: "));
    static_assert(format_takes<const char*, unsigned long, const char*>("in '%s' at %08lX using '%s'"));
    static_assert(format_takes<long>("%5ld"));
    static_assert(format_takes<double>("%-8.3g"));
    // A value too many or too few.
    static_assert(!format_takes<const char*>("Syntax error"));
    static_assert(!format_takes<>("Symbol '%s' is not defined"));
    static_assert(!format_takes<const char*>("Macro trailer name '%s' does not match '%s'"));
    // The wrong type: an int where a long is printed, a pointer for a number.
    static_assert(!format_takes<int, int>("(%08lX!=%08lX)"));
    static_assert(!format_takes<unsigned int>("%08lX"));
    static_assert(!format_takes<int>("%s"));
    static_assert(!format_takes<const char*>("%d"));
    static_assert(!format_takes<char>("%d"));
    static_assert(!format_takes<float>("%lf"));
    static_assert(!format_takes<std::string>("%s"));
    // The order.
    static_assert(!format_takes<const char*, char>("Option '%c': invalid parameter '%s'."));
    // What the checker does not read is refused, not passed.
    static_assert(!format_takes<int, int>("%*d"));
    static_assert(!format_takes<long long>("%lld"));
    static_assert(!format_takes<>("a lone %"));
    static_assert(!format_takes<int>("%n"));
    SUCCEED();
}

TEST(Diag, TheBannerIsTheToolSetsThreeLines) {
    EXPECT_EQ(banner_text("Tarn Linkage Editor", "C2.12"),
              "Tarn Linkage Editor Version C2.12.\n"
              "Part of the Qelmo tool set for Zentrel QV controllers.\n"
              "Provided as is, without warranty of any kind.\n");
}

TEST(Diag, TheObserverIsToldOfEveryMessageFilledIn) {
    static std::vector<std::pair<MessageKind, int>> seen;
    seen.clear();
    set_message_observer([](const MessageTable& table, MessageKind kind, int number) {
        if (&table == &kTest) seen.push_back({kind, number});
    });
    message_string(kTest, TEST_NUMBER, 5);
    (void)bare_message_text(kTest, MessageKind::Error, 0);
    (void)message_text(kTest, TEST_T0);
    (void)message_text(kTest, MessageKind::Error, 1);  // a look at the table prints nothing
    set_message_observer(nullptr);
    EXPECT_EQ(seen, (std::vector<std::pair<MessageKind, int>>{
                        {MessageKind::Error, 3}, {MessageKind::Error, 0}, {MessageKind::Text, 0}}));
}

}  // namespace
}  // namespace tarnrt

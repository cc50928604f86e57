// The token file: records of every size, pointers carried as distances, and
// the replay of pass 1's tokens in pass 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "harness.h"
#include "tarnasm/asm.h"
#include "tarnasm/report.h"
#include "tarnasm/symbols.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

TEST(TokenFile, RecordsRoundTripWithTheirSizes) {
    ScanSession session;
    Assembler& a = session.a;
    std::FILE* f = std::tmpfile();
    token_file_attach(a, f);
    AsmSymbol* sym = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name("sym"));
    AsmSymbol* next = asm_symbol_lookup_or_create(a, NS_ORDINARY, intern_name("next"));
    std::vector<AsmToken> tokens(10);
    tokens[0].code = TOK_INTEGER;
    tokens[0].value = 0xDEADBEEF;
    tokens[1].code = TOK_FLOAT;
    tokens[1].set_real(-2.75);
    tokens[2].code = TOK_MNEMONIC;
    tokens[2].ptr = &tokens;  // any row pointer
    tokens[2].modifier = 0xFFFFFFF5;  // sign-extended 16-bit suffix bits
    tokens[3].code = TOK_STRING;
    tokens[3].ptr = intern_name("text");
    tokens[4].code = TOK_SYMBOL;
    tokens[4].ptr = next;
    tokens[5].code = TOK_SYMBOL;  // made before the one above: a distance back
    tokens[5].ptr = sym;
    tokens[6].code = TOK_SYMBOL;
    tokens[6].ptr = nullptr;
    tokens[7].code = TOK_END;
    tokens[8].code = TOK_COMMA;
    tokens[9].code = TOK_INTEGER;  // zero
    std::vector<size_t> sizes;
    for (const auto& t : tokens) {
        size_t before = a.tokens.held;
        write_token_record(a, t);
        sizes.push_back(a.tokens.held - before);
    }
    ASSERT_TRUE(token_file_rewind(a));
    // A one-byte code and a number of up to five bytes (none when zero); a
    // pointer as its distance from the one before of its code (the first
    // from null), in a few bytes when the two lie close together.
    EXPECT_EQ(sizes[0], size_t(1 + 5));
    EXPECT_EQ(sizes[1], size_t(1 + 1 + 4));
    EXPECT_LE(sizes[2], size_t(1 + 10 + 3));
    EXPECT_LE(sizes[3], size_t(1 + 10));
    EXPECT_LE(sizes[5], size_t(1 + 2)) << "two symbols made one after the other";
    EXPECT_LE(sizes[6], size_t(1 + 10));
    EXPECT_EQ(sizes[7], size_t(3 + 1));
    EXPECT_EQ(sizes[8], size_t(1)) << "a code whose value is zero takes its byte alone";
    EXPECT_EQ(sizes[9], size_t(1));
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(std::ftell(f), 0) << "records that fit in memory stay there";
    for (const auto& t : tokens) {
        AsmToken back;
        ASSERT_TRUE(read_token_record(a, back));
        EXPECT_EQ(back.code, t.code);
        EXPECT_EQ(back.ptr, t.ptr);
        if (!token_has_pointer(t.code)) {
            EXPECT_EQ(back.value, t.value);
        }
        if (t.code == TOK_FLOAT) {
            EXPECT_DOUBLE_EQ(back.real(), -2.75);
        }
        if (t.code == TOK_MNEMONIC) {
            EXPECT_EQ(back.modifier, 0xFFFFFFF5u);
        }
    }
    AsmToken past;
    EXPECT_FALSE(read_token_record(a, past));
    token_file_attach(a, nullptr);
    std::fclose(f);
}

// Records over several blocks of memory, runs of constant items among
// them, stay there and come back in order; beyond the memory limit they go
// through the file, a block at a time, and come back in the same order.
TEST(TokenFile, RecordsOverManyBlocksComeBackInOrder) {
    constexpr uint32_t kCount = 1000000;  // about 4.7 MB of records
    // Pointers back and forth over an area: distances of either sign.
    static char area[4096];
    auto pointer = [](uint32_t i) -> const void* { return area + (i * 7) % sizeof area; };
    // Now and then the longest run of constant items, with values of every
    // size: records of some 1,600 bytes across the ends of blocks.
    constexpr int kItems = TokenStreamState::kItemsMax;
    auto isItems = [](uint32_t i) { return i % 997 == 500; };
    auto item = [](uint32_t i, int k) { return (i + uint32_t(k)) * 2654435761u >> (k % 32); };
    // With a file of the caller's, or with the run's own, made only when
    // the records first outgrow memory.
    struct Case {
        size_t limit;
        bool through_file;
        bool own_file;
    };
    for (Case c : {Case{size_t(16) << 20, false, true}, Case{size_t(1) << 17, true, true},
                   Case{size_t(16) << 20, false, false}, Case{size_t(1) << 17, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.limit << (c.own_file ? " caller's file" : " run's file"));
        ScanSession session;
        Assembler& a = session.a;
        std::FILE* f = c.own_file ? std::tmpfile() : nullptr;
        if (f) token_file_attach(a, f);
        else token_file_attach_spilling(a);
        a.tokens.memory_limit = c.limit;
        // The place after each record, which must name that record alone
        // and be the same when pass 2 has read it (in memory; records that
        // went through the file have none).
        a.pass = 1;
        std::vector<uint64_t> places;
        for (uint32_t i = 0; i < kCount; ++i) {
            AsmToken t;
            t.code = i % 3 ? TOK_INTEGER : TOK_STRING;
            t.value = i * 2654435761u;
            t.ptr = i % 3 ? nullptr : pointer(i);
            if (isItems(i)) {
                t.code = TOK_CONSTANT_ITEMS;
                t.value = kItems;
                for (int k = 0; k < kItems; ++k) a.tokens.items[k] = item(i, k);
            }
            write_token_record(a, t);
            places.push_back(token_record_place(a));
        }
        ASSERT_TRUE(token_file_rewind(a));
        ASSERT_EQ(a.tokens.in_file, c.through_file);
        if (!c.own_file) {
            // No file at all until the first spill; then the run's own.
            ASSERT_EQ(a.temps.token_file != nullptr, c.through_file);
            ASSERT_EQ(a.tokens.file, a.temps.token_file);
            f = a.temps.token_file;
        }
        if (f) std::fseek(f, 0, SEEK_END);
        if (c.through_file) {
            EXPECT_GT(std::ftell(f), long(c.limit));
        } else {
            if (f) {
                EXPECT_EQ(std::ftell(f), 0);
            }
            EXPECT_GT(a.tokens.blocks.size(), size_t(2));
        }
        if (f) std::rewind(f);
        a.pass = 2;
        uint32_t right = 0, placed = 0;
        for (uint32_t i = 0; i < kCount; ++i) {
            AsmToken back;
            ASSERT_TRUE(read_token_record(a, back)) << i;
            const uint64_t place = token_record_place(a);
            if (c.through_file) placed += place == 0;
            else placed += place == places[i] && (i == 0 || place > places[i - 1]);
            if (isItems(i)) {
                bool same = back.code == TOK_CONSTANT_ITEMS && back.value == uint32_t(kItems);
                for (int k = 0; same && k < kItems; ++k) same = a.tokens.items[k] == item(i, k);
                right += same;
                continue;
            }
            right += i % 3 ? back.code == TOK_INTEGER && back.value == i * 2654435761u
                           : back.code == TOK_STRING && back.ptr == pointer(i);
        }
        EXPECT_EQ(right, kCount);
        EXPECT_EQ(placed, kCount);
        AsmToken past;
        EXPECT_FALSE(read_token_record(a, past));
        if (!c.through_file) {
            // Each block read to its end went back at once; the records
            // are not there for another pass.
            for (size_t b = 0; b + 1 < a.tokens.blocks.size(); ++b) EXPECT_FALSE(a.tokens.blocks[b].bytes) << b;
            EXPECT_FALSE(token_file_rewind(a));
        }
        token_file_attach(a, nullptr);
        if (f) std::fclose(f);
        a.temps.token_file = nullptr;
    }
}

TEST(TokenFile, PassTwoReplaysWhatPassOneScanned) {
    // The same statements assembled twice give their errors once, in pass 2,
    // at the lines pass 1 scanned them.
    RunResult r = assemble("A .equ 1\n  bogus\nB .equ 7/0\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(diagnostics(r.output),
              (std::vector<std::string>{"t.asm: line 0002: TARNASM-E0057 Error: Unrecognized instruction mnemonic",
                                        "t.asm: line 0003: TARNASM-E0078 Error: Division by zero"}));
}

TEST(TokenFile, AShortTokenFileIsFatal) {
    ScanSession session;
    Assembler& a = session.a;
    std::FILE* f = std::tmpfile();
    token_file_attach(a, f);
    a.pass = 2;
    std::string out;
    a.console_capture = &out;
    EXPECT_THROW(next_token(a), RunExit);
    a.console_capture = nullptr;
    EXPECT_NE(out.find("TARNASM-F0007 Fatal: Error reading intermediate file"), std::string::npos);
    token_file_attach(a, nullptr);
    std::fclose(f);
}

}  // namespace
}  // namespace tarnasm::test

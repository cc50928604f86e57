// The reporters: line forms (as the IDE's build window reads them), pass 2
// only, the limits of 500, -w and -W, and bare numbers outside the tables or
// of messages that take values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "tarnasm/asm.h"
#include "tarnasm/report.h"
#include "tarnasm/streams.h"
#include "tarnrt/runexit.h"

namespace tarnasm::test {

using namespace tarnrt;
namespace {

class Reporter : public ::testing::Test {
protected:
    void SetUp() override {
        a.console_capture = &out_;
        // Errors and warnings neither print nor count in pass 1, so most tests here would see
        // nothing without this.
        a.pass = 2;
        a.streams.current->display_name = "main.asm";
        a.streams.current->line = 12;
    }
    // out_ is declared after session_ and so destroyed before it; detaching the capture here keeps
    // the assembler from holding a pointer to a dead string.
    void TearDown() override { a.console_capture = nullptr; }
    std::vector<std::string> lines() { return diagnostics(out_); }
    ScanSession session_;
    // Bound to a member of session_, which must therefore stay declared above it.
    Assembler& a = session_.a;
    std::string out_;
};

TEST_F(Reporter, LineFormsCarryStreamLineProgramAndNumber) {
    asm_report_error(a, ERR_LABEL_DEFINED, "lab");
    asm_report_warning(a, WARN_NOT_IMPLEMENTED, ".list");
    // The values print as eight upper-case hex digits, so 0x12 must come out padded as 00000012.
    asm_report_error(a, ERR_PHASE, 0x12ul, 0xABCDEF01ul);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "main.asm: line 0012: TARNASM-E0011 Error: Label 'lab' is already defined",
                           "main.asm: line 0012: TARNASM-W0003 Warning: The .list instruction is not implemented",
                           "main.asm: line 0012: TARNASM-E0004 Error: Phase error between passes (00000012!=ABCDEF01)",
                       }));
    EXPECT_EQ(a.diag.errors, 2);
    EXPECT_EQ(a.diag.warnings, 1);
}

TEST_F(Reporter, NothingIsPrintedInPassOneOrForAReportedError) {
    a.pass = 1;
    asm_report_error(a, ERR_SYNTAX);
    asm_report_warning(a, WARN_EXTRA_LABEL);
    a.pass = 2;
    // -1 stands for an error already reported. The pass is back at 2, so the silence here is owed
    // to the number alone.
    asm_report_error(a, -1);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(a.diag.errors, 0);
}

// 1000 and 19 lie past the ends of their tables and -7 is negative without being -1; errors and
// warnings each fall back to a message 0 of their own, E0000 or W0000.
TEST_F(Reporter, NumbersOutsideTheTablesPrintMessageZero) {
    asm_report_error(a, 1000);
    asm_report_error(a, -7);
    asm_report_warning(a, 19);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "main.asm: line 0012: TARNASM-E0000 Error: Internal assembler error detected",
                           "main.asm: line 0012: TARNASM-E0000 Error: Internal assembler error detected",
                           "main.asm: line 0012: TARNASM-W0000 Warning: Internal assembler error detected",
                       }));
}

TEST_F(Reporter, TheFiveHundredthErrorIsFollowedByTooMany) {
    for (int i = 0; i < 510; ++i) asm_report_error(a, ERR_INVALID_OPERAND);
    auto l = lines();
    ASSERT_EQ(l.size(), 501u);
    EXPECT_EQ(l[499], "main.asm: line 0012: TARNASM-E0058 Error: Invalid operand");
    EXPECT_EQ(l[500], "main.asm: line 0012: TARNASM-E0002 Error: Too many assembly errors");
    EXPECT_EQ(a.diag.errors, 501);
}

// Here the closing message falls within the limit, unlike that for errors: 499 warnings and then
// W0002 make 500 lines.
TEST_F(Reporter, WarningsStopAfterTheTooManyWarning) {
    for (int i = 0; i < 510; ++i) asm_report_warning(a, WARN_EXTRA_CHARACTERS);
    auto l = lines();
    ASSERT_EQ(l.size(), 500u);
    EXPECT_EQ(l[498], "main.asm: line 0012: TARNASM-W0004 Warning: Extra characters on source statement");
    EXPECT_EQ(l[499], "main.asm: line 0012: TARNASM-W0002 Warning: Too many warnings: further warnings shall be suppressed");
    EXPECT_EQ(a.diag.errors, 0);
}

TEST_F(Reporter, OnlyTheFirstWarningBecomesAnErrorWithW) {
    a.options |= OPT_WARNING_ERROR;
    asm_report_warning(a, WARN_EXTRA_LABEL);
    asm_report_warning(a, WARN_EXTRA_LABEL);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "main.asm: line 0012: TARNASM-W0005 Warning: Extraneous label discarded",
                           "main.asm: line 0012: TARNASM-E0003 Error: Warning treated as an error: no object file generated",
                           "main.asm: line 0012: TARNASM-W0005 Warning: Extraneous label discarded",
                       }));
    // Two warnings were given, but E0003 was added and counted just once.
    EXPECT_EQ(a.diag.errors, 1);
}

// A suppressed warning is not even counted, so it never gets as far as being turned into an error.
TEST_F(Reporter, NoWarningsMakesWWithoutEffect) {
    a.options |= OPT_WARNING_ERROR | OPT_NO_WARNINGS;
    asm_report_warning(a, WARN_EXTRA_LABEL);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(a.diag.errors, 0);
    EXPECT_EQ(a.diag.warnings, 0);
}

TEST_F(Reporter, FatalErrorsPrintInEitherPassAndUnwindWithCode15) {
    a.pass = 1;
    try {
        asm_report_fatal(a, FATAL_OPEN_INTERMEDIATE, "tarnasmI0001", "No space left on device");
        // Reached only if the fatal report returned instead of throwing.
        FAIL();
    } catch (const RunExit& e) {
        EXPECT_EQ(e.code, 15);
    }
    a.streams.current->display_name.clear();
    EXPECT_THROW(asm_report_fatal(a, FATAL_INTERNAL), RunExit);
    EXPECT_EQ(out_,
              "main.asm: line 0012: TARNASM-F0006 Fatal: Error opening intermediate file 'tarnasmI0001': No space left on device\n"
              "TARNASM-F0000 Fatal: Internal assembler error detected\n");
    // Fatal reports count as errors, in pass 1 as well.
    EXPECT_EQ(a.diag.errors, 2);
}

// A routine answers a bare number only for a message without values; one
// that takes values cannot be printed from a number alone, and saying so is
// an internal error, not a line with garbage in it.
TEST_F(Reporter, ABareNumberOfAMessageWithValuesIsAnInternalError) {
    // number() drops the value types that a message constant carries, which lets this call compile
    // without its label; the 11 in the expected line is that number.
    EXPECT_THROW(asm_report_error(a, ERR_LABEL_DEFINED.number()), RunExit);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "main.asm: line 0012: TARNASM-F0003 Fatal: Internal assembler error detected (tarnasmmsg,11)",
                       }));
}

}  // namespace
}  // namespace tarnasm::test

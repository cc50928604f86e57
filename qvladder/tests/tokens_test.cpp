// The token reader: the operations that walk the token buffer, with their
// messages.
#include <gtest/gtest.h>

#include "qvladder/preprocessor.h"
#include "support.h"

namespace {

using namespace qvladder;

// A compiler whose token buffer holds the tokens of DEMO.QV (and LIB.QV),
// with the cursor at the start and DEMO.QV as the current file.
struct Tokens {
    // The order of these members matters: c refers into cap, so cap must be built first, and the
    // folder is destroyed last, after the compiler that read from it.
    qvtest::ScratchFolder dir;
    qvtest::Captured cap;
    Compiler& c = cap.c;
    explicit Tokens(const std::string& demo, const std::string& lib = {}) {
        dir.write("DEMO.QV", demo);
        if (!lib.empty()) dir.write("LIB.QV", lib);
        c.paths.sourceFolder = dir.path() + "/";
        c.paths.programFolder = dir.path() + "/prog/";
        // Both files must be on disk by now, since an #include in DEMO.QV is followed while
        // loading.
        LoadSourceFile(c, "DEMO.QV");
        c.tokens.cursor = 0;
        SetSourceFile(c, "DEMO.QV");
        c.diag.currentLine = 0;
    }
    // Steps over the file-start and the first end-of-line token.
    void SkipHeader() {
        // After this the cursor is on the first token of the program and the current line is 1,
        // taken from the end-of-line token that closes that line.
        AdvanceToken(c, false);
        SkipLineInfo(c);
    }
};

TEST(TokenReader, PeekAcceptAndTexts) {
    Tokens t("A = 12, \"s\"\n");
    t.SkipHeader();
    Compiler& c = t.c;
    EXPECT_EQ(CurrentToken(c), tok::Identifier);
    EXPECT_EQ(CurrentTokenText(c), "A");
    // Counting starts at the current token, which is number 0: A, =, 12, comma, "s", end of line.
    // The cursor does not move, as the later checks on A show.
    EXPECT_EQ(PeekAhead(c, 1), '=');
    EXPECT_EQ(PeekAhead(c, 2), tok::Constant);
    EXPECT_EQ(PeekAhead(c, 5), tok::EndOfLine);
    EXPECT_TRUE(PeekTokenIn(c, std::string(1, static_cast<char>(tok::Identifier)) + "="));
    EXPECT_FALSE(PeekTokenIn(c, ""));
    // A refused token must stay in place, otherwise the next line could not accept the identifier.
    EXPECT_FALSE(AcceptToken(c, '='));
    EXPECT_TRUE(AcceptToken(c, tok::Identifier));
    EXPECT_EQ(LastToken(c), tok::Identifier);
    EXPECT_EQ(LastTokenText(c), "A");
    EXPECT_EQ(NextToken(c), '=');
    // The last token is now '=', which has no text, so A's text must not linger.
    EXPECT_EQ(LastTokenText(c), "");
    ExpectToken(c, tok::Constant);
    EXPECT_EQ(LastTokenText(c), "12");
    SkipTokenText(c);  // the comma, not remembered
    EXPECT_EQ(LastToken(c), tok::Constant);
    ReplaceCurrentToken(c, tok::Identifier);  // a string's text stays, its code changes
    EXPECT_EQ(CurrentToken(c), tok::Identifier);
    EXPECT_EQ(CurrentTokenText(c), "s");
}

TEST(TokenReader, EmptyBytesBetweenTokensAreSkipped) {
    qvtest::Captured cap;
    Compiler& c = cap.c;
    // The length is given because the literal contains zero bytes and would otherwise end at once.
    // Here \xCD is an identifier with the text X; the first zero after it ends that text and the
    // second is an empty byte. \xFF is the end of input.
    c.tokens.buffer = std::string("\0\0(\0\xCDX\0\0)\xFF", 10);
    EXPECT_EQ(NextToken(c), '(');
    EXPECT_EQ(PeekAhead(c, 1), ')');
    EXPECT_EQ(NextToken(c), tok::Identifier);
    EXPECT_EQ(NextToken(c), ')');
    EXPECT_EQ(NextToken(c), tok::EndOfInput);
    EXPECT_EQ(NextToken(c), tok::EndOfInput);  // the end is never stepped over
}

TEST(TokenReader, ExpectTokenMessages) {
    struct Case {
        const char* source;
        int skip;  // tokens stepped over first
        unsigned char expected;
        const char* printed;
    };
    const Case cases[] = {
        {"A\n", 1, ')', "[Error] DEMO.QV(1): Missing parenthesis - found end of line\n"},
        {"A B\n", 1, ',', "[Error] DEMO.QV(1): Missing comma - found B\n"},
        {"(\n", 0, tok::Identifier, "[Error] DEMO.QV(1): Missing identifier - found parenthesis\n"},
        {"=\n", 0, tok::Assign, "[Error] DEMO.QV(1): Missing assignment - found ???\n"},
        {"A := 1\n", 1, ':', "[Error] DEMO.QV(1): Missing double point - found assignment\n"},
        {"5\n", 0, tok::Machine, "\n[Fatal Error] DEMO.QV(2): Missing MACHINE\n"},
        {"X\n", 0, tok::EndMachine, "\n[Fatal Error] DEMO.QV(2): Missing ENDMACHINE\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        Tokens t(k.source);
        t.SkipHeader();
        for (int i = 0; i < k.skip; ++i) AdvanceToken(t.c, false);
        // Ordinary errors leave by RecoverableError and fatal ones by ExitRequest. Returning
        // normally is the failure, and the text is compared in either case.
        try {
            ExpectToken(t.c, k.expected);
            ADD_FAILURE() << "no error";
        } catch (const RecoverableError&) {
        } catch (const ExitRequest&) {
        }
        EXPECT_EQ(t.cap.out, k.printed);
    }
}

TEST(TokenReader, RecoverySkipsToTheNextLine) {
    Tokens t("A B C\nD\n");
    t.SkipHeader();
    Compiler& c = t.c;
    bool recovered = !WithRecovery([&] { ExpectToken(c, '('); });
    EXPECT_TRUE(recovered);
    EXPECT_EQ(CurrentTokenText(c), "D");
    EXPECT_EQ(c.diag.currentLine, 2);
    EXPECT_EQ(c.diag.errors, 1);
}

TEST(TokenReader, StatementEnds) {
    // STATE is the one word that depends on its successor: alone it begins a new state and ends
    // the statement, but before a parenthesis it does not.
    const std::pair<const char*, bool> cases[] = {
        {";", true},     {"", true},      {"BEGIN", true}, {"END", true},   {"ENDMACHINE", true},
        {"IF", true},    {"ELSIF", true}, {"ELSE", true},  {"STATE", true}, {"STATE (1)", false},
        {"X", false},    {"= 1", false},
    };
    for (auto [text, ends] : cases) {
        SCOPED_TRACE(text);
        Tokens t(std::string(text) + "\n");
        t.SkipHeader();
        EXPECT_EQ(CheckStatementEnd(t.c, true), ends);
        if (!ends) {
            // The output holds a single message, which also proves that the quiet call above
            // printed nothing.
            EXPECT_FALSE(WithRecovery([&] { CheckStatementEnd(t.c, false); }));
            EXPECT_EQ(t.cap.out, "[Error] DEMO.QV(1): Syntax error - INVALID CHARACTERS\n");
        }
    }
}

TEST(TokenReader, LineNumbers) {
    Tokens t("\n\n#include \"lib.qv\"\nA\nB\nC\nD\n", "X\nY\n");
    Compiler& c = t.c;
    // Walks from the start of the buffer to a given token. The token must exist: at the end of
    // input the cursor stops advancing and the loop would not finish.
    auto moveTo = [&](unsigned char code, std::string_view text) {
        c.tokens.cursor = 0;
        while (!(CurrentToken(c) == code && CurrentTokenText(c) == text)) AdvanceToken(c, true);
    };
    moveTo(tok::Identifier, "D");
    ReadLineNumber(c);
    EXPECT_EQ(c.diag.currentLine, 7);
    moveTo(tok::Identifier, "X");
    ReadLineNumber(c);
    EXPECT_EQ(c.diag.currentLine, 1);
    EXPECT_EQ(c.tokens.previousLine, 7);
    // The file-start token of LIB.QV comes before the end of line that carries the #include's own
    // number, so the line read there is 3.
    moveTo(tok::FileStart, "LIB.QV");
    ReadLineNumber(c);
    EXPECT_EQ(c.diag.currentLine, 3);
    // No end of line lies ahead, so the current line keeps its 3.
    c.tokens.cursor = c.tokens.buffer.size() - 1;  // the end of input
    ReadLineNumber(c);
    EXPECT_EQ(c.diag.currentLine, 3);
}

TEST(TokenReader, SkippedLinesBecomeSourceMarkers) {
    Tokens t("A\nB\n\nC\n");
    Compiler& c = t.c;
    c.asmOut.module.reset(std::tmpfile());
    t.SkipHeader();
    SkipToNextLine(c);  // over A
    EXPECT_FALSE(WithRecovery([&] { ExpectEndOfLine(c, false); }));  // stands on B: an error
    // Pending output must reach the file before it is read back, and the stream must be rewound
    // between writing and reading.
    FlushAsmModule(c);
    std::FILE* f = c.asmOut.module.get();
    std::rewind(f);
    char buf[400] = {};
    std::string written(buf, std::fread(buf, 1, sizeof buf - 1, f));
    EXPECT_EQ(written, ";<S1 A\r\n;<S2 B\r\n;[Error] DEMO.QV(2): Syntax error - INVALID CHARACTERS\r\n;<S4 C\r\n");
    EXPECT_EQ(CurrentTokenText(c), "C");
}

TEST(Tokens, NamesOfTokens) {
    const std::tuple<unsigned char, const char*, const char*> cases[] = {
        {'(', "parenthesis", "("},
        {',', "comma", ","},
        {':', "double point", ":"},
        {tok::Assign, "assignment", "?"},
        {tok::Machine, "MACHINE", "MACHINE"},
        {tok::Ladder, "LADDER", "LADDER"},
        {tok::EndMachine, "ENDMACHINE", "ENDMACHINE"},
        {tok::Native, "NATIVE", "NATIVE"},
        {tok::String, "string", "string"},
        {tok::Constant, "constant", "constant"},
        {tok::Identifier, "identifier", "keyword"},
        {tok::RawAsm, "???", "#ASM"},
        {tok::InlineText, "???", "#INLINE"},
        {tok::CMatrix, "???", "CMATRIX"},
        {tok::Then, "???", "THEN"},
        {'@', "???", "@"},
    };
    for (auto [code, name, kind] : cases) {
        EXPECT_EQ(TokenName(code), name) << code;
        EXPECT_EQ(TokenKindName(code), kind) << code;
    }
}

TEST(Tokens, KeywordTable) {
    // A keyword added or removed must be matched here, which catches accidental changes to the
    // table.
    EXPECT_EQ(KeywordTable.size(), 56u);
    // Several spellings may share a code, such as ELSEIF and ELSIF. The last two show that the
    // whole word must match and that case counts.
    const std::pair<const char*, unsigned char> cases[] = {
        {"CWMATRIX", tok::CMatrix}, {"WMATRIX", tok::Matrix}, {"ELSEIF", tok::ElseIf}, {"ELSIF", tok::ElseIf},
        {"CONSTANTS", tok::Constant}, {"FUNCTION", tok::Function}, {"XWMATRIX", tok::XMatrix},
        {"VWMATRIX", tok::VMatrix}, {"NATIVE", tok::Native}, {"THEN", tok::Then}, {"++", tok::Increment},
        {"MACHINES", 0}, {"then", 0},
    };
    for (auto [text, code] : cases) EXPECT_EQ(LookupKeyword(text), code) << text;
}

}  // namespace

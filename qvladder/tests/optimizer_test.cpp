// The peephole optimiser: each rule on the smallest text that shows it, the
// cases where it must leave the text alone, and the rewriting in place in a
// module file.
#include <gtest/gtest.h>

#include <cstdio>

#include "qvladder/optimizer.h"
#include "support.h"

namespace {

using namespace qvladder;

// Lines ended by CR LF.
std::string Text(std::initializer_list<const char*> lines) {
    // Each line gets its own CR LF, the last one included, as the length comparison below counts
    // every byte.
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// The text with CR LF shown as LF and each comment line of ';' (the rest of a
// rewritten region) shown as one ';'.
std::string Shown(const std::string& text) {
    std::string out;
    for (const std::string& line : platform::text::splitLines(text)) {
        // Only a line made wholly of ';' is filler. A comment with other characters, such as
        // ";<L4>", would stay visible. Collapsing the filler spares the expected texts from
        // counting how many characters each rewrite freed.
        bool fill = !line.empty() && line.find_first_not_of(';') == std::string::npos;
        out += (fill ? std::string(";") : line) + "\n";
    }
    return out;
}

struct Case {
    const char* name;
    std::string in;
    // Null in the table of texts that must stay as they are, where the input itself is the
    // expected result.
    const char* out;  // as Shown() gives it
};

// Constants fold in 16 bits: 300 * 300 is 90000, less 65536 gives 24464. One rule's result feeds
// the next within a single call: 1 + 2 gives a load of 3, which times 3 gives 9. In the last case
// 2 + 3 folds to a load of 5, and that load and the store after it then become one move.
TEST(Optimizer, EachRuleOnItsSmallestText) {
    // Flag numbers count from 1, eight to a byte: 10 is 9 from zero, so byte 1, bit 1, mask 02H,
    // and 16 is byte 1, bit 7, mask 80H. The constant index likewise goes from 3 to 2. A work
    // variable's store disappears with the load that reads it back, whatever the case of its name,
    // while a program variable such as 12 keeps its store.
    const Case cases[] = {
        {"load and operation on constants fold", Text({"\tI_LOAD\t\tT_CONSTANTE,2,000H", "\tI_ADD\t\tT_CONSTANTE,3,000H"}),
         "\tI_LOAD\t\tT_CONSTANTE,5,000H\n;\n"},
        {"folds chain in one pass",
         Text({"\tI_LOAD\t\tT_CONSTANTE,1,000H", "\tI_ADD\t\tT_CONSTANTE,2,000H", "\tI_MUL\t\tT_CONSTANTE,3,000H"}),
         "\tI_LOAD\t\tT_CONSTANTE,9,000H\n;\n"},
        {"a fold keeps to a word", Text({"\tI_LOAD\t\tT_CONSTANTE,300,000H", "\tI_MUL\t\tT_CONSTANTE,300,000H"}),
         "\tI_LOAD\t\tT_CONSTANTE,24464,000H\n;\n"},
        {"the logical operators fold", Text({"\tI_LOAD\t\tT_CONSTANTE,6,000H", "\tI_AND_L\t\tT_CONSTANTE,0,000H"}),
         "\tI_LOAD\t\tT_CONSTANTE,0,000H\n;\n"},
        {"store and load of a work variable go",
         Text({"\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H", "\tI_LOAD\t\tT_VSIMPLES,_workvar1_1,0b8H"}), ";\n"},
        {"store and load of a variable keep the store",
         Text({"\tI_STORE\t\tT_VSIMPLES,12,0b8H", "\tI_LOAD\t\tT_VSIMPLES,12,0b8H"}), "\tI_STORE\t\tT_VSIMPLES,12,0b8H\n;\n"},
        {"load and store become a move", Text({"\tI_LOAD\t\tT_VSIMPLES,12,0b8H", "\tI_STORE\t\tT_ANAOUT,1,000H"}),
         "\tI_MOVE\t\tT_VSIMPLES,12,0b8H,T_ANAOUT,1,000H\n;\n"},
        {"a commutative operation takes the loaded operand",
         Text({"\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H", "\tI_LOAD\t\tT_VSIMPLES,_WORKVAR1_1,0b8H",
               "\tI_MUL\t\tT_VSIMPLES,_WORKVAR2_1,0b8H"}),
         "\tI_MUL\t\tT_VSIMPLES,_WORKVAR1_1,0b8H\n;\n"},
        {"nothing after a jump to another state",
         Text({"\tI_GONEST\t_s0003, 1", "\tI_JUMP\t\t_i0002e"}), "\tI_GONEST\t_s0003, 1\n;\n"},
        {"a constant moved into a work variable folds with a loaded constant",
         Text({"\tI_MOVE\t\tT_CONSTANTE,4,000H,T_VSIMPLES,_WORKVAR1_1,0b8H", "\tI_LOAD\t\tT_CONSTANTE,10,000H",
               "\tI_SUB\t\tT_VSIMPLES,_WORKVAR1_1,0b8H"}),
         "\tI_LOAD\t\tT_CONSTANTE,6,000H\n;\n"},
        {"a constant index through a work variable",
         Text({"\tI_MOVE\t\tT_CONSTANTE,3,000H,T_VSIMPLES,_WORKVAR1_1,0b8H", "\tI_LD2VIDX\t_WORKVAR1_1,10"}),
         "\tI_LD2CIDX\t2\n;\n"},
        {"a store feeding a move stores into its destination",
         Text({"\tI_STORE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H", "\tI_MOVE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H,T_ANAOUT,2,000H"}),
         "\tI_STORE\t\tT_ANAOUT,2,000H\n;\n"},
        {"a constant flag is set directly",
         Text({"\tI_LD1ARG\tT_CONSTANTE,10,0,F_DIGOUT", "\tI_SETF"}), "\tI_SET\t\t1, 02H\n;\n"},
        {"a constant flag is reset directly", Text({"\tI_LD1ARG\tT_CONSTANTE,16,0,F_DIGOUT", "\tI_RESF"}),
         "\tI_RESET\t\t1, 80H\n;\n"},
        {"two moves through a work variable are one",
         Text({"\tI_MOVE\t\tT_ANAIN,0,000H,T_VSIMPLES,_WORKVAR1_1,0b8H",
               "\tI_MOVE\t\tT_VSIMPLES,_WORKVAR1_1,0b8H,T_VSIMPLES,12,0b8H"}),
         "\tI_MOVE\t\tT_ANAIN,0,000H,T_VSIMPLES,12,0b8H\n;\n"},
        {"an operation on a moved work variable takes the source",
         Text({"\tI_MOVE\t\tT_ANAIN,2,000H,T_VSIMPLES,_WORKVAR1_1,0b8H", "\tI_LOAD\t\tT_VSIMPLES,12,0b8H",
               "\tI_SUB\t\tT_VSIMPLES,_WORKVAR1_1,0b8H"}),
         "\tI_LOAD\t\tT_VSIMPLES,12,0b8H\n\tI_SUB\t\tT_ANAIN,2,000H\n;\n"},
        {"a leading label is passed over",
         Text({"_s0001_l:", "\tI_LOAD\t\tT_CONSTANTE,2,000H", "\tI_ADD\t\tT_CONSTANTE,3,000H"}),
         "_s0001_l:\n\tI_LOAD\t\tT_CONSTANTE,5,000H\n;\n"},
        {"comment lines between are overwritten",
         Text({"\tI_LOAD\t\tT_CONSTANTE,2,000H", ";<L4>", "\tI_ADD\t\tT_CONSTANTE,3,000H"}),
         "\tI_LOAD\t\tT_CONSTANTE,5,000H\n;\n"},
        {"a rule matching twice rewrites both places",
         Text({"\tI_LOAD\t\tT_CONSTANTE,2,000H", "\tI_ADD\t\tT_CONSTANTE,3,000H", "\tI_STORE\t\tT_VSIMPLES,12,0b8H",
               "\tI_LOAD\t\tT_CONSTANTE,4,000H", "\tI_SUB\t\tT_CONSTANTE,1,000H", "\tI_STORE\t\tT_VSIMPLES,14,0b8H"}),
         "\tI_MOVE\t\tT_CONSTANTE,5,000H,T_VSIMPLES,12,0b8H\n;\n\tI_MOVE\t\tT_CONSTANTE,3,000H,T_VSIMPLES,14,0b8H\n;\n"},
    };
    for (const Case& k : cases) {
        // OptimizeText changes its argument, so it gets a copy and the input stays at hand for the
        // length check.
        std::string text = k.in;
        EXPECT_TRUE(OptimizeText(text)) << k.name;
        EXPECT_EQ(Shown(text), k.out) << k.name;
        // The code is rewritten where it lies in the module file, so a shorter result is filled up
        // with ';' and the text behind it does not move.
        EXPECT_EQ(text.size(), k.in.size()) << k.name << ": a rewrite keeps the length of what it replaces";
    }
}

TEST(Optimizer, TextsLeftAsTheyAre) {
    // Most of these differ in one point from a text that is rewritten above: I_SUB in place of the
    // commutative I_MUL, a label between the two lines and not before them, I_SLEEP where a
    // comment line would be passed over, a move into 12 and not into a work variable. When a rule
    // is widened, these show where it must still stop.
    const Case cases[] = {
        {"the evaluator rejects a division by zero",
         Text({"\tI_LOAD\t\tT_CONSTANTE,2,000H", "\tI_DIV\t\tT_CONSTANTE,0,000H"}), nullptr},
        {"a division of a negative word is the controller's",
         Text({"\tI_LOAD\t\tT_CONSTANTE,-4,000H", "\tI_DIV\t\tT_CONSTANTE,2,000H"}), nullptr},
        {"no rewrite across a label", Text({"\tI_LOAD\t\tT_CONSTANTE,2,000H", "_i0001t:", "\tI_ADD\t\tT_CONSTANTE,3,000H"}),
         nullptr},
        {"a line without operands ends the scan",
         Text({"\tI_LOAD\t\tT_CONSTANTE,2,000H", "\tI_SLEEP", "\tI_ADD\t\tT_CONSTANTE,3,000H"}), nullptr},
        {"a subtraction does not swap its operands",
         Text({"\tI_STORE\t\tT_VSIMPLES,_WORKVAR2_1,0b8H", "\tI_LOAD\t\tT_VSIMPLES,_WORKVAR1_1,0b8H",
               "\tI_SUB\t\tT_VSIMPLES,_WORKVAR2_1,0b8H"}),
         nullptr},
        {"an index equal to the size stays a variable index",
         Text({"\tI_MOVE\t\tT_CONSTANTE,10,000H,T_VSIMPLES,_WORKVAR1_1,0b8H", "\tI_LD1VIDX\t_WORKVAR1_1,10"}), nullptr},
        {"a flag from a variable", Text({"\tI_LD1ARG\tT_VSIMPLES,12,0b8H,F_DIGOUT", "\tI_SETF"}), nullptr},
        {"a move into a program variable is kept",
         Text({"\tI_MOVE\t\tT_ANAIN,0,000H,T_VSIMPLES,12,0b8H", "\tI_MOVE\t\tT_VSIMPLES,12,0b8H,T_VSIMPLES,14,0b8H"}),
         nullptr},
    };
    for (const Case& k : cases) {
        std::string text = k.in;
        EXPECT_FALSE(OptimizeText(text)) << k.name;
        // The false result alone is not enough: a rule that gives up halfway must not leave part
        // of its change in the text.
        EXPECT_EQ(text, k.in) << k.name;
    }
}

// The statement's code is rewritten where it lies: still unwritten, or
// already partly in the module file (a write-out inside the statement).
TEST(Optimizer, RewritesTheModuleInPlaceFromTheStatementStart) {
    // Without the flush the whole statement is still unwritten. With it the load is already in the
    // file and the subtraction is not, so the optimiser must see both parts as one text. Either
    // way the result must be the same.
    for (bool writtenOutInside : {false, true}) {
        SCOPED_TRACE(writtenOutInside);
        qvtest::Captured cap;
        Compiler& c = cap.c;
        // A temporary file is opened for reading and writing in binary, so CR LF stays as written
        // and a position is a plain byte count. It vanishes when closed.
        c.asmOut.module.reset(std::tmpfile());
        // These two lines would fold to a load of 5 if they were looked at. They lie before the
        // start position and must come out unchanged.
        WriteAsmLine(c, "\tI_LOAD\t\tT_CONSTANTE,2,000H");
        WriteAsmLine(c, "\tI_ADD\t\tT_CONSTANTE,3,000H");
        // The position has to count text not yet written out as well, since nothing has flushed
        // the two lines above.
        long start = ModulePosition(c);
        WriteAsmLine(c, "\tI_LOAD\t\tT_CONSTANTE,7,000H");
        if (writtenOutInside) FlushAsmModule(c);
        WriteAsmLine(c, "\tI_SUB\t\tT_CONSTANTE,3,000H");
        OptimizeSince(c, start);
        WriteAsmLine(c, "\tEND");  // writing goes on after the optimised code
        FlushAsmModule(c);
        std::FILE* f = c.asmOut.module.get();
        // C requires a flush or a repositioning between writing and reading on one stream; this
        // also goes back to the first byte.
        std::rewind(f);
        char buf[512] = {};
        // The constructor runs after fread has filled the buffer, and the count read becomes the
        // string's length.
        std::string text(buf, std::fread(buf, 1, sizeof buf, f));
        // Only the statement after the start is folded, 7 - 3 to 4. END follows the filler, so
        // writing went on at the end of the module and not at the place of the rewrite.
        EXPECT_EQ(Shown(text), "\tI_LOAD\t\tT_CONSTANTE,2,000H\n\tI_ADD\t\tT_CONSTANTE,3,000H\n"
                               "\tI_LOAD\t\tT_CONSTANTE,4,000H\n;\n\tEND\n");
        OptimizeSince(c, ModulePosition(c));  // nothing written since: nothing to do
        c.asmOut.module.reset();
        // With the module gone there is no file to position in, so the call has to return before
        // it touches one.
        OptimizeSince(c, 0);  // no module open
    }
}

}  // namespace

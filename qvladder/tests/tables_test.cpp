// The modules that are not machines: module 0 with its tables and monitor
// stamp, the strings-and-constants module, the symbol listing, the image
// modules and the externals module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "compile_support.h"
#include "platform/clock.h"
#include "qvladder/linkpasses.h"

namespace {

using qvtest::kDisplay;

// Dates come from the one clock: 5 March 2024, 14:07 UTC.
class FixedClock {
public:
    // Pinning the zone as well as the instant keeps the golden dates equal on machines in other
    // zones; tzset makes the C library take up the new TZ. 1709647620 seconds then reads as 5
    // March 2024, 14:07:00, which the strings module shows as 0503H,2024 and 14,7,0.
    FixedClock() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        platform::clock::setFixed(1709647620);
    }
    // Drops the fixed time when the test's scope ends, also after a failed ASSERT, so it does not
    // leak into later tests. TZ stays at UTC for the rest of the process.
    ~FixedClock() { platform::clock::setFixed(std::nullopt); }
};

// The text of a module after its kernel include block, with the compile
// folder shown as <dir>/.
std::string AfterIncludes(const qvtest::Compiled& r, int module) {
    // A missing module gives a marker text instead of an exception, so the comparison that follows
    // fails with a readable message.
    auto it = r.modules.find(module);
    if (it == r.modules.end()) return "<no module>";
    std::string text = it->second;
    // The cut is made at the first " endif" followed by a blank line; module 0 has another one
    // further on, which must stay in the result. The 8 is the length of that search text, newlines
    // included. A module without it is kept whole.
    size_t at = text.find(" endif\n\n");
    text = at == std::string::npos ? text : text.substr(at + 8);
    // Each pass searches from the start again and ends when the folder no longer occurs. This
    // needs a folder name that is not empty and that does not occur inside "<dir>/", or the loop
    // would not end.
    for (size_t pos; (pos = text.find(r.folder)) != std::string::npos;) text.replace(pos, r.folder.size(), "<dir>/");
    return text;
}

const std::string kProgram = kDisplay +
                             "DEFINE KEYBOARD:\n 2 ROWS, 3 COLS\n"
                             "DEFINE DIGITAL INPUT:\n 1 START, 9 STOP\n"
                             "DEFINE DIGITAL OUTPUT:\n 2 LAMP\n"
                             "DEFINE ANALOGIC INPUT:\n 3 TEMP\n"
                             "DEFINE ANALOGIC OUTPUT:\n 1 SPEED\n"
                             "DEFINE PROTOCOL REGISTERS:\n 1 LEVEL\n 2 TABLE(2)\n 3 SPEED\n"
                             "DEFINE VERSION: \"1.0\"\n"
                             "WORD LEVEL, SPARE\n"
                             "MATRIX TABLE(3)\n"
                             "STRING A = \"A;B\"\n"
                             "STRING B = \"A;B\"\n"
                             "CWMATRIX LIMITS(2) = (100,\n 2000)\n"
                             "MACHINE(1)\n"
                             "STATE 0:\n IF START THEN GOTO RUN\n"
                             "STATE RUN:\n SET LAMP\n LEVEL := TEMP + TABLE(1) + LIMITS(2)\n $WSTR(A)\n"
                             " IF STOP THEN GOTO 0\n"
                             "ENDMACHINE\n"
                             "MACHINE $INTERRUPT1()\nSTATE 0:\n SPEED := 1\n RETURN\nENDMACHINE\n"
                             "MACHINE(MIX) : LADDER\nSTATE 0:\n SET LAMP\nENDMACHINE\n";

// Compares module 0 in two pieces, its first lines and the text after the includes, and leaves the
// include block between them unchecked.
TEST(Tables, HeaderModuleGoldenText) {
    FixedClock clock;
    qvtest::Compiled r = qvtest::CompileSource(kProgram);
    // The messages are compared whole, so a further warning or error from this program fails the
    // test before the tables are looked at.
    EXPECT_EQ(r.messages,
              "[Warning] DEMO.QV(18): Identifier defined but not used - SPARE \n"
              "  -- No error and 1 warning --\n");
    // The 46 characters are exactly the three lines given: 16, 17 and 13 with their newlines. A
    // change to one of these lines needs a new count.
    EXPECT_EQ(r.modules[0].substr(0, 46), "CODE_MODE\tEQU\t0\nSNAP_SHOT\t.SET\t0\nMACH_S EQU 0\n");
    // The offsets follow from the declarations. LEVEL is at 42, SPARE at 44, TABLE at 46 with 6
    // bytes and a work variable at 52, so the analog inputs start at 54. Three inputs of 2 bytes
    // put the outputs at 54+6, and one output ends the area at 62, the VARSIZE. Digital input 9
    // needs two ports, output 2 needs one. Two keyboard rows give the mask 003H in the three
    // columns used and 000H in the other five. TABLE(2) is the second word, hence 46+2.
    EXPECT_EQ(AfterIncludes(r, 0),
              " EXTERN VARIAVEIS\n\n"
              " include \"DEMO.I1\"\n\n"
              " if INCL_FILE == 3\n"
              " include \"DEMO.I3\"\n"
              " else\n"
              " include \"DEMO.I2\"\n"
              " endif\n\n"
              "\tCSEG\n\n"
              "\n PUBLIC _BANKINI\n_BANKINI:\n"
              "BANKSTR:\n\tdw\tBANKS4\t;s4= strings\n"
              "BANKEXT:\n\tdw\t0\t;no ext funct\n"
              "_IMGTABLE:\n\tdw\t0\t;no images\n"
              "\tdw\t0\t;filler\n\n"
              "\n;----- TABELAS DAS VARIAVEIS ANALOGICAS ------\n"
              "ANAIN:\n\tdw\tVARIAVEIS+54\t;Valor de ANAIN\n"
              "ANAOUT:\n\tdw\tVARIAVEIS+54+6\t;Valor de ANAOUT\n"
              "\n;----- ENTRADAS ANALOGICAS ------\n"
              "SANAIN:\n\tdw\t3\t;Nro da ultima entrada usada\n"
              "\n;----- SAIDAS ANALOGICAS ------\n"
              "SANAOUT:\n\tdw\t1\t;Nro da ultima saida usada em memoria\n"
              "\n;----- ENTRADAS DIGITAIS ------\n"
              "SDIGIN:\n\tdw\t9\t;Nro da ultima entrada usada\n"
              "SDIGINP:\n\tdw\t2\t;Nro de portas de I/O usadas\n"
              "\n;----- SAIDAS DIGITAIS ------\n"
              "SDIGOUT:\n\tdw\t2\t;Nro da ultima saida usada\n"
              "SDIGOUTP:\n\tdw\t1\t;Nro de portas de I/O usadas\n"
              "\n;----- NUMERO DE MAQUINAS E ESTADOS ------\n"
              "NROMAQ:\n\tdw\t3\t;Nro de maquinas definidas\n"
              "NROSTATES:\n\tdw\t4\t;Nro total de estados definidos\n"
              "\n;----- INFORMACOES DO DISPLAY ------\n"
              "SDISPLAY:\n\tdw\t0\t;Modelo\n"
              "\tdb\t40,4,40\t;Colunas e linhas\n"
              "\n;----- DEFINICAO DE TECLADO -----\n"
              "KBD:\n"
              "\tdb\t1,2,3\t;Teclado: tipo, linhas, colunas, ...\n"
              "\tdb\t1\t\t; ... taxa de acesso\n"
              "\tdb\t003H\n"
              "\tdb\t003H\t; Col. 0\n\tdb\t003H\t; Col. 1\n\tdb\t003H\t; Col. 2\n\tdb\t000H\t; Col. 3\n"
              "\tdb\t000H\t; Col. 4\n\tdb\t000H\t; Col. 5\n\tdb\t000H\t; Col. 6\n\tdb\t000H\t; Col. 7\n"
              "\n PUBLIC _TAM_SHADOWFLASH\n"
              "\n_TAM_SHADOWFLASH\tEQU\t$-_BANKINI\n"
              "_MAQTABLE:\n\tdw\tMAQTABLE\n"
              "_STATTABLE:\n\tdw\tSTATTABLE\n"
              "_PROTREGS:\n\tdw\tPROTREGS\n"
              "\n;----- NUMERO DE 'PROTOCOL REGISTERS' ------\n"
              "NROREGS:\n\tdw\t3\t;Nro de registradores gerais\n"
              "\n;----- TAMANHO DA AREA DE VARIAVEIS ------\n"
              "VARSIZE:\n\tdw\t62\n"
              "XVARSIZE:\n\tdw\t0\n"
              "PVARIAVEIS:\n\tdw\tVARIAVEIS\n"
              "\n;----- TIPO DA CPU ------\n"
              "CPU:\tdw\t180\t;Z180 CPU\n"
              "\n;----- MONITOR_STAMP ------\n"
              " if ($ - _BANKINI) >= 070H\n"
              "\tError\t\"Inv STAMP\"\n"
              " endif\n"
              "\tDS\t70H - ($ - _BANKINI)\n"
              "STAMP_B:\n"
              "\tDB\t2\t\t\t;1)VersMon\n"
              "\tDW\t0FFFFH\t\t;2)Tam\n"
              "\tDW\t0FFFFH\t\t;3)CRC\n"
              "\tDB\t\"D\"\t\t\t;4)Id\n"
              "\tDB\t\"L\"\n"
              "\tDW\t_PRGNAME\t;5)Nome\n"
              "\tDW\t_VERSION\t;6)VersPrg\n"
              "\tDW\t_PRGDATE\t;7)Comp\n"
              "\tDB\t0FFH\t\t;8)Banks\n"
              "\tDB\t0FFH\t\t;9)-\n"
              "\tDB\t0FFH\t\t;10)Debug\n"
              "STAMP_E:\n"
              "STAMP_L\tequ\t(STAMP_E - STAMP_B)\n"
              "\tif STAMP_L != 10H\n"
              "\t\tERROR\t\"STAMP len\"\n"
              "\tendif\n"
              "\n;----- TABELA DE MAQUINAS ------\n"
              "MAQTABLE:\n"
              "\tdb\t00H,BANKS1\t;machine 1\n\tdw\t0,2\n\tdb\t080H\n"
              "\tdb\t00H,BANKS3\t;machine MIX\n\tdw\t3,1\n\tdb\t090H\n"
              "\tdb\t02H,BANKS2\t;machine INTERRUPT1\n\tdw\t2,1\n\tdb\t04H\n"
              "\n;----- TABELA DE ESTADOS ------\n"
              " ALIGN 4\n"
              "STATTABLE:\n"
              "\tdw\t_s0000,0\t;0\n"
              "\tdw\t_s0001,1\t;RUN\n"
              ";mach 0: INTERRUPT1\n"
              "\tdw\t_s0002,0\t;0\n"
              ";mach 1: MIX\n"
              "\tdw\t_s0003,0\t;0\n"
              "\n;----- TABELA DE IMAGENS ------\n"
              "IMGTABLE:\n"
              "\n;----- PROTOCOL HOLDING REGISTERS ------\n"
              "PROTREGS:\n"
              "\tdb\tT_VSIMPLES\n\tdw\tVARIAVEIS+42\t\t;Tag 1 = LEVEL\n"
              "\tdb\tT_VSIMPLES\n\tdw\tVARIAVEIS+46+2\t;Tag 2 = TABLE(2)\n"
              "\tdb\tT_ANAOUT\n\tdw\t1\t\t\t\t\t;Tag 3 = SPEED\n"
              "\n\tEND\n\n");
}

// Covers the other outputs of the same program: the strings module, the equates and the symbol
// listing. Its three machines take modules 1 to 3, which makes the strings module number 4.
TEST(Tables, StringsModuleAndListingGoldenTexts) {
    FixedClock clock;
    qvtest::Compiled r = qvtest::CompileSource(kProgram);
    // The 80 characters stop right after the word include, before the path, which depends on where
    // the test runs.
    EXPECT_EQ(r.modules[4].substr(0, 80),
              "CODE_MODE\tEQU\t0\nSNAP_SHOT\t.SET\t0\nVARIABLES_BANK EQU 0B8H\n\nMACH_S EQU 4\n\n include");
    // Day and month share one word, day in the high byte: 0503H is 5 March. B has its name as a
    // comment but no bytes of its own, because its text equals A's. The semicolon in the text
    // appears as 03bH between two quoted pieces.
    EXPECT_EQ(AfterIncludes(r, 4),
              " EXTERN VARIAVEIS\n EXTERN ARG1LEN\n EXTERN ARG2LEN\n EXTERN ARG3LEN\n EXTERN ARG4LEN\n EXTERN ARG5LEN\n"
              " EXTERN ARG6LEN\n EXTERN ARG7LEN\n EXTERN ARG8LEN\n EXTERN ARG9LEN\n EXTERN ARG10LEN\n"
              "\tCSEG\n\n\n PUBLIC _BANKINI\n\n_BANKINI:\n\n"
              "\n;----- INFORMACOES DE CONTROLE ------\n\n"
              " PUBLIC _PRGDATE\n_PRGDATE:\tdw\t0503H,2024\n"
              " PUBLIC _PRGTIME\n_PRGTIME:\tdb\t14,7,0\n"
              "\n;----- TABELA DE STRINGS E CONSTANTES ------\n"
              " PUBLIC _STRINGS\n_STRINGS:\n"
              " PUBLIC _PRGNAME\n_PRGNAME:\n\tDB\t\"DEMO.QV\"\n\tDB\t0\n"
              " PUBLIC _VERSION\n_VERSION:\n\tDB\t\"1.0\"\n\tDB\t0\n"
              ";A\n\tDB\t\"A\"\n\tDB\t03bH\n\tDB\t\"B\"\n\tDB\t0\n"
              ";B\n"  // the same text: written once
              ";LIMITS\n\tDW\t100\n\tDW\t2000\n"
              "\tPROMEND\n\n\n\tEND\n\n");
    // The names that the strings module defines get the value 0 wherever MACH_S is not 4, so the
    // condition must carry the same module number as the MACH_S line of the module itself.
    // Printing the equates on failure shows which name is off.
    EXPECT_NE(r.equates.find("  IF !(MACH_S=4)\n_PRGDATE EQU 00000H\n_PRGTIME EQU 00000H\n_STRINGS EQU 00000H\n"
                             "_PRGNAME EQU 00000H\n_VERSION EQU 00000H\n ENDIF\n"),
              std::string::npos)
        << r.equates;
    // The string offsets count from _STRINGS: "DEMO.QV" takes 8 bytes with its final zero and
    // "1.0" takes 4, so A is at 12. B repeats 12, and LIMITS follows A's 4 bytes at 16. The
    // variables carry the same offsets as module 0: register 2 is 46+2 = 48, and the work variable
    // comes after TABLE's three words at 46+6 = 52.
    EXPECT_EQ(r.listing,
              "\n;----- ENTRADAS ANALOGICAS ------\n"
              "TEMP 0 (3) ANAIN\n"
              "\n;----- SAIDAS ANALOGICAS ------\n"
              "SPEED 0 (1) ANAOUT\n"
              "\n;----- ENTRADAS DIGITAIS ------\n"
              "START 0 (1) DIGIN\n"
              "STOP 0 (9) DIGIN\n"
              "\n;----- SAIDAS DIGITAIS ------\n"
              "LAMP 0 (2) DIGOUT\n"
              "\n;----- PROTOCOL HOLDING REGISTERS ------\n"
              "1 LEVEL (42,0B8H) WORD\n"
              "2 TABLE(2) (48,0B8H) WMATRIX\n"
              "3 SPEED (1) ANAOUT\n"
              "\n;----- TABELA DE STRINGS E CONSTANTES ------\n"
              "A 4 (12,000H) STRING\n"
              "B 4 (12,000H) STRING\n"
              "LIMITS 2 (16,000H) CWMATRIX\n"
              "\n;----- TABELA DE IMAGENS ------\n"
              "\n;----- TABELA DE VARIAVEIS EXTENDIDAS ------\n"
              "\n;----- TABELA DE VARIAVEIS ------\n"
              "LEVEL 2 (42,0B8H) WORD\n"
              "SPARE 2 (44,0B8H) WORD\n"
              "TABLE 6 (46,0B8H) WMATRIX(3)\n"
              "_WORKVAR1_1 2 (52,0B8H) WORD\n"
              "\n");
}

// The keyboard and digital-port lines of module 0 for a few declarations.
TEST(Tables, KeyboardAndPortCounts) {
    // The declarations are put between kDisplay and a machine with one empty state. The expected
    // lines are searched as one unbroken piece, tabs and newlines included, so they also check the
    // order of neighbouring lines.
    struct Case {
        const char* name;
        const char* declarations;
        const char* lines;  // expected to appear in module 0
    };
    // A keyboard column mask has one bit for each row: four rows give 00FH, three give 007H. With
    // a primary keyboard the type becomes 2 and the size line keeps the 4 by 4 of the main one,
    // while the column masks follow the primary's 3 rows and 2 columns, so column 2 is already
    // 000H. Ports are counted in eights, rounded up: 0 inputs give 0, 8 give 1 and 9 give 2. The
    // tab after a number keeps 1 from matching 10.
    const Case cases[] = {
        {"no keyboard: 4 by 4", "", "\tdb\t1,4,4\t;Teclado: tipo, linhas, colunas, ...\n\tdb\t1\t\t; ... taxa de acesso\n"
                                    "\tdb\t00FH\n\tdb\t00FH\t; Col. 0\n"},
        {"a primary keyboard of its own geometry",
         "DEFINE KEYBOARD:\n 4 ROWS, 4 COLS\nDEFINE PRIMARY KEYBOARD:\n 3 ROWS, 2 COLS\n",
         "\tdb\t2,4,4\t;Teclado: tipo, linhas, colunas, ...\n\tdb\t1\t\t; ... taxa de acesso\n\tdb\t00FH\n"
         "\tdb\t007H\t; Col. 0\n\tdb\t007H\t; Col. 1\n\tdb\t000H\t; Col. 2\n"},
        {"inputs up to 8: one port", "DEFINE DIGITAL INPUT:\n 8 X\n", "SDIGINP:\n\tdw\t1\t"},
        {"inputs up to 9: two ports", "DEFINE DIGITAL INPUT:\n 9 X\n", "SDIGINP:\n\tdw\t2\t"},
        {"no inputs: no port", "", "SDIGIN:\n\tdw\t0\t;Nro da ultima entrada usada\nSDIGINP:\n\tdw\t0\t"},
        {"analog inputs beyond 64 are counted as 64", "DEFINE ANALOGIC INPUT:\n 100 X\n", "SANAIN:\n\tdw\t64\t"},
    };
    // Each case compiles on its own, so the declarations of one cannot change the counts of
    // another. EXPECT lets the later cases run after a failure, and the message names the case and
    // prints the whole module.
    for (const Case& k : cases) {
        qvtest::Compiled r = qvtest::CompileSource(kDisplay + k.declarations + "MACHINE(1)\nSTATE 0:\nENDMACHINE\n");
        EXPECT_NE(r.modules[0].find(k.lines), std::string::npos) << k.name << "\n" << r.modules[0];
    }
}

// A white bitmap of 1 bit per pixel.
std::string Bitmap(int width, int height) {
    // Bitmap rows are padded to whole groups of 4 bytes. A width of 100 gives 131 / 32 = 4 groups,
    // so 16 bytes where 13 would hold the pixels; a width of 256 gives exactly 32 bytes.
    const int row = (width + 31) / 32 * 4;
    // The 62 bytes before the pixels are the 14-byte file header, the 40-byte info header and two
    // palette entries of 4 bytes. Fields not set below stay zero, and so do the pixels, which
    // therefore all pick palette entry 0.
    std::string b(62 + static_cast<size_t>(row * height), '\0');
    // Stores a value in 4 bytes, lowest byte first, as the bitmap format wants it on any host:
    // 1010 (3F2H) becomes F2 03 00 00.
    auto put = [&](size_t at, int v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // Offset 10 tells where the pixels start, 14 holds the size of the info header, and 18 and 22
    // hold width and height. The 62 must agree with the size reserved above.
    put(10, 62);
    put(14, 40);
    put(18, width);
    put(22, height);
    // Bits per pixel, the low byte of a 2-byte field. The test with an unreadable picture
    // overwrites this same byte.
    b[28] = 1;
    put(54, 0xFFFFFF);  // entry 0 white: a blank picture
    return b;
}

// Follows four declarations through the image modules and the table in module 0. The machine is
// module 1, so the pictures land in modules 2 and 3 and the strings move on to 4.
TEST(Tables, ImagesShareAModuleUntilItIsFull) {
    // A and B (265 bytes each) share image module 0; C (32325 bytes) does not
    // fit behind them and opens image module 1; D names A's file again.
    const std::string source = kDisplay +
                               "IMAGE A = \"a.bmp\"\nIMAGE B = \"b.bmp\"\nIMAGE C = \"c.bmp\"\nIMAGE D = \"A.BMP\"\n"
                               "MACHINE(1)\nSTATE 0:\nENDMACHINE\n";
    // The last argument supplies the picture files. In the output a picture takes 5 bytes for
    // height, width and depth plus its rows without padding: 13 * 20 + 5 = 265 for A and B, 32 *
    // 1010 + 5 = 32325 for C. All three would make 32855 bytes, too many for one module, while C
    // alone still fits.
    qvtest::Compiled r = qvtest::CompileSource(
        source, true, {"-c", "-l", "-q"}, {},
        {{"a.bmp", Bitmap(100, 20)}, {"b.bmp", Bitmap(100, 20)}, {"c.bmp", Bitmap(256, 1010)}});
    EXPECT_EQ(r.messages, "  -- No errors --\n");
    std::string first = AfterIncludes(r, 2);
    // Compares what stands before the first picture, so the pixel data does not have to be spelled
    // out.
    EXPECT_EQ(first.substr(0, first.find(";Image file")),
              "\tCSEG\n\n\n PUBLIC _BANKINI\n_BANKINI:\n\n\n PUBLIC _IMAGES0\n_IMAGES0:\n\n");
    EXPECT_NE(first.find(";Image file: A.BMP\n\tDW\t20\t;Height\n\tDW\t100\t;Width\n\tDB\t1\t;Bits per pixel\n"
                         "\tDB\t 00H, 00H,"),
              std::string::npos);
    EXPECT_NE(first.find(";Image file: B.BMP\n"), std::string::npos);
    // Searches for A again from B onwards. If B were absent the search would start at npos and
    // pass without testing anything, so the check just above is needed for this one to mean
    // something.
    EXPECT_EQ(first.find(";Image file: A.BMP", first.find(";Image file: B.BMP")), std::string::npos)
        << "a repeated picture is written once";
    EXPECT_NE(AfterIncludes(r, 3).find("_IMAGES1:\n\n;Image file: C.BMP\n"), std::string::npos);
    std::string header = AfterIncludes(r, 0);
    EXPECT_NE(header.find("_IMGTABLE:\n\tdw\tIMGTABLE\t;s2= first image\n"), std::string::npos);
    // The table has one row for each declaration, not for each stored picture: D repeats A's
    // address. B starts right behind A, at 265 = 00109H. C starts at 0 again because it opens its
    // own module, and its bank changes from BANKS2 to BANKS3 with it. The file names appear in
    // capitals with their folder, so the folder is converted here too.
    EXPECT_NE(header.find("IMGTABLE:\n"
                          "\tdw\t_IMAGES0+00000H,BANKS2\t; 0)A -> " + qvladder::Upper(r.folder) + "A.BMP\n"
                          "\tdw\t_IMAGES0+00109H,BANKS2\t; 1)B -> " + qvladder::Upper(r.folder) + "B.BMP\n"
                          "\tdw\t_IMAGES1+00000H,BANKS3\t; 2)C -> " + qvladder::Upper(r.folder) + "C.BMP\n"
                          "\tdw\t_IMAGES0+00000H,BANKS2\t; 3)D -> " + qvladder::Upper(r.folder) + "A.BMP\n"),
              std::string::npos)
        << header;
    // Module 4 is the first number after the two image modules; with one image module the strings
    // would be in 3.
    EXPECT_NE(r.modules[4].find("\n_STRINGS:\n"), std::string::npos) << "the strings module follows the images";
}

TEST(Tables, APictureThatCannotBeReadEndsTheImages) {
    const std::string source = kDisplay + "IMAGE A = \"a.bmp\"\nIMAGE B = \"b.bmp\"\nMACHINE(1)\nSTATE 0:\nENDMACHINE\n";
    // The headers match those of a good 8 by 1 picture except for the depth, so the failure comes
    // from that byte alone.
    std::string broken = Bitmap(8, 1);
    broken[28] = 16;  // measured by the declaration, refused when written
    qvtest::Compiled r = qvtest::CompileSource(source, true, {"-c", "-l", "-q"}, {},
                                               {{"a.bmp", Bitmap(8, 1)}, {"b.bmp", broken}});
    // Just the fixed start of the message is looked for; what follows the arrow is left open.
    EXPECT_NE(r.messages.find("Invalid picture -> "), std::string::npos) << r.messages;
}

// Checks the module that holds jumps to the PID code and to user libraries. It comes last: header
// 0, machine 1, strings 2, externals 3.
TEST(Tables, ExternalsModuleWithItsJumpTable) {
    const std::string source = kDisplay +
                               "EXTERNAL FUNCTIONS \"mylib.o\": $SCALE2\n"
                               "WORD X\n"
                               "MACHINE(1)\nSTATE 0:\n X := $PID3(1, X)\n X := $SCALE2(X)\nENDMACHINE\n";
    // X is the single variable and starts at 42, so the data segment of the externals module has
    // to skip 42 + 2 = 44 bytes. No analog points are declared, hence the two zeros after it.
    qvtest::Compiled r = qvtest::CompileSource(source);
    // Checked first, because a compile error would make the text comparisons below fail for a
    // reason that is hard to see.
    EXPECT_EQ(qvtest::Errors(r), "");
    EXPECT_NE(r.modules[0].find("BANKEXT:\n\tdw\tBANKS3\t;s3= ext funct\n"), std::string::npos);
    // This module is compared from its first line, so the folder is masked here without the cut
    // that AfterIncludes makes.
    std::string externals = r.modules[3];
    for (size_t pos; (pos = externals.find(r.folder)) != std::string::npos;)
        externals.replace(pos, r.folder.size(), "<dir>/");
    // The table has 64 fixed places whether used or not, so the entries behind it do not move. A
    // Z180 JP takes 3 bytes: place 3 is at offset 6, XGENERIC at 192 and mylib at 195. The program
    // uses $PID3, so place 3 jumps to it and the others go to NO_PID, which stores 0 as the
    // result.
    std::string jumps;
    for (int n = 1; n <= 64; ++n)
        jumps += n == 3 ? "\tJP\tPID3\n" : "\tJP\tNO_PID\t;" + std::to_string(n) + "\n";
    // The library appears as mylib, without the extension given in the declaration. The PID line
    // at the end expands the macro once, for the number the program uses.
    std::string expected = "CODE_MODE\tEQU\t0\nSNAP_SHOT\t.SET\t0\n"
                           "MACH_S EQU 3\n\n"
                           "\tdefine dseg\n\tsegment dseg\n"
                           "\tDS\t44+0+0\t; Skip VARIAVEIS+ANAIN+ANAOUT\n\n"
                           "\tdefine cseg\n\tsegment cseg\n"
                           "\n PUBLIC _BANKINI\n_BANKINI:\n\n"
                           "\n PUBLIC _EXTFUNC\n_EXTFUNC:\n\n" +
                           jumps +
                           "\tEXTERN\tXGENERIC\n\tJP\tXGENERIC\n"
                           "\tEXTERN\tmylib\n\tJP\tmylib\n"
                           "\nNO_PID:\n\tEXTERN\tFUNC_ACUM\n\tLD\tHL,0\n\tLD\t(FUNC_ACUM),HL\n\tRET\n"
                           "\n\tinclude \"<kit>/QVPID.INC\"\n\n"
                           "\tPID 3 \t; Expands Macro $PID3\n\n"
                           "\n\tEND\n\n";
    // The include names QVPID.INC in the program folder.
    size_t include = externals.find("\tinclude \"");
    // If the include line is not found, this search starts at npos and gives npos as well, so the
    // one test of end below covers both failures.
    size_t end = externals.find("QVPID.INC\"", include);
    // Must be an ASSERT: with npos the replace below would work on meaningless positions.
    ASSERT_NE(end, std::string::npos) << externals;
    // The 10 is the length of the tab, the word include, the space and the opening quote. Just the
    // path between that quote and the file name is replaced.
    externals.replace(include + 10, end - include - 10, "<kit>/");
    EXPECT_EQ(externals, expected);
    EXPECT_NE(r.equates.find("  IF !(MACH_S=3)\n_EXTFUNC EQU 00000H\n ENDIF\n"), std::string::npos) << r.equates;
}

// Pins the description of each kind of module and their order: header, machines in source order,
// images, strings, externals.
TEST(Tables, ModulesAreNamedForTheSizeListAndTheBuildErrors) {
    std::vector<std::string> names;
    // The image, the $PID1 call and the two machines are there so that each kind of module exists;
    // together they make six.
    const std::string source = kDisplay + "IMAGE A = \"a.bmp\"\nWORD X\nMACHINE(7)\nSTATE 0:\n X := $PID1(0)\nENDMACHINE\n"
                                          "MACHINE $F\nSTATE 0:\n RETURN 1\nENDMACHINE\n";
    // The callback receives the compiler and collects one description for each module number below
    // moduleCounter. Names is captured by reference, so it must outlive the call.
    qvtest::CompileSource(
        source, true, {"-c", "-l", "-q"},
        [&](qvladder::Compiler& c) {
            for (int k = 0; k < c.asmOut.moduleCounter; ++k) names.push_back(qvladder::ModuleDescription(c, k));
        },
        {{"a.bmp", Bitmap(8, 8)}});
    // The number in brackets is the module number, not the machine's: machine 7 is module 1. A
    // named machine is shown without its $ sign.
    EXPECT_EQ(names, (std::vector<std::string>{"program header", "machine 7 [1]", "machine F [2]", "image module",
                                               "strings and constants module", "assembler module"}));
}

}  // namespace

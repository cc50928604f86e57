// Module 0: the header and tables through which the controller kernel finds
// the program (its machines, states, images, protocol registers, I/O counts,
// display and keyboard) and the monitor stamp through which the monitor
// recognises it. Every line is part of the contract with the kernel.
#include <algorithm>
#include <cstdlib>

#include "qvladder/asmout.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/errors.h"
#include "qvladder/statements.h"
#include "qvladder/symbols.h"
#include "qvladder/tableparts.h"

namespace qvladder {

namespace {

// Caps only the number written at SANAIN. ListPoints still lists analog inputs at higher
// addresses.
constexpr int kMaxAnalogInputsListed = 64;

// Writes to the assembler file alone. Lines that must also appear in the listing call WriteAsmLine
// with &listing instead.
void AsmLine(Compiler& c, const std::string& text) { WriteAsmLine(c, text); }

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The ports of 8 points that cover the last point used.
int Ports(int32_t last) { return last < 1 ? 0 : (last - 1) / 8 + 1; }

// Goes through the main symbol table in its byName order, so the points come out in that order and
// not by address. Symbols of other kinds are skipped.
void ListPoints(Compiler& c, uint16_t k, const char* type, std::string& listing) {
    for (const SymbolEntry* e : c.symbols.main.byName)
        if (e->kind == k) WriteListingLine(listing, Format("%s %d (%d) %s", e->name.c_str(), e->size, e->address, type));
}

// A digital table: the last point used, the I/O ports it takes, then its points.
void WriteDigitalTable(Compiler& c, uint16_t k, const char* heading, const char* name, const char* point,
                       std::string& listing) {
    // The heading goes to the listing too, so that the points written by ListPoints at the end
    // stand under it.
    WriteAsmLine(c, Format("\n;----- %s ------", heading), &listing);
    int32_t last = HighestAddressOfKind(c, k);
    AsmLine(c, Format("S%s:", name));
    AsmLine(c, Format("\tdw\t%d\t;Nro da ultima %s usada", last, point));
    AsmLine(c, Format("S%sP:", name));
    // The last point used decides the ports, not how many points are declared: 8 gives 1 port, 9
    // gives 2, and 0 gives none. A single output at point 17 therefore takes 3 ports.
    AsmLine(c, Format("\tdw\t%d\t;Nro de portas de I/O usadas", Ports(last)));
    ListPoints(c, k, name, listing);
}

// The analog tables lie behind the variables in the VARIAVEIS area, inputs first and outputs after
// them. With 100 bytes of variables and an input table of 16, ANAIN is VARIAVEIS+100 and ANAOUT is
// VARIAVEIS+100+16. VARSIZE in WriteHeaderModule adds up the same sizes and must change together
// with this layout.
void WriteIoTables(Compiler& c, std::string& listing) {
    const int32_t variables = VariablesSize(c);
    AsmLine(c, "\n;----- TABELAS DAS VARIAVEIS ANALOGICAS ------");
    AsmLine(c, "ANAIN:");
    AsmLine(c, Format("\tdw\tVARIAVEIS+%d\t;Valor de ANAIN", variables));
    AsmLine(c, "ANAOUT:");
    AsmLine(c, Format("\tdw\tVARIAVEIS+%d+%d\t;Valor de ANAOUT", variables, AnaInTableSize(c)));

    WriteAsmLine(c, "\n;----- ENTRADAS ANALOGICAS ------", &listing);
    AsmLine(c, "SANAIN:");
    int32_t lastAnaIn = std::min(HighestAddressOfKind(c, kind::AnalogInput), kMaxAnalogInputsListed);
    AsmLine(c, Format("\tdw\t%d\t;Nro da ultima entrada usada", lastAnaIn));
    ListPoints(c, kind::AnalogInput, "ANAIN", listing);

    WriteAsmLine(c, "\n;----- SAIDAS ANALOGICAS ------", &listing);
    AsmLine(c, "SANAOUT:");
    AsmLine(c, Format("\tdw\t%d\t;Nro da ultima saida usada em memoria", HighestAddressOfKind(c, kind::AnalogOutput)));
    ListPoints(c, kind::AnalogOutput, "ANAOUT", listing);

    WriteDigitalTable(c, kind::DigitalInput, "ENTRADAS DIGITAIS", "DIGIN", "entrada", listing);
    WriteDigitalTable(c, kind::DigitalOutput, "SAIDAS DIGITAIS", "DIGOUT", "saida", listing);
}

void WriteDisplayAndKeyboard(Compiler& c) {
    const ProgramSettings& p = c.program;
    AsmLine(c, "\n;----- INFORMACOES DO DISPLAY ------");
    AsmLine(c, "SDISPLAY:");
    AsmLine(c, Format("\tdw\t%u\t;Modelo", static_cast<unsigned>(p.displayModel)));
    AsmLine(c, Format("\tdb\t%d,%d,%d\t;Colunas e linhas", p.displayColumns, p.displayRows, p.displayCode));

    AsmLine(c, "\n;----- DEFINICAO DE TECLADO -----");
    AsmLine(c, "KBD:");
    // A setting of 0 means not given: the keyboard is then 4 by 4, and the primary part is the
    // whole keyboard. Type 2 is written only when the primary part differs from the whole in rows
    // or columns.
    int rows = p.keyboardRows == 0 ? 4 : p.keyboardRows;
    int columns = p.keyboardColumns == 0 ? 4 : p.keyboardColumns;
    int primaryRows = p.primaryRows == 0 ? rows : p.primaryRows;
    int primaryColumns = p.primaryColumns == 0 ? columns : p.primaryColumns;
    int type = primaryRows != rows || primaryColumns != columns ? 2 : 1;
    AsmLine(c, Format("\tdb\t%d,%d,%d\t;Teclado: tipo, linhas, colunas, ...", type, rows, columns));
    // The kernel's access rate per column count: every count scans at rate 1.
    constexpr int kAccessRate[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The clamp keeps the index within the eight entries of the table, whatever column count was
    // set.
    AsmLine(c, Format("\tdb\t%d\t\t; ... taxa de acesso", kAccessRate[std::clamp(columns, 1, 8) - 1]));
    // One bit per row: 4 rows give 0FH, written as 00FH. The leading 0 is needed because the
    // assembler would take a number that begins with a letter, such as FFH, for a name.
    AsmLine(c, Format("\tdb\t0%02XH", (1u << rows) - 1));
    // Eight column masks are written whatever the keyboard size, so this table has a fixed length.
    // For 4 rows and 3 columns, columns 0 to 2 get 00FH and columns 3 to 7 get 000H.
    for (int col = 0; col < 8; ++col) {
        unsigned mask = col < columns && col < primaryColumns ? (1u << primaryRows) - 1 : 0;
        AsmLine(c, Format("\tdb\t0%02XH\t; Col. %d", mask, col));
    }
}

// Places the stamp at offset 70H from _BANKINI. The lines before it must stay below that offset,
// or the assembly stops with "Inv STAMP"; the DS fills the gap. As written, 62 bytes come before
// it, which leaves 50 to fill.
void WriteMonitorStamp(Compiler& c) {
    AsmLine(c, "\n;----- MONITOR_STAMP ------");
    AsmLine(c, " if ($ - _BANKINI) >= 070H");
    AsmLine(c, "\tError\t\"Inv STAMP\"");
    AsmLine(c, " endif");
    AsmLine(c, "\tDS\t70H - ($ - _BANKINI)");
    AsmLine(c, "STAMP_B:");
    AsmLine(c, "\tDB\t2\t\t\t;1)VersMon");
    AsmLine(c, "\tDW\t0FFFFH\t\t;2)Tam");
    AsmLine(c, "\tDW\t0FFFFH\t\t;3)CRC");
    AsmLine(c, "\tDB\t\"D\"\t\t\t;4)Id");
    AsmLine(c, "\tDB\t\"L\"");
    AsmLine(c, "\tDW\t_PRGNAME\t;5)Nome");
    AsmLine(c, "\tDW\t_VERSION\t;6)VersPrg");
    AsmLine(c, "\tDW\t_PRGDATE\t;7)Comp");
    AsmLine(c, "\tDB\t0FFH\t\t;8)Banks");
    AsmLine(c, "\tDB\t0FFH\t\t;9)-");
    AsmLine(c, "\tDB\t0FFH\t\t;10)Debug");
    AsmLine(c, "STAMP_E:");
    // The fields above add up to 16 bytes, and the assembler checks this. A field added, removed
    // or resized without keeping 10H bytes fails with "STAMP len".
    AsmLine(c, "STAMP_L\tequ\t(STAMP_E - STAMP_B)");
    AsmLine(c, "\tif STAMP_L != 10H");
    AsmLine(c, "\t\tERROR\t\"STAMP len\"");
    AsmLine(c, "\tendif");
}

// Its states are those from its first state up to the end of its range, so
// that a machine declared between two others never counts their states.
int StateCount(const MachineEntry& m) {
    // The first state may be stored as a negative number, so its magnitude is used. States 5 to 8
    // count as 4; an end below the first state gives 0 rather than a negative count.
    int first = std::abs(m.firstState);
    return std::max(0, static_cast<int>(m.endState) - first + 1);
}

void WriteMachineTable(Compiler& c) {
    AsmLine(c, "\n;----- TABELA DE MAQUINAS ------");
    AsmLine(c, "MAQTABLE:");
    int position = 0;
    for (MachineEntry& m : c.symbols.machines) {
        int interrupt = m.interrupt ? InterruptBit(m.name) : 0;
        // The type byte is 80H for a normal machine and 04H for an interrupt machine, plus 10H
        // when it is ladder or native: a normal ladder machine gets 90H, an interrupt one 14H.
        int type = (m.interrupt ? 0x04 : 0x80) + (m.ladder || m.native ? 0x10 : 0);
        // The bank is the machine's index plus 1, since module 0 is this header. The first state
        // is written counted from 0, so state 1 becomes 0.
        AsmLine(c, Format("\tdb\t0%xH,BANKS%d\t;machine %s\n\tdw\t%d,%d\n\tdb\t0%xH", interrupt, m.index + 1,
                       m.name.c_str(), std::abs(m.firstState) - 1, StateCount(m), type));
        // Besides writing the table, this stores in the machine its place in MAQTABLE, counted
        // from 1.
        m.position = ++position;
    }
}

// Compares the scope with the machine's number, not with its index or position. Returns null when
// no machine has it; WriteStateTable then writes an empty name.
const MachineEntry* MachineOfScope(const Compiler& c, int32_t scope) {
    for (const MachineEntry& m : c.symbols.machines)
        if (m.number == scope) return &m;
    return nullptr;
}

void WriteStateTable(Compiler& c) {
    AsmLine(c, "\n;----- TABELA DE ESTADOS ------");
    // An entry is two words, so the four-byte alignment matches the entry size.
    AsmLine(c, " ALIGN 4");
    AsmLine(c, "STATTABLE:");
    std::vector<const SymbolEntry*> states;
    for (const SymbolEntry& s : c.symbols.states) states.push_back(&s);
    // The states are ordered in two passes. This one sorts by index; the loop below then sorts
    // each run of neighbours with the same scope by state number, without moving a state out of
    // its run. Only pointers are sorted, so the symbol table keeps its order.
    std::stable_sort(states.begin(), states.end(),
                     [](const SymbolEntry* a, const SymbolEntry* b) { return a->index < b->index; });
    for (size_t start = 0; start < states.size();) {
        size_t end = start + 1;
        while (end < states.size() && states[end]->scope == states[start]->scope) ++end;
        std::stable_sort(states.begin() + static_cast<std::ptrdiff_t>(start),
                         states.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const SymbolEntry* a, const SymbolEntry* b) {
                             // Names are compared as numbers: states 1, 2 and 10 stay in that
                             // order, where a text comparison would put 10 before 2. Equal numbers
                             // keep their index order because the sort is stable.
                             return std::atoi(a->name.c_str()) < std::atoi(b->name.c_str());
                         });
        start = end;
    }
    int comments = 0;
    const SymbolEntry* previous = nullptr;
    for (const SymbolEntry* s : states) {
        if (s->address > 0 && (!previous || previous->scope != s->scope)) {
            const MachineEntry* m = MachineOfScope(c, s->scope);
            AsmLine(c, Format(";mach %d: %s", comments++, m ? m->name.c_str() : ""));
        }
        // The descriptive text is used only in the assembler comment. The number in the table
        // comes from the name in either case.
        const std::string& name = s->text.empty() ? s->name : s->text;
        AsmLine(c, Format("\tdw\t_s%04d,%d\t;%s", s->address, std::atoi(s->name.c_str()), name.c_str()));
        previous = s;
    }
}

void WriteImageTable(Compiler& c, int firstImageModule) {
    AsmLine(c, "\n;----- TABELA DE IMAGENS ------");
    AsmLine(c, "IMGTABLE:");
    int n = 0;
    for (const ImageEntry& image : c.symbols.images) {
        const SymbolEntry* e = SymbolByIndex(c, image.symbolIndex);
        // The symbol's bank counts image modules from 0, and firstImageModule turns it into a
        // module number. With first module 5, bank 1 and offset 20H the entry is
        // _IMAGES1+00020H,BANKS6.
        int index = e ? e->bank : 0;
        int32_t offset = e ? e->address : 0;
        AsmLine(c, Format("\tdw\t_IMAGES%d+0%04xH,BANKS%d\t; %d)%s -> %s", index, static_cast<unsigned>(offset),
                       firstImageModule + index, n++, image.name.c_str(), Upper(image.path).c_str()));
    }
}

// A protocol register names a variable; one that names nothing becomes a
// global WORD. This runs before any table is written, so that such a
// variable is part of the variables area the tables describe.
void ResolveProtocolRegisters(Compiler& c, const std::vector<const SymbolEntry*>& registers) {
    for (const SymbolEntry* r : registers) {
        WithRecovery([&] {
            LookupResult found = LookupInTable(c, c.symbols.main, r->name, kGlobalScope, LookupMode::Use);
            if (found.entry) {
                // The address is made positive in the symbol itself, so the tables written later
                // use it as a positive offset from VARIAVEIS.
                if (found.entry->address < 0) found.entry->address = -found.entry->address;
                return;
            }
            int32_t savedScope = c.currentScope;
            // The new variable must be global, because WriteProtocolRegisters looks the name up
            // again in the global scope.
            c.currentScope = kGlobalScope;
            AddSymbol(c, r->name, kind::Word, 1, kGlobalScope);
            c.currentScope = savedScope;
            ReportWarning(c, r->file, r->line, kMsgNotDeclared, Format("Protocol Register '%s'", r->name.c_str()));
        });
    }
}

// Returns pointers to the stored registers, ordered by index. The same list serves for resolving,
// for the NROREGS count and for PROTREGS, which keeps all three in step.
std::vector<const SymbolEntry*> ProtocolRegistersInOrder(const Compiler& c) {
    std::vector<const SymbolEntry*> v;
    for (const SymbolEntry& r : c.symbols.protocolRegisters) v.push_back(&r);
    std::stable_sort(v.begin(), v.end(), [](const SymbolEntry* a, const SymbolEntry* b) { return a->index < b->index; });
    return v;
}

void WriteProtocolRegisters(Compiler& c, const std::vector<const SymbolEntry*>& registers, std::string& listing) {
    WriteAsmLine(c, "\n;----- PROTOCOL HOLDING REGISTERS ------", &listing);
    AsmLine(c, "PROTREGS:");
    int tag = 0;
    for (const SymbolEntry* r : registers) {
        // Counted before the checks, so a register that is refused still uses up its tag and the
        // later ones keep their numbers.
        ++tag;
        WithRecovery([&] {
            LookupResult found = LookupInTable(c, c.symbols.main, r->name, kGlobalScope, LookupMode::Use);
            const SymbolEntry* v = found.entry;
            // An extra of 0 means no element was given and makes e -1; otherwise e is the element
            // counted from 0. Element 3 gives e = 2 and, at two bytes per WORD, an offset of 4.
            const int e = r->extra - 1;
            const char* name = r->name.c_str();
            if (v && v->kind == kind::Word && e < 0) {
                AsmLine(c, "\tdb\tT_VSIMPLES");
                AsmLine(c, Format("\tdw\tVARIAVEIS+%d\t\t;Tag %d = %s", v->address, tag, name));
                WriteListingLine(listing, Format("%d %s (%d,0%02XH) WORD", tag, name, v->address, v->bank));
            } else if (v && v->kind == kind::WordMatrix && e >= 0 && e < v->size) {
                AsmLine(c, "\tdb\tT_VSIMPLES");
                AsmLine(c, Format("\tdw\tVARIAVEIS+%d+%d\t;Tag %d = %s(%d)", v->address, 2 * e, tag, name, e + 1));
                WriteListingLine(listing, Format("%d %s(%d) (%d,0%02XH) WMATRIX", tag, name, e + 1,
                                                 v->address + 2 * e, v->bank));
            } else if (v && v->kind == kind::AnalogOutput && e < 0) {
                // An analog output is written with its own address, not as an offset into
                // VARIAVEIS as the other two cases are.
                AsmLine(c, "\tdb\tT_ANAOUT");
                AsmLine(c, Format("\tdw\t%d\t\t\t\t\t;Tag %d = %s", v->address, tag, name));
                WriteListingLine(listing, Format("%d %s (%d) ANAOUT", tag, name, v->address));
            } else {
                // Reached when the name is not found, has another kind, is a plain variable or
                // output with an element, or is a matrix with no element or one outside its size.
                ReportErrorLine(c, kMsgInvalidProtocolType, r->file, r->line, name);
            }
        });
    }
    if (registers.empty()) AsmLine(c, "\tdw\t0");
}

}  // namespace

// The order matters. Registers are resolved first because they may add variables, which changes
// VariablesSize. Up to the stamp each part has a fixed length; the tables that grow with the
// program come after it and are reached through pointers.
void WriteHeaderModule(Compiler& c, int firstImageModule, std::string& listing) {
    const std::vector<const SymbolEntry*> registers = ProtocolRegistersInOrder(c);
    ResolveProtocolRegisters(c, registers);

    OpenHeaderModule(c);
    // By name alone, as every module names them (asmout.cpp).
    const std::string equates = c.paths.baseName;
    const int strings = c.asmOut.stringsModule;
    AsmLine(c, " EXTERN VARIAVEIS\n");
    AsmLine(c, " include " + Quoted(equates + ".I1") + "\n");
    // The assembler, not this code, chooses between the two include files, by the value of
    // INCL_FILE.
    AsmLine(c, " if INCL_FILE == 3");
    AsmLine(c, " include " + Quoted(equates + ".I3"));
    AsmLine(c, " else");
    AsmLine(c, " include " + Quoted(equates + ".I2"));
    AsmLine(c, " endif\n");
    AsmLine(c, "\tCSEG\n");
    AsmLine(c, "\n PUBLIC _BANKINI\n_BANKINI:");
    AsmLine(c, Format("BANKSTR:\n\tdw\tBANKS%d\t;s%d= strings", strings, strings));
    // The externals module takes the number right after the strings module. Both branches write
    // one word, as do those for the images below, so the offsets that follow do not depend on the
    // program.
    if (UsesExternalsModule(c))
        AsmLine(c, Format("BANKEXT:\n\tdw\tBANKS%d\t;s%d= ext funct", strings + 1, strings + 1));
    else
        AsmLine(c, "BANKEXT:\n\tdw\t0\t;no ext funct");
    if (c.symbols.images.empty())
        AsmLine(c, "_IMGTABLE:\n\tdw\t0\t;no images");
    else
        AsmLine(c, Format("_IMGTABLE:\n\tdw\tIMGTABLE\t;s%d= first image", firstImageModule));
    AsmLine(c, "\tdw\t0\t;filler\n");

    WriteIoTables(c, listing);

    AsmLine(c, "\n;----- NUMERO DE MAQUINAS E ESTADOS ------");
    AsmLine(c, "NROMAQ:");
    AsmLine(c, Format("\tdw\t%d\t;Nro de maquinas definidas", static_cast<int>(c.symbols.machines.size())));
    AsmLine(c, "NROSTATES:");
    AsmLine(c, Format("\tdw\t%d\t;Nro total de estados definidos", static_cast<int>(c.symbols.states.size())));

    WriteDisplayAndKeyboard(c);

    AsmLine(c, "\n PUBLIC _TAM_SHADOWFLASH");
    // Measures from _BANKINI to this point, so a line added above enlarges it and one added below
    // does not.
    AsmLine(c, "\n_TAM_SHADOWFLASH\tEQU\t$-_BANKINI");
    AsmLine(c, "_MAQTABLE:\n\tdw\tMAQTABLE");
    AsmLine(c, "_STATTABLE:\n\tdw\tSTATTABLE");
    AsmLine(c, "_PROTREGS:\n\tdw\tPROTREGS");

    AsmLine(c, "\n;----- NUMERO DE 'PROTOCOL REGISTERS' ------");
    AsmLine(c, "NROREGS:");
    AsmLine(c, Format("\tdw\t%d\t;Nro de registradores gerais", static_cast<int>(registers.size())));

    AsmLine(c, "\n;----- TAMANHO DA AREA DE VARIAVEIS ------");
    AsmLine(c, "VARSIZE:");
    AsmLine(c, Format("\tdw\t%d", VariablesSize(c) + AnaInTableSize(c) + AnaOutTableSize(c)));
    AsmLine(c, "XVARSIZE:");
    // The extended area is given in blocks of 4096, rounded up: 0 stays 0, 1 and 4096 give 1, and
    // 4097 gives 2.
    AsmLine(c, Format("\tdw\t%d", (ExtendedSize(c) + 4095) / 4096));
    AsmLine(c, "PVARIAVEIS:");
    AsmLine(c, "\tdw\tVARIAVEIS");

    AsmLine(c, "\n;----- TIPO DA CPU ------");
    AsmLine(c, "CPU:\tdw\t180\t;Z180 CPU");

    WriteMonitorStamp(c);
    WriteMachineTable(c);
    WriteStateTable(c);
    WriteImageTable(c, firstImageModule);
    WriteProtocolRegisters(c, registers, listing);
    CloseHeaderModule(c);
}

void WriteListingLine(std::string& listing, std::string_view text) {
    // A longer line is cut to 252 characters plus " ...", which makes 256 again; the line end is
    // not counted.
    if (text.size() > 256)
        listing += std::string(text.substr(0, 252)) + " ...";
    else
        listing += text;
    listing += '\n';
}

// True when external functions are used or at least one pidUsed flag is set. WriteHeaderModule
// then points BANKEXT at that module instead of writing 0.
bool UsesExternalsModule(const Compiler& c) {
    if (c.symbols.externalFunctionsUsed) return true;
    return std::any_of(c.code.pidUsed.begin(), c.code.pidUsed.end(), [](bool used) { return used; });
}

}  // namespace qvladder

/*
 * Turns the saved text of one ladder diagram into a machine of the project build file and gathers
 * what is wrong with it on the way. The stored file is split into lines, its code lines are
 * checked for their end mark, and the lines are then walked several times: once for header texts,
 * once for cells that are refused, once for calls, and once for the rungs. Each stored text goes
 * through decoding and then through the error mark check before it is used. The two steps take the
 * names of the current diagram from the project, so these must be set first. Errors in rungs end
 * up in the message text and do not stop the conversion.
 */
#include "qelmo/ladder/laddermachine.h"

#include "qelmo/ladder/laddercalls.h"
#include "qelmo/ladder/laddercells.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/ladder/laddermessages.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/project/veskproject.h"
#include "platform/path.h"
#include "platform/text.h"

#include <array>
#include <map>

namespace qelmo {

namespace {

// Accented letters (Windows-1252) and the plain letters that replace them.
constexpr std::string_view Accented =
    "\xE1\xE9\xED\xF3\xFA\xC1\xC9\xCD\xD3\xDA\xE0\xE8\xEC\xF2\xF9\xC0\xC8\xCC\xD2\xD9\xE2\xEA\xEE\xF4\xFB"
    "\xC2\xCA\xCE\xD4\xDB\xE3\xF5\xC3\xD5\xE4\xEB\xEF\xF6\xFC\xC4\xCB\xCF\xD6\xDC\xE7\xC7~";
constexpr std::string_view Plain = "aeiouAEIOUaeiouAEIOUaeiouAEIOUaoAOaeiouAEIOUcC_";
// The name conversion uses a position found in the first table as an index into the second, so
// both must grow together and in the same order.
static_assert(Accented.size() == Plain.size());

// Keys are compared at the start of a line, so "precode=" is not taken for "code=". "coils=" is
// read by the build too but is not listed here, so a line of it without an end mark does not stop
// the conversion.
constexpr std::array<std::string_view, 7> CodeKeys = {"declare=", "firstrun=", "cicleini=", "cicleend=",
                                                      "code=",    "precode=",  "poscode="};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The value of a key line as the build reads it: the end mark has become a
// blank and the line end stays.
std::string ValueOf(std::string_view line, std::string_view key) {
    return std::string(line.substr(key.size())) + "\n";
}

// Reads an optional sign and the digits behind it and stops at the first other character, so "2]"
// gives 2 and "4C7" gives 4. A text without digits gives 0, which callers cannot tell from a
// written 0.
int LeadingNumber(std::string_view text) {
    long long value = 0;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < 1000000000) value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

std::string DoubleBackslashes(const std::string& text) { return ReplaceAll(text, "\\", "\\\\"); }

// The cells of a diagram's file that the build refuses whatever code the
// file stores for their rung, as ladder error marks by rung (rung numbers as
// the build counts them): a coil that drives what no coil can (an input or a
// constant), and a label that has no name or the name of an earlier label
// (both would be no label the assembler takes, and it would say so without
// naming the diagram). A file written before the rules, or by hand, may
// store code that qvladder refuses.
std::map<int, std::string> CellsTheBuildRefuses(const std::vector<std::string>& lines) {
    // Keyed by rung, so the main pass can look up its rung when it reaches the code. Several marks
    // of one rung are joined by line feeds, the form in which CheckLadderCode takes them apart.
    std::map<int, std::string> marks;
    std::map<std::string, int> labels;  // name (the assembler tells case) -> its rung
    int rung = 0, cols = -1, row = -1, col = -1, type = 0, kind = defkind::None;
    std::string id;
    // Writes a mark in the stored form "?position?message". Rows are counted from 0 in the file
    // and from 1 in the message, while the column is used as given: rung 3, row 0, column 5 gives
    // "?3,1-5?" and the message.
    auto mark = [&](int column, const std::string& message) {
        std::string& m = marks[rung];
        if (!m.empty()) m += "\n";
        m += "?" + std::to_string(rung) + "," + std::to_string(row + 1) + "-" + std::to_string(column) + "?" + message;
    };
    // A cell can be judged only when its keys have all been read, so this runs when the next
    // section starts and once more after the last line. It then clears type, kind and name, so
    // that a cell without one of these keys does not inherit it from the cell before.
    auto finishCell = [&] {
        // A coil counts only from the column given by "cols=" onwards, and the mark names that
        // column. Without a "cols=" line for the rung, cols is -1 and no coil of it is marked.
        if (type == ctl::Coil && cols >= 0 && col >= cols && !CoilDrives(kind)) mark(cols, laddermsg::CoilCannotDrive);
        if (type == ctl::Label && col >= 0) {
            const std::string name = Trimmed(id);
            if (name.empty() || name == "?") {
                mark(col, laddermsg::LabelWithoutName);
            } else if (auto [at, added] = labels.try_emplace(name, rung); !added) {
                // The map keeps the first rung of a name, so a third label of that name is also
                // reported against the first one and not against the second.
                mark(col, laddermsg::LabelNamedTwice + name + laddermsg::LabelNamedTwiceRung + std::to_string(at->second));
            }
        }
        type = 0;
        kind = defkind::None;
        id.clear();
    };
    for (const std::string& line : lines) {
        if (StartsWith(line, "[")) {
            finishCell();
            col = -1;
            // This test must come before the one for "[L", which a "[LINE_" header would pass as
            // well.
            if (StartsWith(line, "[LINE_")) {
                rung = LeadingNumber(std::string_view(line).substr(6)) + 1;
                cols = -1;
            } else if (StartsWith(line, "[L")) {
                const size_t r = line.find('R'), c = line.find('C');
                // A header without both letters leaves col at -1, so the keys below it are not
                // read as those of a cell.
                if (r == std::string::npos || c == std::string::npos) continue;
                row = LeadingNumber(std::string_view(line).substr(r + 1));
                col = LeadingNumber(std::string_view(line).substr(c + 1));
            }
        } else if (col < 0 && StartsWith(line, "cols=")) {
            // Taken only outside a cell section (col below 0), so that a key of the same name
            // inside a cell cannot move the coil column.
            cols = LeadingNumber(std::string_view(line).substr(5));
        } else if (col >= 0 && StartsWith(line, "Type=")) {
            type = LeadingNumber(std::string_view(line).substr(5));
        } else if (col >= 0 && StartsWith(line, "Id=")) {
            id = line.substr(3);
        } else if (col >= 0 && StartsWith(line, "Def:")) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) kind = LeadingNumber(std::string_view(line).substr(eq + 1));
        }
    }
    finishCell();
    return marks;
}

// The rungs that can never run, from the decoded code of every rung in file
// order: behind a rung that returns or jumps on every scan, up to the next
// label line (a jump may lead there). One warning per stretch of them, at its
// first rung, so that the message leads to where the skipped rungs start.
class UnreachableRungs {
public:
    // The text searched for is the decoded Return with this machine's name in it, so Rung must be
    // given code that DecodeLadderCode has already resolved.
    UnreachableRungs(const std::string& file, const std::string& machine)
        : file_(file), returnAction_("\tGOTO CicleEnd_" + machine) {}

    // Rung 2 always returns, rungs 3 to 5 follow and rung 6 is a label line: rung 2 sets cause_,
    // rung 3 sets first_, rungs 3 to 5 move last_, and rung 6 closes the stretch with one warning
    // for rungs 3 to 5. Rungs must come in file order for this to hold.
    void Rung(int rung, const std::string& code) {
        if (StartsWith(code, LabelLineCode)) {
            Close();
            return;
        }
        // Inside a stretch a further Return or jump is only one more skipped rung. The cause stays
        // the rung that opened the stretch.
        if (!cause_.empty()) {
            if (first_ == 0) first_ = rung;
            last_ = rung;
            return;
        }
        // Only code that begins with the frame of a rung without condition can end every scan. A
        // Return behind a contact has another start and opens no stretch.
        if (!StartsWith(code, RungWithoutCondition)) return;
        if (code.find(returnAction_) != std::string::npos)
            cause_ = std::to_string(rung) + laddermsg::AlwaysReturns;
        else if (code.find(JumpAction) != std::string::npos)
            cause_ = std::to_string(rung) + laddermsg::AlwaysJumps;
    }

    // Closes the stretch that is still open at the end of the diagram, so it is to be called after
    // the last rung.
    std::string Warnings() {
        Close();
        return warnings_;
    }

private:
    void Close() {
        // first_ stays 0 when no rung followed the cause, as with a Return on the last rung or
        // directly before a label. Then there is nothing to warn of and only the state is reset.
        if (first_ > 0) {
            const std::string rungs = first_ == last_ ? laddermsg::NeverReachedOne + std::to_string(first_)
                                                      : laddermsg::NeverReachedMany + std::to_string(first_) +
                                                            laddermsg::NeverReachedTo + std::to_string(last_);
            warnings_ += "[Warning] " + file_ + "(" + std::to_string(first_) + "): " + rungs + laddermsg::NeverReached +
                         cause_ + "\n";
        }
        cause_.clear();
        first_ = last_ = 0;
    }

    std::string file_;
    std::string returnAction_;
    std::string cause_;
    int first_ = 0;
    int last_ = 0;
    std::string warnings_;
};

// The file of the project's subroutine diagram that a call of `called` (the
// call cell's routine name) runs; "" when the project has none.
std::string ProjectSubroutineFile(const VeskProject& project, const std::string& called) {
    // The first matching entry in project order wins. Ladder entries that are not of category 'S'
    // are passed over, so calling one of those is reported as a call of no subroutine.
    for (int i = 0; i < project.EntryCount(); ++i)
        if (project.KindAt(i).window == Window::Ladder && project.GetFileCategory(i) == 'S' &&
            CallsSameDiagram(project.GetFileName(i), called))
            return project.GetFileName(i);
    return {};
}

}  // namespace

// For "2nd belt.v1.qld" the cut leaves "2nd belt", the leading digit makes it "_2nd belt" and the
// blank makes it "_2nd_belt". The state names of the machine are built from this result, so every
// place that needs them must use the same function.
std::string MakeLadderMachineName(std::string_view fileName) {
    std::string name = platform::path::fileName(fileName);
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') name.insert(name.begin(), '_');
    for (char& ch : name) {
        bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        bool digit = ch >= '0' && ch <= '9';
        if (letter || digit || ch == '_') continue;
        size_t at = Accented.find(ch);
        ch = at != std::string_view::npos ? Plain[at] : '_';
    }
    // Reached when the name starts with its dot, as in ".qld", where the cut leaves nothing.
    if (name.empty()) name = "unknown_subroutine";
    return name;
}

bool IsLadderCodeKey(std::string_view line) {
    for (std::string_view key : CodeKeys)
        if (StartsWith(line, key)) return true;
    return false;
}

// With the machine name Main, the stored Return becomes "\tGOTO CicleEnd_Main". A bad tag replaces
// the whole value by an "#error" line. As that does not begin with "?", CheckLadderCode takes it
// for code.
std::string DecodeLadderCode(const VeskProject& project, std::string_view escaped) {
    const std::string text = UnescapeCode(escaped);
    std::string result;
    size_t pos = 0;
    for (;;) {
        // Braces are looked for only when no 0xAB is left from this position on. A tag must be
        // closed by the partner of the sign that opened it.
        size_t open = text.find('\xAB', pos);
        char closing = '\xBB';
        if (open == std::string::npos) {
            open = text.find('{', pos);
            closing = '}';
        }
        if (open == std::string::npos) {
            result.append(text, pos, std::string::npos);
            return result;
        }
        result.append(text, pos, open - pos);
        size_t close = text.find(closing, open + 1);
        // The error stands on a line of its own, as the text it replaces did.
        if (close == std::string::npos) return "#error Internal template for build is invalid - badly formatted tag\n";
        if (text.compare(open + 1, close - open - 1, "LABEL_CICLEEND") != 0)
            return "#error Internal template for build is invalid - bad tag\n";
        result += "CicleEnd_" + project.LadderMachineName;
        pos = close + 1;
    }
}

bool CheckLadderCode(const VeskProject& project, int rung, const std::string& text, std::string& ladderMessages) {
    // Only blanks and control characters: nothing to use, nothing to report.
    bool blank = true;
    // The cast keeps accented bytes, which are negative in a signed char, from counting as blanks.
    // An empty stored value arrives here as the blank of its end mark and a line feed, and so
    // counts as empty.
    for (char ch : text) blank = blank && static_cast<unsigned char>(ch) <= ' ';
    if (blank) return false;
    // The text holds at least one visible character here, so text[0] exists. Only a "?" in the
    // very first place makes it an error mark.
    if (text[0] != '?') return true;
    std::string_view rest = text;
    // Takes one mark per line and ends at the first line that does not begin with "?".
    // "?3,1-5?Text" gives the position "3,1-5" and the message "Text".
    while (!rest.empty() && rest[0] == '?') {
        rest.remove_prefix(1);
        size_t lineEnd = rest.find('\n');
        std::string_view line = rest.substr(0, lineEnd);
        std::string position;
        std::string_view message;
        size_t mark = line.find('?');
        // A mark without a second "?" carries no position, so the rung the caller is at stands in
        // for it.
        if (mark == std::string_view::npos) {
            position = std::to_string(rung);
            message = line;
        } else {
            position = std::string(line.substr(0, mark));
            message = line.substr(mark + 1);
        }
        while (!message.empty() && static_cast<unsigned char>(message.back()) <= ' ') message.remove_suffix(1);
        ladderMessages += "[LADDER] " + project.LadderFileName + "(" + position + "): " + std::string(message) + "\n";
        rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
    }
    return false;
}

// Looks for the exact sentence that GenerateLadderCode writes for a call, built from the same
// constants. It can therefore keep quiet only if the diagrams that call this one have been
// converted before.
void SayDiagramMissing(const std::string& fileName, std::string& ladderMessages) {
    const std::string name = platform::path::fileName(fileName);
    if (ladderMessages.find(laddermsg::CalledDiagram + name + laddermsg::FileGone) != std::string::npos) return;
    ladderMessages += "[LADDER] " + fileName + "(0): " + laddermsg::Diagram + name + laddermsg::FileGone + "\n";
}

// A false result can leave the "#RUNGFILE" line, and for an oversized rung the machine header too,
// in buildLines. A true result means only that the machine was written, so the caller must also
// look at ladderMessages to learn whether rungs were refused.
bool GenerateLadderCode(VeskProject& project, LadderHost& host, std::vector<std::string>& buildLines,
                        std::vector<std::string>& declareLines, std::vector<std::string>& firstRunLines, int entry,
                        std::string& ladderMessages, std::string* ladderWarnings) {
    if (!project.InRange(entry)) return false;
    project.UpdateTimeStamp(entry);
    const std::string fileName = project.GetFileName(entry);
    const bool subroutine = project.GetFileCategory(entry) == 'S';
    char state = project.GetFileState(entry);
    if (state == '1') project.SetFileState(entry, '0');
    if (state == '3') project.SetFileState(entry, '2');
    // CheckLadderCode puts this name into its messages, so it must be set before the first text is
    // checked.
    project.LadderFileName = fileName;

    buildLines.push_back("\n#RUNGFILE \"" + DoubleBackslashes(fileName) + "\"\n\n");

    std::string bytes, error;
    if (!platform::text::readFile(platform::path::toNative(fileName), bytes, error)) {
        host.Messages().Show("Error opening file " + fileName);
        return false;
    }
    const std::string machine = MakeLadderMachineName(fileName);
    // DecodeLadderCode reads the name from the project to resolve the tag, so it must be set
    // before the first text is decoded.
    project.LadderMachineName = machine;
    buildLines.push_back(subroutine ? "MACHINE $" + machine + "() : LADDER\n\n"
                                    : "MACHINE(" + machine + ") : LADDER\n\n");

    std::vector<std::string> lines = platform::text::splitLines(bytes);
    // Sizing: every code line must end with its mark inside the read buffer,
    // which grows in steps from its start size; a line without its mark never
    // fits.
    size_t buffer = LadderReadBufferStart;
    for (const std::string& line : lines) {
        if (!IsLadderCodeKey(line)) continue;
        size_t mark = line.find('\xA8');
        if (mark == std::string::npos) {
            host.Messages().Show("Not enough memory!\nClear some elements of the biggest rung of diagram",
                                 "Rung is too big!", DialogIcon::Question);
            return false;
        }
        while (mark + 2 > buffer) buffer += LadderReadBufferStep;
    }
    // Must follow the sizing loop, which needs the marks to be there. From here on a value ends in
    // a blank, as ValueOf expects.
    for (std::string& line : lines) {
        size_t mark = line.find('\xA8');
        if (mark != std::string::npos) line[mark] = ' ';
    }

    // Header pass: declarations, first-run and cycle-start texts.
    int rung = 0;
    // Rung 0 stands for keys that come before the first "[LINE_" section, which belong to the
    // whole diagram.
    std::string marker = "#RUNGLINE 0\n";
    std::string firstrun, cicleini;
    bool separator = false;
    for (const std::string& line : lines) {
        if (StartsWith(line, "[LINE_")) {
            // Sections are counted from 0 and rungs from 1: "[LINE_2]" is rung 3.
            rung = LeadingNumber(std::string_view(line).substr(6)) + 1;
            marker = "#RUNGLINE " + std::to_string(rung) + "\n";
        } else if (StartsWith(line, "declare=")) {
            separator = true;
            std::string text = DecodeLadderCode(project, ValueOf(line, "declare="));
            if (CheckLadderCode(project, rung, text, ladderMessages)) {
                declareLines.push_back("#RUNGLINE " + std::to_string(rung) + "\n");
                declareLines.push_back(text);
                // The "[DECLARE]" line is written once for the project, by the first diagram that
                // has a usable declaration and is no subroutine. The flag lives in the project so
                // that later diagrams see it.
                if (!subroutine && !project.LadderDeclareWritten) {
                    buildLines.push_back("[DECLARE]");
                    project.LadderDeclareWritten = true;
                }
            }
        } else if (StartsWith(line, "firstrun=")) {
            separator = true;
            std::string text = DecodeLadderCode(project, ValueOf(line, "firstrun="));
            if (CheckLadderCode(project, rung, text, ladderMessages)) firstrun += marker + text;
        } else if (StartsWith(line, "cicleini=")) {
            separator = true;
            std::string text = DecodeLadderCode(project, ValueOf(line, "cicleini="));
            if (CheckLadderCode(project, rung, text, ladderMessages)) cicleini += marker + text;
        }
    }
    if (separator) buildLines.push_back("\n");
    // Added even when empty, so every diagram that gets this far has one element in the list.
    firstRunLines.push_back(firstrun);
    if (subroutine) {
        buildLines.push_back("STATE 0:\n");
    } else {
        buildLines.push_back("[FIRSTRUN]");
    }
    buildLines.push_back("\tGOTO CicleIni_" + machine + "\n\n");
    buildLines.push_back("STATE CicleIni_" + machine + ":\n");
    buildLines.push_back(cicleini);
    buildLines.push_back("\tGOTO Rung_" + machine + "\n\n");
    buildLines.push_back("STATE Rung_" + machine + ":\n");

    // Worked out over the whole file beforehand, so the verdict on a rung is known at its "code="
    // line wherever its cell sections stand.
    const std::map<int, std::string> cellMarks = CellsTheBuildRefuses(lines);

    // Main pass: the rungs.
    rung = 0;
    marker = "#RUNGLINE 0\n";
    bool hasPrecode = false;
    // A line without coils is reported where its code starts, unless it
    // turns out to be a label line (a jump target, which has no coils).
    bool coilsPending = false;
    // "coils=" can only raise the suspicion, and the code decides: a value starting with "0"
    // followed by label code is dropped, followed by other code it becomes an error line. A
    // "precode=" line, the next rung or the end of the file reports it without waiting for code.
    auto flushCoils = [&](bool labelLine) {
        if (coilsPending && !labelLine)
            buildLines.push_back("#error [FATAL ERROR] Coil Column cannot be empty! Line: " + std::to_string(rung) +
                                 "\n");
        coilsPending = false;
    };
    std::string lineCicleEnd, fileCicleEnd;
    UnreachableRungs unreachable(fileName, machine);
    for (const LadderCall& call : LadderFileCalls(lines)) {
        // A subroutine whose file is gone would make the compiler look for
        // its object file instead, and fail at the call.
        const std::string called = ProjectSubroutineFile(project, call.called);
        std::string problem;
        if (called.empty())
            problem = laddermsg::CalledDiagram + platform::path::baseName(call.called) + laddermsg::NotInProject;
        else if (!platform::path::isRegularFile(platform::path::toNative(called)))
            problem = laddermsg::CalledDiagram + platform::path::fileName(called) + laddermsg::FileGone;
        if (!problem.empty())
            ladderMessages += "[LADDER] " + fileName + "(" + std::to_string(call.rung) + "," + std::to_string(call.row) +
                              "-" + std::to_string(call.col) + "): " + problem + "\n";
    }
    for (const std::string& line : lines) {
        if (StartsWith(line, "[LINE_")) {
            flushCoils(false);
            rung = LeadingNumber(std::string_view(line).substr(6)) + 1;
            marker = "#RUNGLINE " + std::to_string(rung) + "\n";
            buildLines.push_back(marker);
            hasPrecode = false;
        } else if (StartsWith(line, "coils=")) {
            std::string text = DecodeLadderCode(project, ValueOf(line, "coils="));
            if (CheckLadderCode(project, rung, text, ladderMessages) && text[0] == '0') coilsPending = true;
        } else if (StartsWith(line, "precode=")) {
            // The rung header must stand before the first code of the rung. When it is written
            // here, hasPrecode keeps "code=" from writing it a second time.
            flushCoils(false);
            buildLines.push_back("\t#INLINE \tI_RUNG " + std::to_string(rung) + "\n");
            hasPrecode = true;
            std::string text = DecodeLadderCode(project, ValueOf(line, "precode="));
            if (CheckLadderCode(project, rung, text, ladderMessages)) buildLines.push_back(text);
        } else if (StartsWith(line, "code=")) {
            std::string text = DecodeLadderCode(project, ValueOf(line, "code="));
            flushCoils(StartsWith(text, LabelLineCode));
            unreachable.Rung(rung, text);
            if (!hasPrecode) buildLines.push_back("\t#INLINE \tI_RUNG " + std::to_string(rung) + "\n");
            // Stored code that is no error mark yet for a cell the build refuses.
            const auto refused = cellMarks.find(rung);
            // The check on the refused marks returns false by design: it records the messages, and
            // the stored code is left out. If the stored text is itself an error mark, only that
            // one is reported, so a cell is not named twice.
            if (refused != cellMarks.end() && !StartsWith(text, "?")) {
                CheckLadderCode(project, rung, refused->second, ladderMessages);
            } else if (CheckLadderCode(project, rung, text, ladderMessages)) {
                buildLines.push_back("\t#INLINE \tI_RUNG TEST\n");
                buildLines.push_back(text);
            }
        } else if (StartsWith(line, "poscode=")) {
            std::string text = DecodeLadderCode(project, ValueOf(line, "poscode="));
            if (CheckLadderCode(project, rung, text, ladderMessages)) buildLines.push_back(text);
        } else if (StartsWith(line, "cicleend=")) {
            std::string text = DecodeLadderCode(project, ValueOf(line, "cicleend="));
            // Texts of rungs and texts of the whole diagram are gathered apart, because the latter
            // go last in the end state even if the file has them first.
            if (CheckLadderCode(project, rung, text, ladderMessages))
                (rung != 0 ? lineCicleEnd : fileCicleEnd) += marker + text;
        }
    }
    // The last rung has no following section to report its missing coils.
    flushCoils(false);
    if (ladderWarnings) *ladderWarnings += unreachable.Warnings();
    buildLines.push_back("\tGOTO CicleEnd_" + machine + "\n\n");
    buildLines.push_back("STATE CicleEnd_" + machine + ":\n");
    buildLines.push_back(lineCicleEnd + fileCicleEnd);
    // A subroutine hands control back after one pass, while the main form goes round to its cycle
    // start again.
    buildLines.push_back(subroutine ? "\tRETURN 0\n\n" : "\tGOTO CicleIni_" + machine + "\n\n");
    buildLines.push_back("ENDMACHINE\n");
    return true;
}

}  // namespace qelmo

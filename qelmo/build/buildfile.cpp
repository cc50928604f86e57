/*
 * Turns a project into the text of one QV source and stores it on disk. The writers of defines,
 * variable words and includes append finished text items, with their own line feeds, to a list the
 * caller owns. The include writer also changes the project, as it refreshes the entry's time stamp
 * and state. Joining happens separately: the project's stored items are run together, markers are
 * swapped for their lines, and only the final write turns line feeds into CR LF.
 */
#include "qelmo/build/buildfile.h"

#include <algorithm>
#include <cstdio>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

namespace {

struct DefineBlock {
    DefKind kind;
    const char* header;
};

// The tables written as declarations, in their order; the constants last.
constexpr std::array<DefineBlock, 5> kDefineBlocks = {{
    {defkind::DigitalInput, "DEFINE DIGITAL INPUT:\n"},
    {defkind::DigitalOutput, "DEFINE DIGITAL OUTPUT:\n"},
    {defkind::AnalogInput, "DEFINE ANALOGIC INPUT:\n"},
    {defkind::AnalogOutput, "DEFINE ANALOGIC OUTPUT:\n"},
    {defkind::ProtocolRegister, "DEFINE PROTOCOL REGISTERS:\n"},
}};
constexpr const char* kConstantsHeader = "DEFINE CONSTANTS:\n";

// The larger bound covers indexes that are named but unused as well as used but unnamed: lastNamed
// 3 and maxUsed 5 give rows 1 to 5.
int NamedOrUsed(const DefineTable& table) { return std::max(table.lastNamed, table.maxUsed); }

// Only a leading '?' counts as unnamed; an empty string does not.
bool Unnamed(const std::string& name) { return !name.empty() && name[0] == '?'; }

}  // namespace

std::string BuildFileName(const std::string& outputName) {
    return platform::path::changeExtension(outputName, ".qps");
}

void WriteDefinesSection(DefineLookups& lookups, const VeskProject& project, std::vector<std::string>& list) {
    for (const DefineBlock& block : kDefineBlocks) {
        const int n = NamedOrUsed(project.Defines[block.kind]);
        if (n < 1) continue;
        list.push_back(block.header);
        for (int i = 1; i <= n; ++i) {
            std::string name = lookups.GetOperandName(block.kind, i, false);
            if (Unnamed(name))
                list.push_back("//\t" + std::to_string(i) + "\t???\n");
            else
                list.push_back("\t" + std::to_string(i) + "\t" + name + "\n");
        }
        list.push_back("\n");
    }
    const DefineTable& constants = project.Defines[defkind::Constant];
    // Unlike the other tables, named constants above maxUsed are left out, and the table's length
    // caps the loop: maxUsed 12 with length 10 stops at 10.
    const int n = std::min(constants.maxUsed, static_cast<std::int32_t>(constants.Length()));
    if (n < 1) return;
    list.push_back(kConstantsHeader);
    for (int i = 1; i <= n; ++i) {
        std::string value = lookups.GetConstantValueText(defkind::Constant, i);
        std::string name = lookups.GetOperandName(defkind::Constant, i, false);
        // The row starts with the value, not the index, so a skipped constant leaves no
        // placeholder.
        if (!Unnamed(name) && !value.empty()) list.push_back("\t" + value + "\t" + name + "\n");
    }
    list.push_back("\n");
}

void WriteVarWords(DefineLookups& lookups, const VeskProject& project, std::vector<std::string>& list) {
    const int n = NamedOrUsed(project.Defines[defkind::Variable]);
    for (int i = 1; i <= n; ++i) {
        std::string name = lookups.GetOperandName(defkind::Variable, i, false);
        // Every index yields one line, so line i of this part belongs to variable i even when it
        // is only a placeholder.
        if (name.compare(0, 3, "$M:") == 0 || Unnamed(name))
            list.push_back("//word\t???\tVAR " + std::to_string(i) + "\n");
        else
            list.push_back("word\t" + name + "\n");
    }
}

bool WriteIncludeLines(VeskProject& project, std::vector<std::string>& list, int entry) {
    if (!project.InRange(entry)) return false;
    project.UpdateTimeStamp(entry);
    char state = project.GetFileState(entry);
    // Clearing the mark keeps the two pairs of states apart: '1' becomes '0' and '3' becomes '2'.
    // This precedes the defines.qv test, so that entry is updated too.
    if (state == '1') project.SetFileState(entry, '0');
    if (state == '3') project.SetFileState(entry, '2');
    // Its declarations a second time, after the last machine, would stop the compile.
    const std::string buildFile = platform::path::absolute(BuildFileName(project.OutputName));
    const std::string definesFile = platform::path::directoryWithSeparator(buildFile) + "defines.qv";
    if (platform::path::equalNoCase(platform::path::normalize(platform::path::absolute(project.GetFileName(entry))),
                                    platform::path::normalize(definesFile)))
        return true;
    // Backslashes are doubled inside the quoted name: src\a.qv is written as src\\a.qv.
    list.push_back("\n#include \"" + ReplaceAll(project.GetFileName(entry), "\\", "\\\\") + "\"\n");
    return true;
}

std::string BuildFileText(const VeskProject& project) {
    std::string text;
    for (const std::string& item : project.BuildLines) {
        // A marker must be the whole item; inside longer text it is copied as it stands.
        if (item == kDeclareMarker) {
            for (const std::string& d : project.DeclareLines) text += d;
        } else if (item == kFirstRunMarker) {
            // The state header is written even when there are no first-run lines.
            text += "\nSTATE 0:\n";
            for (const std::string& f : project.FirstRunLines) text += f;
        } else {
            text += item;
        }
    }
    for (const char* item : kBuildFileClosing) text += item;
    return text;
}

BuildFileWrite WriteBuildFile(const std::string& name, const std::string& text) {
    if (name.empty()) return BuildFileWrite::NotOpened;
    // "x": created anew, never through a name that reappeared meanwhile.
    std::FILE* f = std::fopen(platform::path::toNative(name).c_str(), "wbx");
    if (!f) return BuildFileWrite::NotOpened;
    const std::string bytes = platform::text::toCrLf(text);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    // fclose stands before `&& ok` so that the file is closed even after a failed write; buffered
    // data may fail only at the flush or here.
    ok = std::fclose(f) == 0 && ok;
    return ok ? BuildFileWrite::Written : BuildFileWrite::NotWritten;
}

}  // namespace qelmo

// The second pass: four link passes over the modules, each module assembled
// by tarnasm and linked by tarnlink, then the program image files.
//
// Link pass 0 links the runtime alone and then every module against
// placeholder addresses, to learn sizes and RAM use. Link pass 1 lays the
// modules out and assembles each at its final address, highest number first,
// writing the real addresses into the first equate file after each link, so
// that module 0, assembled last, sees every other module. Link passes 2 and 3
// reassemble module 0 with the final banks of the flash and the EPROM map.
// From the end of link pass 1 no address changes.
//
// Which runs depend on which: in link pass 0 every module's runs read only
// its module file, the unchanging .I1 and the kernel, and give its size and
// RAM use, so they may all run at once (module 0 also reads .I2, whose banks
// are those before the layout). In link pass 1 module k reads .I1 as the
// links of modules N to k+1 patched it; it depends on a module j above it
// only when it names an equate that j's link fills in (one in j's guard, or
// one in no guard). Link passes 2 and 3 read the finished .I1 and the banks
// of the layout, .I2 and .I3, and may run side by side.
// Runs ahead of their turn happen in a folder of their own with their output
// caught; the pass takes their result in its turn only when the run printed
// nothing, ended well, and (link pass 1) no equate the module names changed
// since its copy of .I1 was taken. Anything else is run again in its turn
// exactly as the sequential pass does, so messages, files and failures stay
// those of one run after the other.
#include "qvladder/linkpasses.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unistd.h>
#include <unordered_set>

#include "qvladder/asmout.h"
#include "qvladder/buildguard.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/linefile.h"
#include "qvladder/modulejobs.h"
#include "qvladder/objectsize.h"
#include "qvladder/outputs.h"
#include "qvladder/paths.h"
#include "qvladder/programimage.h"
#include "qvladder/runprocess.h"
#include "qvladder/tableparts.h"
#include "platform/path.h"
#include "platform/tempfile.h"
#include "platform/text.h"

namespace qvladder {

namespace {

constexpr int kMaxBankSize = 0x7FFF;

// Equate name -> value.
using EquateValues = std::map<std::string, std::string>;

class LinkPasses {
public:
    explicit LinkPasses(Compiler& c)
        : c_(c), last_(c.asmOut.moduleCounter - 1), modules_(static_cast<size_t>(last_) + 2) {}

    ~LinkPasses() {
        // The jobs first: their folders go after their last run.
        EndPool();
        std::string error;
        if (runFolder_.empty()) return;
        // The user's temporary folder goes too when no other run uses it.
        platform::path::removeRunFolder(runFolder_, error, tempParent_);
        platform::tempfile::forgetFolder(runFolder_);
    }

    void Run() {
        StartPool();
        bool headerPassesAhead = false;
        for (int pass = 0; pass <= 3; ++pass) {
            if (pass == 1) equateFile_.emplace(c_);
            if (pass <= 1) {
                std::vector<int> order;
                for (int k = pass == 0 ? last_ + 1 : last_; k >= 0; --k) order.push_back(k);
                if (pool_)
                    RunAhead(pass, order);
                else
                    for (int k : order) Module(pass, k);
            } else if (pass == 2 && pool_) {
                RunHeaderPassesAhead();
                headerPassesAhead = true;
            } else if (!headerPassesAhead) {
                Module(pass, 0);
            }
            // From here on the first equate file changes no more.
            if (pass == 1) {
                equateFile_->Save();
                finalEquateText_ = equateFile_->Text();
                equateFile_.reset();
            }
        }
        EndPool();
        std::vector<std::string> hex;
        for (int k = 0; k <= last_; ++k) hex.push_back(ReadModuleHex(ModuleFile(Format(".H%03d", k))));
        // The two image files take their places together, the binary last,
        // and only when the build has succeeded: a failed build makes no image.
        platform::OutputSet images;
        StageHexImage(images, hex);
        hex[0] = ReadModuleHex(ModuleFile(".H000R"));
        int64_t binarySize = StageBinaryImage(images, hex);
        CheckMemoryUse();
        CommitOutputs(c_, images, c_.paths.sourceFolderText);
        Summary(binarySize);
    }

private:
    // The real name of a file of the source folder named after the base.
    std::string ModuleFile(const std::string& extension) const {
        return RealFileName(c_.paths.sourceFolder + c_.paths.baseName + extension);
    }
    std::string ModuleFileText(const std::string& extension) const {
        return c_.paths.sourceFolderText + c_.paths.baseName + extension;
    }
    std::string ProgramFile(const char* name) const { return RealFileName(c_.paths.programFolder + name); }
    // The name the tools are given for a file: by its name alone when it
    // lies in the source folder (the tools run there, and the folder's own
    // name may hold what they do not take), else in full.
    std::string ToolName(const std::string& path) const {
        return platform::path::directoryWithSeparator(path) == c_.paths.sourceFolder ? platform::path::fileName(path)
                                                                                    : path;
    }

    void Module(int pass, int k) {
        const bool runtimeOnly = k == last_ + 1;
        // The module's assembly reads the equates as the links before it
        // left them.
        if (pass == 1) equateFile_->Save();
        if (pass == 1 && k == last_ && !laidOut_) LayOut();
        if (pass != 1 && k == 0) WriteBankEquates(pass);
        if (!runtimeOnly) {
            std::string module = Format(".S%03d", k);
            CopyFile(ModuleFile(module), ModuleFile(".S"), ModuleFileText(module));
        }
        DeleteToolOutputs(c_.paths.sourceFolder, c_.paths.baseName);
        if (!runtimeOnly) Assemble(pass, k);
        // Written once the object exists, so that it names the object by
        // the name the assembler gave it.
        WriteLinkCommands(pass, k);
        if (pass == 0 && !runtimeOnly) CheckBankRoom(k);
        Link();
        if (pass == 0) {
            LinkSymbols s = ReadLinkSymbols(false);
            if (runtimeOnly) {
                s.ramUse += VariablesSize(c_) + AnaInTableSize(c_) + AnaOutTableSize(c_);
            } else {
                if (s.size > kMaxBankSize) ReportFatal(c_, kMsgNoMemory, Format("BANK %d", k));
                modules_[static_cast<size_t>(k)].size = static_cast<int32_t>(s.size);
            }
            if (s.ramUse > c_.settings.variablesLimit) ReportFatal(c_, kMsgNoMemory, "VARIABLES (try XMATRIX)");
            largestRam_ = std::max(largestRam_, s.ramUse);
        } else if (pass == 1) {
            ReadLinkSymbols(true);
        }
        const bool keep = !runtimeOnly && pass >= 1 && !(pass == 1 && k == 0);
        if (keep) {
            std::string name = Format(".H%03d", k) + (pass == 3 ? "R" : "");
            MoveOutput(".HEX", name);
        }
        if (keep && c_.settings.keepIntermediates) {
            if (pass <= 2) MoveOutput(".LST", Format(".L%03d", k));
            MoveOutput(".MAP", Format(".M%03d", k));
        }
        // The module's leftovers, with one look at the folder (which grows
        // with the module count).
        std::vector<std::string> leftovers{"EPROM.LK"};
        for (const char* ext : {".S", ".O", ".MAP", ".LST", ".SYM"}) leftovers.push_back(c_.paths.baseName + ext);
        DeleteOutputs(c_.paths.sourceFolder, leftovers);
    }

    void LayOut() {
        std::vector<ModuleSlot> slots(modules_.begin(), modules_.begin() + last_ + 1);
        flashUsed_ = LayOutPages(slots);
        if (flashUsed_ >= kFlashLimit)
            ReportFatal(c_, kMsgNoMemory,
                        Format("FLASH (the modules need %lld bytes; pages reach no further than 1 MB)",
                               static_cast<long long>(flashUsed_)));
        std::copy(slots.begin(), slots.end(), modules_.begin());
        laidOut_ = true;
    }

    // The bank of each module as the header module reads it: its flash page
    // in .I2 (link passes 0 to 2), its EPROM page in .I3 (link pass 3).
    static int BankFile(int pass) { return pass == 3 ? 3 : 2; }
    int32_t BankEquate(int file, int j) const {
        const int page = modules_[static_cast<size_t>(j)].page;
        return file == 2 ? FlashBankEquate(page) : EpromBankEquate(page);
    }
    std::string BankEquateText(int file) const {
        std::string text;
        for (int j = 0; j <= last_; ++j) text += EquateLine(Format("BANKS%d", j), BankEquate(file, j));
        return platform::text::toCrLf(text);
    }

    void WriteBankEquates(int pass) {
        const int file = BankFile(pass);
        const bool listSizes = pass == 3 && c_.settings.listModuleSizes;
        OpenEquateFile(c_, file);
        if (listSizes) PrintMessage(c_.console, kMsgSizesHeading);
        for (int j = 0; j <= last_; ++j) {
            const ModuleSlot& m = modules_[static_cast<size_t>(j)];
            WriteEquate(c_, Format("BANKS%d", j), BankEquate(file, j), -1);
            if (!listSizes) continue;
            PrintMessage(c_.console, kMsgModuleSize, j, m.size);
            if (m.gap > 0) PrintMessage(c_.console, kMsgModuleGap, m.gap);
            PrintMessage(c_.console, kMsgModuleName, ModuleDescription(c_, j).c_str());
        }
        CloseEquateFile(c_);
    }

    // The objects of one link: the runtime's variables, the module, the
    // objects of the externals module, the runtime.
    void WriteLinkCommands(int pass, int k) {
        std::vector<std::string> objects{ProgramFile("QvCompV.O")};
        if (k != last_ + 1) {
            objects.push_back(ToolName(ModuleFile(".O")));
            if (k == last_ && UsesExternalsModule(c_)) AddExternalObjects(objects);
        }
        objects.push_back(ProgramFile(c_.settings.runtimeObject.c_str()));
        const int32_t offset = pass == 0 || k == last_ + 1 ? 0 : modules_[static_cast<size_t>(k)].offset;
        const std::string path = c_.paths.sourceFolder + "EPROM.LK";
        WriteOutput(c_, path, LinkCommandText(kCodeBase + offset, c_.settings.dataStart, objects),
                    c_.paths.sourceFolderText + "EPROM.LK");
        linkCommands_ = "EPROM.LK";
        linkObjects_ = std::move(objects);
    }

    // A module too large for its bank would make the link fail with the
    // linker's own message; the objects' code sizes tell it before. The code
    // from _BANKINI on (the module's size) is that of the module and of the
    // objects linked after it; the link also places the first object's code
    // in the same range. An object the check cannot read leaves it to the link.
    void CheckBankRoom(int k) {
        std::vector<int64_t> extents;
        for (const std::string& object : linkObjects_) extents.push_back(ObjectSectionExtent(object, kCodeSection));
        if (BankOverflows(extents)) ReportFatal(c_, kMsgNoMemory, Format("BANK %d", k));
    }

    // `extents`: the code extent of each object of the link, in order; -1
    // for one that cannot be read.
    static bool BankOverflows(const std::vector<int64_t>& extents) {
        int64_t first = 0, size = 0;
        for (size_t i = 0; i < extents.size(); ++i) {
            if (extents[i] < 0) return false;
            (i == 0 ? first : size) += extents[i];
        }
        return size > kMaxBankSize || first + size > kCodeEnd - kCodeBase;
    }

    // The code extent of an object of the program folder, read once.
    int64_t ProgramObjectExtent(const std::string& path) {
        auto found = programExtents_.find(path);
        if (found == programExtents_.end())
            found = programExtents_.emplace(path, ObjectSectionExtent(path, kCodeSection)).first;
        return found->second;
    }

    void AddExternalObjects(std::vector<std::string>& objects) {
        const size_t before = objects.size();
        if (std::any_of(c_.code.pidUsed.begin(), c_.code.pidUsed.end(), [](bool used) { return used; }))
            objects.push_back(ProgramFile("CLPMATH.O"));
        if (c_.symbols.externalFunctionsUsed) {
            for (const ExternalObject& object : c_.symbols.externalObjects) {
                std::string path = RealFileName(object.path);
                if (!platform::path::isRegularFile(path)) {
                    // Named at its declaration.
                    SetSourceFile(c_, object.file);
                    c_.diag.currentLine = object.line;
                    c_.diag.statementLine = 0;
                    ReportFatal(c_, kMsgFileNotFound, Upper(object.path));
                }
                objects.push_back(ToolName(path));
                CheckToolName(c_, objects.back());
            }
        }
        if (objects.size() == before) ReportFatalAtNextLine(c_, kMsgFileNotFound, "extrn function");
    }

    void Assemble(int pass, int k) {
        if (RunProcess(c_, AssemblerCommand(pass, ToolName(ModuleFile(".S")))) != 0) {
            std::string what = Format("assembling S%d (%s)", k, ModuleDescription(c_, k).c_str());
            ReportFatalAtNextLine(c_, kMsgBuild, what.substr(0, 128));
        }
        std::string object = ModuleFile(".O");
        if (!platform::path::isRegularFile(object)) ReportFatalAtNextLine(c_, kMsgFileNotFound, ModuleFileText(".O"));
        CopyFile(object, c_.paths.sourceFolder + c_.paths.baseName + Format(".O%03d", k), ModuleFileText(".O"));
    }

    std::vector<std::string> AssemblerCommand(int pass, const std::string& source) const {
        std::vector<std::string> argv{c_.paths.programFolder + "tarnasm", "-q"};
        for (size_t pos = 0; (pos = c_.settings.assemblerOptions.find_first_not_of(' ', pos)) != std::string::npos;) {
            size_t end = c_.settings.assemblerOptions.find(' ', pos);
            argv.push_back(c_.settings.assemblerOptions.substr(pos, end - pos));
            pos = end;
        }
        if (c_.settings.ramDebug) argv.insert(argv.end(), {"-d", "RAMDEBUG"});
        argv.insert(argv.end(), {"-d", Format("INCL_FILE=%d", pass == 3 ? 3 : 2), "-g"});
        if (c_.settings.keepIntermediates && pass >= 1) argv.push_back("-l");
        argv.insert(argv.end(), {"-t", "-o", "-pZ180", source});
        return argv;
    }

    void Link() {
        if (RunProcess(c_, LinkerCommand(c_.paths.baseName, linkCommands_)) != 0)
            ReportFatalAtNextLine(c_, kMsgBuild, "tarnlink call");
    }

    // `base`: the folder and base name of the outputs.
    std::vector<std::string> LinkerCommand(const std::string& base, const std::string& commands) const {
        std::vector<std::string> argv{c_.paths.programFolder + "tarnlink", "-a", "-q", "-g"};
        if (c_.settings.keepIntermediates) argv.push_back("-m" + base + ".map");
        argv.insert(argv.end(), {"-o", base + ".hex", commands});
        return argv;
    }

    LinkSymbols ReadLinkSymbols(bool patch) {
        std::string text, error;
        if (!platform::text::readFile(ModuleFile(".SYM"), text, error)) FileFailed(c_, ModuleFileText(".SYM"), errno);
        LinkSymbols s = ParseSymbolFile(text);
        bool wellFormed = s.marked;
        if (patch) {
            if (PatchEquates(s.others) > 0) wellFormed = true;
            equateFile_->Save();
        }
        if (!wellFormed || s.ramUse < 0 || s.size < 0) ReportFatalAtNextLine(c_, kMsgInternal, "inv .I1 format");
        return s;
    }

    // Fills in the placeholders of the first equate file that a link's
    // symbols give, in the file held in memory and in the equates the
    // modules' turns are checked against.
    int PatchEquates(const std::vector<std::pair<std::string, uint32_t>>& symbols) {
        std::vector<std::string> lines;
        const int patched = equateFile_->Patch(symbols, &lines);
        for (const std::string& line : lines) UpdateEquate(equates_, line);
        return patched;
    }

    void MoveOutput(const std::string& from, const std::string& to) {
        std::string source = ModuleFile(from);
        if (!platform::path::isRegularFile(source)) ReportFatalAtNextLine(c_, kMsgFileNotFound, ModuleFileText(from));
        DeleteOutput(c_.paths.sourceFolder, c_.paths.baseName, to);
        if (std::rename(source.c_str(), (c_.paths.sourceFolder + c_.paths.baseName + to).c_str()) != 0)
            FileFailed(c_, ModuleFileText(to), errno);
    }

    // Copies a file in-process; `text` names the source in a message.
    void CopyFile(const std::string& from, const std::string& to, const std::string& text) {
        std::string bytes, error;
        if (!platform::text::readFile(from, bytes, error)) FileFailed(c_, text, errno);
        WriteOutput(c_, to, bytes, Upper(to));
    }

    std::string ReadModuleHex(const std::string& path) {
        std::string text, error;
        if (!platform::text::readFile(path, text, error)) FileFailed(c_, Upper(path), errno);
        return text;
    }

    std::string ImageName(const char* extension) const {
        return (c_.settings.nameAfterSource ? c_.paths.baseName : std::string("EPROM")) + extension;
    }

    void StageHexImage(platform::OutputSet& images, const std::vector<std::string>& hex) {
        std::string name = ImageName(".HEX");
        std::vector<ModuleSlot> slots(modules_.begin(), modules_.begin() + last_ + 1);
        StageOutput(c_, images, c_.paths.sourceFolder + name, MergeHexFiles(hex, slots),
                    c_.paths.sourceFolderText + name, platform::text::Durability::Synced);
    }

    int64_t StageBinaryImage(platform::OutputSet& images, const std::vector<std::string>& hex) {
        const std::string kernelName = Format("QVK%02dHZ.BIN", c_.settings.clockMHz);
        const std::string kernelPath = ProgramFile(kernelName.c_str());
        const std::string kernelText = Upper(c_.paths.programFolder) + kernelName;
        std::string kernel, error;
        if (!platform::text::readFile(kernelPath, kernel, error)) FileFailed(c_, kernelText, errno);
        if (static_cast<int64_t>(kernel.size()) > kKernelImageSize) ReportFatal(c_, kMsgNoMemory, kernelText);
        std::vector<ModuleSlot> slots(modules_.begin(), modules_.begin() + last_ + 1);
        std::string image;
        if (!AssembleBinary(kernel, hex, slots, image, error))
            ReportFatalAtNextLine(c_, kMsgInternal, "inv .HEX record " + error.substr(0, 60));
        std::string name = ImageName(".BIN");
        StageOutput(c_, images, c_.paths.sourceFolder + name, image, c_.paths.sourceFolderText + name,
                    platform::text::Durability::Synced);
        return static_cast<int64_t>(image.size());
    }

    // A program whose variables do not fit ends the build before its image
    // takes its place.
    void CheckMemoryUse() {
        const auto extended = static_cast<long>(ExtendedSize(c_));
        const bool ramOver = largestRam_ > c_.settings.variablesLimit;
        if (ramOver || extended > c_.settings.extendedLimit) {
            PrintMessage(c_.console, kMsgRamOverflow, static_cast<int>(largestRam_), extended);
            ReportFatal(c_, kMsgNoMemory, ramOver ? "VARIABLES (try XMATRIX)" : "EXTENDED MEMORY FULL");
        }
    }

    void Summary(int64_t binarySize) {
        const auto extended = static_cast<long>(ExtendedSize(c_));
        PrintMessage(c_.console, kMsgEpromUsed, static_cast<long>(binarySize));
        PrintMessage(c_.console, kMsgFlashUsed, static_cast<long>(flashUsed_));
        PrintMessage(c_.console, kMsgRamUsed, static_cast<int>(largestRam_ + c_.settings.reserve + 16), extended);
    }

    void EndPool() {
        c_.tools.endRunsAhead = nullptr;
        pool_.reset();
    }

    // Runs ahead only when there are processors to run them and nothing of
    // the runs is kept: with -L the listings and maps would name the jobs'
    // folders.
    void StartPool() {
        const int jobs = BuildJobCount();
        if (jobs < 2 || c_.settings.keepIntermediates) return;
        std::string error;
        // A build ended by a signal (the IDE's Stop ends the compiler's whole
        // process group) takes the jobs' folders with it, and the user's
        // temporary folder when no other run uses it: held until the folder
        // is registered, so that no signal finds it made and not known.
        platform::tempfile::CleanupSignalsHeld held;
        std::optional<std::string> temp = platform::path::userTempDir(error);
        if (!temp) return;
        std::optional<std::string> folder = platform::path::makeRunFolder(*temp, error);
        if (!folder) {
            ::rmdir(temp->c_str());
            return;
        }
        runFolder_ = *folder;
        tempParent_ = *temp;
        platform::tempfile::registerFolderForRemoval(runFolder_, true);
        pool_ = std::make_unique<JobPool>(jobs);
        if (pool_->Workers() < 2) {
            // Too few to run ahead: every tool runs in its turn.
            pool_.reset();
            platform::tempfile::forgetFolder(runFolder_);
            platform::path::removeRunFolder(runFolder_, error, tempParent_);
            runFolder_.clear();
            return;
        }
        jobs_ = static_cast<int>(pool_->Workers());
        // A run in its turn that the system refuses a process, with no
        // other run going, takes those of the workers.
        c_.tools.endRunsAhead = [this] { pool_.reset(); };
        // As the modules name them: by name alone. Only the names of
        // equates tell which module waits on which.
        const std::string equates = c_.paths.baseName + ".I";
        scanner_ = std::make_unique<NameScanner>(
            std::vector<std::string>{equates + "1", equates + "2", equates + "3"},
            [this](const std::string& name) { return equateNames_.count(name) != 0; });
    }

    // The modules of link pass 0 or 1 in their order, each taken from its
    // job when that is sound, else run in its turn.
    void RunAhead(int pass, const std::vector<int>& order) {
        if (pass == 0) {
            // .I1 stays as it is through link pass 0: read once for both passes.
            equateTextAtStart_ = EquateText();
            equatesAtStart_ = ReadEquates(equateTextAtStart_);
            for (const auto& [name, equate] : equatesAtStart_) equateNames_.insert(name);
        }
        if (pass == 1) {
            LayOut();
            equates_ = equatesAtStart_;
        }
        // Enough queued to keep every worker busy while the turns are taken.
        const size_t window = 2 * static_cast<size_t>(jobs_) + 1;
        std::vector<std::shared_ptr<ModuleJob>> jobs(order.size());
        std::vector<std::optional<EquateValues>> snapshots(order.size());
        size_t next = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (next == i) {
                jobs[i] = Prepare(pass, order[i], snapshots[i]);
                ++next;
            }
            while (next < order.size() && next < i + window && (pass == 0 || Ready(order, i, next))) {
                jobs[next] = Prepare(pass, order[next], snapshots[next]);
                ++next;
            }
            TakeOrRun(pass, order[i], jobs[i], snapshots[i]);
        }
    }

    // Link passes 2 and 3 reassemble the header module with the banks laid
    // out and the equates final: neither waits on the other.
    void RunHeaderPassesAhead() {
        std::optional<EquateValues> none[2];
        std::shared_ptr<ModuleJob> jobs[2] = {Prepare(2, 0, none[0]), Prepare(3, 0, none[1])};
        for (int pass = 2; pass <= 3; ++pass) TakeOrRun(pass, 0, jobs[pass - 2], none[pass - 2]);
    }

    // Module k's turn: its job's result when that is sound, else its runs.
    void TakeOrRun(int pass, int k, std::shared_ptr<ModuleJob>& job, const std::optional<EquateValues>& snapshot) {
        bool taken = false;
        if (job && pool_) {
            pool_->Wait(*job);
            if (job->survey && names_.count(k) == 0) names_.emplace(k, std::move(job->names));
            taken = job->clean && Take(pass, k, *job, snapshot);
            job.reset();
        }
        if (!taken) Module(pass, k);
    }

    // The equates module k's text and its includes name (an unreadable
    // module names none: its run in its turn reports it).
    const std::set<std::string>& NamesOf(int k) {
        auto found = names_.find(k);
        if (found != names_.end()) return found->second;
        std::string text, error;
        platform::text::readFile(ModuleFile(Format(".S%03d", k)), text, error);
        return names_.emplace(k, scanner_->Names(text)).first->second;
    }

    // The equates of .I1 as it is now.
    std::string EquateText() const {
        std::string text, error;
        platform::text::readFile(ModuleFile(".I1"), text, error);
        return text;
    }

    // The values of the equates of other modules (and of none) that module
    // k names.
    EquateValues NamedValues(int k, const EquateMap& equates) {
        EquateValues values;
        for (const std::string& name : NamesOf(k)) {
            const EquateEntry& equate = equates.at(name);
            if (equate.owner != k) values.emplace(name, equate.value);
        }
        return values;
    }

    // Link pass 1: whether module order[at] may start while the modules
    // order[first] to order[at - 1] are still to come: it names no equate
    // that is still a placeholder and that one of them fills in.
    bool Ready(const std::vector<int>& order, size_t first, size_t at) {
        for (const std::string& name : NamesOf(order[at])) {
            const EquateEntry& equate = equates_.at(name);
            if (equate.value != kEquatePlaceholder) continue;
            if (equate.owner < 0) return false;
            for (size_t j = first; j < at; ++j)
                if (order[j] == equate.owner) return false;
        }
        return true;
    }

    // Whether module k names an equate of another module that link pass 0
    // read as a placeholder (link pass 1 fills it in).
    bool NamesPlaceholder(int k) {
        for (const auto& [name, value] : NamedValues(k, equatesAtStart_))
            if (value == kEquatePlaceholder) return true;
        return false;
    }

    // The job of module k, queued; none when the module runs in its turn
    // only (in link pass 1 module 0 reads the .I2 of link pass 0; the
    // externals module names objects that may be missing). `snapshot` gets,
    // when the module reads .I1, the values it reads of the equates it
    // names.
    std::shared_ptr<ModuleJob> Prepare(int pass, int k, std::optional<EquateValues>& snapshot) {
        const bool runtimeOnly = k == last_ + 1;
        if (!runtimeOnly && k == last_ && UsesExternalsModule(c_)) return nullptr;
        if (!pool_) return nullptr;  // the runs ahead were given up
        auto job = std::make_shared<ModuleJob>();
        job->tools = &c_.tools;
        job->folder = Format("%s/p%dm%d", runFolder_.c_str(), pass, k);
        const std::string base = job->folder + "/" + c_.paths.baseName;
        if (!runtimeOnly) {
            std::string text, error;
            if (!platform::text::readFile(ModuleFile(Format(".S%03d", k)), text, error)) return nullptr;
            // The modules name the equate files by name alone: a job's module
            // reads the copy in its own folder.
            const std::string equates = "\"" + c_.paths.baseName + ".I";
            const bool readsBanks =
                text.find(equates + "2\"") != std::string::npos || text.find(equates + "3\"") != std::string::npos;
            if (readsBanks && (pass == 1 || k != 0)) return nullptr;
            const bool readsEquates = text.find(equates + "1\"") != std::string::npos;
            // The header module's bank equates, as its turn writes them
            // (and, in link pass 3, the .I2 of link pass 2 beside them).
            if (readsBanks) {
                job->files.emplace_back(base + ".I2", BankEquateText(2));
                if (pass == 3) job->files.emplace_back(base + ".I3", BankEquateText(3));
            }
            auto object = quietObjects_.find(k);
            if (pass == 1 && object != quietObjects_.end() && !NamesPlaceholder(k)) {
                // Link pass 0 assembled the same text with the same options
                // and printed nothing: its object serves link pass 1 too, as
                // long as the equates the module names keep their values.
                if (readsEquates) snapshot = NamedValues(k, equatesAtStart_);
                job->files.emplace_back(base + ".O", object->second);
            } else {
                // The module reads .I1 from a copy: in link pass 1 as it is
                // now, in link pass 0 as it stays through that pass.
                if (readsEquates) {
                    if (pass == 1) snapshot = NamedValues(k, equates_);
                    job->files.emplace_back(base + ".I1", pass == 0   ? equateTextAtStart_
                                                          : pass == 1 ? equateFile_->Text()
                                                                      : finalEquateText_);
                }
                job->assemble = AssemblerCommand(pass, c_.paths.baseName + ".S");
                // The equates the module names are found beside its runs.
                if (names_.count(k) == 0) {
                    job->survey = [this, text](ModuleJob& j) { j.names = scanner_->Names(text); };
                }
                job->files.emplace_back(base + ".S", std::move(text));
            }
        }
        const std::string object = ProgramFile(c_.settings.runtimeObject.c_str());
        const std::string variables = ProgramFile("QvCompV.O");
        const int32_t start = kCodeBase + (pass == 0 || runtimeOnly ? 0 : modules_[static_cast<size_t>(k)].offset);
        const int32_t data = c_.settings.dataStart;
        job->beforeLink = [=](ModuleJob& j) {
            std::vector<std::string> objects{variables};
            if (!runtimeOnly) objects.push_back(platform::path::fileName(RealFileName(base + ".O")));
            objects.push_back(object);
            std::string error;
            platform::text::writeFileAtomic(j.folder + "/EPROM.LK", LinkCommandText(start, data, objects), error,
                                            platform::text::Durability::Regenerable);
        };
        job->link = LinkerCommand(c_.paths.baseName, "EPROM.LK");
        job->symbolFile = base + ".SYM";
        job->keep = {base + ".HEX"};
        if (!job->assemble.empty()) job->keep.push_back(base + ".O");
        pool_->Queue(job);
        return job;
    }

    // Takes the job's result as module k's in its turn, when it is the one
    // the run in its turn would give and no check of the turn fails; false
    // leaves everything as it was, for the run in its turn.
    bool Take(int pass, int k, ModuleJob& job, const std::optional<EquateValues>& snapshot) {
        const bool runtimeOnly = k == last_ + 1;
        const std::string base = job.folder + "/" + c_.paths.baseName;
        auto kept = [&](const char* extension) -> const std::string* {
            auto found = job.kept.find(base + extension);
            return found == job.kept.end() ? nullptr : &found->second;
        };
        const bool keep = !runtimeOnly && pass >= 1 && !(pass == 1 && k == 0);
        const std::string* hex = kept(".HEX");
        // A module that was not assembled again links the object it has.
        const bool assembled = !runtimeOnly && !job.assemble.empty();
        const std::string* object = kept(".O");
        if (!job.symbols || (keep && !hex) || (assembled && !object)) return false;
        LinkSymbols s = std::move(*job.symbols);
        if (!s.marked || s.ramUse < 0 || s.size < 0) return false;
        if (pass == 0) {
            if (runtimeOnly) s.ramUse += VariablesSize(c_) + AnaInTableSize(c_) + AnaOutTableSize(c_);
            if (!runtimeOnly &&
                (BankOverflows({ProgramObjectExtent(ProgramFile("QvCompV.O")),
                                ObjectBytesSectionExtent(*object, kCodeSection),
                                ProgramObjectExtent(ProgramFile(c_.settings.runtimeObject.c_str()))}) ||
                 s.size > kMaxBankSize))
                return false;
            if (s.ramUse > c_.settings.variablesLimit) return false;
        } else if (snapshot && *snapshot != NamedValues(k, equates_)) {
            // The equates the module names must read now as in its copy.
            return false;
        }
        std::string error;
        if (assembled && !platform::text::writeFileAtomic(c_.paths.sourceFolder + c_.paths.baseName +
                                                              Format(".O%03d", k),
                                                          *object, error, platform::text::Durability::Regenerable))
            return false;
        if (pass == 0) {
            if (!runtimeOnly) {
                modules_[static_cast<size_t>(k)].size = static_cast<int32_t>(s.size);
                quietObjects_.emplace(k, *object);
            }
            largestRam_ = std::max(largestRam_, s.ramUse);
        } else if (pass == 1) {
            PatchEquates(s.others);
        }
        // What the header module's turn writes before its runs.
        if (pass != 1 && k == 0) WriteBankEquates(pass);
        if (keep) {
            // The build's start removed every module HEX file of the base,
            // whatever its case, and none is written before its turn: no
            // look at the folder (which grows with the module count).
            const std::string name = Format(".H%03d", k) + (pass == 3 ? "R" : "");
            WriteOutput(c_, c_.paths.sourceFolder + c_.paths.baseName + name, *hex, ModuleFileText(name));
        }
        return true;
    }

    Compiler& c_;
    const int last_;                  // N, the last module
    std::vector<ModuleSlot> modules_;  // 0 to N, and N+1 for the runtime-only link
    int64_t largestRam_ = 0;
    int64_t flashUsed_ = 0;
    std::string linkCommands_;
    std::vector<std::string> linkObjects_;  // the objects of the link command file, in order
    bool laidOut_ = false;
    std::optional<EquatePatcher> equateFile_;  // .I1 through link pass 1
    std::map<std::string, int64_t> programExtents_;  // object of the program folder -> its code extent
    std::string runFolder_;              // the jobs' folders live here; empty: no jobs
    std::string tempParent_;             // the user's temporary folder, which holds runFolder_
    int jobs_ = 1;                       // tool runs at once
    std::unique_ptr<JobPool> pool_;
    std::unique_ptr<NameScanner> scanner_;
    std::map<int, std::set<std::string>> names_;  // module -> NamesOf
    std::string equateTextAtStart_;  // .I1 as link pass 0 read it
    std::string finalEquateText_;    // and as link pass 1 left it
    EquateMap equatesAtStart_;       // and its equates
    std::unordered_set<std::string> equateNames_;  // their names, for the scanner's threads
    EquateMap equates_;              // the equates of .I1 as link pass 1 has patched it so far
    std::map<int, std::string> quietObjects_;  // module -> its object of link pass 0, when it came from a job
};

}  // namespace

std::string ModuleDescription(Compiler& c, int k) {
    const int last = c.asmOut.moduleCounter - 1;
    const int strings = c.asmOut.stringsModule;
    std::string text;
    if (k == 0) {
        text = "program header";
    } else if (k == last && UsesExternalsModule(c)) {
        text = "assembler module";
    } else if (!c.symbols.images.empty() && k >= c.asmOut.firstImageModule && k < strings) {
        text = "image module";
    } else if (k == strings) {
        text = "strings and constants module";
    } else {
        for (const MachineEntry& m : c.symbols.machines)
            if (m.index == k - 1) text = Format("machine %s [%d]", m.name.c_str(), m.position);
    }
    return text.substr(0, 80);
}

void RunLinkPasses(Compiler& c) { LinkPasses(c).Run(); }

}  // namespace qvladder

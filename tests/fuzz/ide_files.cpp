// The IDE's readers of the files a user or another program may hand it, one
// per build of this source: project files (FUZZ_PROJECT), ladder diagrams
// (FUZZ_LADDER_FILE), screen sets (FUZZ_SCREEN_SET), the code-block and HMI
// template files (FUZZ_TEMPLATES), colour schemes (FUZZ_COLOUR_SCHEME) and
// watch lists with the diagrams they look into (FUZZ_WATCH_LIST). Each reads
// the input as its file in the scratch folder.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qelmo/hmi/screensetfile.h"
#include "qelmo/hmi/screenwindow.h"
#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/monitor/watchlist.h"
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/ihmblocks.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/project/projectfile.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/shell/optionsdialog.h"

namespace {

// The kit's template files, read once: the readers of diagrams and screen
// sets look cells and fields up in them.
struct Kit {
    qelmo::CodeBlockTable blocks;
    qelmo::IHMTemplates templates;
    Kit() {
        const std::string kit = std::string(QELMO_SOURCE_DIR) + "/kit/";
        qelmo::ParseCodeBlocksFile(kit + "CodeBlocks.sml", blocks);
        qelmo::ParseIHMBlocksFile(kit + "IHMBlocks.sml", templates);
    }
};

Kit& TheKit() {
    static Kit kit;
    return kit;
}

class Host : public qelmo::LadderHost {
public:
    const qelmo::CodeBlockTable* CodeBlocks() override { return &TheKit().blocks; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch();
    TheKit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::ClearScratch();
#if defined(FUZZ_PROJECT)
    fuzz::WriteScratch("demo.qpj", input);
    qelmo::VeskProject project;
    qelmo::ProjectFileState state;
    qelmo::ProjectWorkspace workspace;
    qelmo::OpenProject(project, state, workspace, fuzz::ScratchFile("demo.qpj"));
    qelmo::ProjectFileLines(project, state, workspace);
#elif defined(FUZZ_LADDER_FILE)
    fuzz::WriteScratch("demo.qld", input);
    qelmo::VeskProject project;
    Host host;
    qelmo::LadderEditor editor(host);
    editor.ReadLadderFile(project, fuzz::ScratchFile("demo.qld"));
#elif defined(FUZZ_SCREEN_SET)
    fuzz::WriteScratch("demo.qsc", input);
    qelmo::VeskProject project;
    qelmo::IHMTemplates templates = TheKit().templates;
    qelmo::DefineLookups lookups(project, &TheKit().blocks);
    qelmo::ScreenWindow window(templates, lookups);
    qelmo::ReadScreenSetConfiguration(window, fuzz::ScratchFile("demo.qsc"));
    qelmo::LoadScreenSet(window, fuzz::ScratchFile("demo.qsc"));
#elif defined(FUZZ_TEMPLATES)
    fuzz::WriteScratch("blocks.sml", input);
    qelmo::CodeBlockTable blocks;
    qelmo::ParseCodeBlocksFile(fuzz::ScratchFile("blocks.sml"), blocks);
    for (int kind = 0; kind < 4; ++kind)
        for (int type = 0; type < 4; ++type) blocks.GetCodeBlockSection(kind, type);
    qelmo::IHMTemplates templates;
    qelmo::ParseIHMBlocksFile(fuzz::ScratchFile("blocks.sml"), templates);
    for (int position = 0; position < 8; ++position) templates.GetIHMOptionsCode(position);
#elif defined(FUZZ_COLOUR_SCHEME)
    fuzz::WriteScratch("scheme.fdc", input);
    qelmo::ColourScheme scheme;
    std::string error;
    qelmo::ReadSchemeFile(fuzz::ScratchFile("scheme.fdc"), scheme, error);
#elif defined(FUZZ_WATCH_LIST)
    // The memory list's lines, and the same bytes as a diagram whose
    // protocol registers the list offers.
    for (const std::string& line : fuzz::Lines(input)) {
        qelmo::MemoryRegion region;
        std::string error;
        qelmo::ParseMemoryRegion(line, region, error);
    }
    fuzz::WriteScratch("a.qld", input);
    qelmo::ProtocolRegistersInUse({"R1", "", "SPEED", "LEVEL"}, {"a.qld", "missing.qld"}, fuzz::Scratch());
#endif
    return 0;
}

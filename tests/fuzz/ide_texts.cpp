// The IDE's readers of short texts: the configuration files (compilers,
// tools, help links, the working-folder option, the new-file kinds, a
// project template's settings against the code-hint list) in FUZZ_INI, and a
// controller's replies to the monitor in FUZZ_MODBUS_REPLY.
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "qelmo/build/compilersetup.h"
#include "qelmo/build/helplinks.h"
#include "qelmo/build/usertools.h"
#include "qelmo/monitor/frames.h"
#include "qelmo/project/newfilekinds.h"
#include "qelmo/project/veskproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_INI)
    fuzz::ClearScratch();
    std::vector<std::string> lines = fuzz::Lines(input);
    qelmo::ReadCompilersIni(lines, fuzz::Scratch() + "/");
    qelmo::ParseToolsFile(lines);
    qelmo::ParseHelpLinks(lines);
    qelmo::ParseWorkingDirOption(lines);
    qelmo::ParseNewFileKinds(lines);
    ::mkdir(fuzz::ScratchFile("templates").c_str(), 0700);
    fuzz::WriteScratch("templates/t.ini", input);
    qelmo::VeskProject project;
    qelmo::ReadTemplateSettings("t.ini", project, fuzz::Scratch() + "/", lines);
    ::unlink(fuzz::ScratchFile("templates/t.ini").c_str());
    ::rmdir(fuzz::ScratchFile("templates").c_str());
#else
    qelmo::MonitorReply reply = qelmo::HandleMonitorReply(int(input.size()), input.data());
    std::vector<uint8_t> bytes = qelmo::ReplyDataBytes(reply.text);
    qelmo::ReplyWords(reply.text);
    for (int k = 0; k < 20; ++k) qelmo::ReplyBit(bytes, k);
#endif
    return 0;
}

/*
 * Joins the main window, reached through a host interface, to the build steps and the build
 * dialog. A new project is given a compiler object and views on the window's message list and raw
 * output; build requests then go to a single dialog, created when first needed. Compiler set-up
 * reads and changes the host's own list and selected index, and tells the host when entries were
 * loaded or added. The project holds bare pointers to objects owned here, so they are taken back
 * on destruction.
 */
#include "qelmo/build/forms/buildservice.h"

#include <QCoreApplication>

#include "qelmo/build/buildtexts.h"
#include "qelmo/build/forms/buildform.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

namespace {
constexpr int kSetupAdd = 4;   // the set-up dialog's Add
constexpr int kSetupNone = 2;
}  // namespace

TBuildService::TBuildService(BuildWindowHost& host) : host_(host), steps_(*this), commands_(host_, *this) {}

// host_ refers to the object that ownedHost_ holds, so ownedHost_ must be declared before it in
// the class: members are initialised in order of declaration.
TBuildService::TBuildService(std::unique_ptr<BuildWindowHost> host)
    : ownedHost_(std::move(host)), host_(*ownedHost_), steps_(*this), commands_(host_, *this) {}

TBuildService::~TBuildService() {
    // The form goes first because its destructor still uses steps_ and the project to remove the
    // status writer.
    form_.reset();
    // The project may outlive the service: its compiler forgets the views and the host.
    if (VeskCompiler* c = project_ ? BuildSteps::CompilerOf(*project_) : nullptr) {
        c->SetOutputViews(nullptr, nullptr);
        c->SetHost(nullptr);
        c->StatusLabel = nullptr;
    }
}

void TBuildService::ProjectCreated(VeskProject& project) {
    // Remembered so that the destructor can find this project's compiler and detach it.
    project_ = &project;
    messageList_ = std::make_unique<QtMessageList>(host_.MessageList());
    rawOutput_ = std::make_unique<QtRawOutput>(host_.RawOutput());
    project.SetCompilerObject(std::make_unique<VeskCompiler>(this));
    steps_.SetOutputViews(project, messageList_.get(), rawOutput_.get());
}

std::string TBuildService::ChooseTempFolder() { return qelmo::ChooseTempFolder(host_.ProgramDir()); }

bool TBuildService::LoadCompilers() {
    // The list and the index are changed in place in the host. The order of the folders decides
    // which file is read, as the search stops at the first one found.
    bool read = qelmo::LoadCompilers(host_.Options().Compilers, host_.CompilerType(),
                                     {host_.UserConfigFolder(), host_.ConfigFolder(), host_.TempFolder()},
                                     host_.ProgramDir());
    if (read) host_.CompilersChanged();
    return read;
}

void TBuildService::DetectCompilers() {
    std::vector<DetectedCompiler> lines = DetectCompilerFiles(host_.ProgramDir());
    int answer = kSetupNone;
    if (!lines.empty()) {
        answer = host_.ShowCompilerSetup(lines);
    } else if (host_.Messages().MessageBox(buildtext::kNoCompilers, buildtext::kCompilersCaption,
                                           DialogButtons::YesNo, DialogIcon::Question) == kAnswerYes) {
        answer = kSetupAdd;
    }
    // AddDetectedCompilers returns nothing, so the growth of the list shows whether an entry was
    // added and the host has to be told.
    const size_t before = host_.Options().Compilers.size();
    AddDetectedCompilers(lines, answer, host_.Options().Compilers, host_.CompilerType());
    if (host_.Options().Compilers.size() != before) host_.CompilersChanged();
}

// The form is kept between builds, so a layout set once through ApplyBuildWindowLayout still holds
// for later ones.
TBuildForm& TBuildService::BuildForm() {
    if (!form_) form_ = std::make_unique<TBuildForm>(steps_, host_.Window());
    return *form_;
}

void TBuildService::ApplyBuildWindowLayout(bool buildLogo) { BuildForm().ApplyLayout(buildLogo); }

bool TBuildService::CompileFile(VeskProject& project, const std::string& fileName, int clock,
                                const std::string& targetName, int& warnings, int& errors) {
    return BuildForm().CompileFile(project, fileName, clock, targetName, warnings, errors);
}

bool TBuildService::MakeProject(VeskProject& project, int& warnings, int& errors) {
    return BuildForm().MakeProject(project, warnings, errors);
}

bool TBuildService::BuildProject(VeskProject& project, int& warnings, int& errors) {
    return BuildForm().BuildProject(project, warnings, errors);
}

// User input is included, so a click on Cancel gets through when this is called during a step.
void TBuildService::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace qelmo

#include "qelmo/project/documents.h"

namespace qelmo {

namespace {

constexpr const char* kSaveCaption = "Save";
constexpr const char* kSaveErrorCaption = "Save Error";

}  // namespace

SavePlan PlanSave(const DocumentState& state, bool ask, bool closingForExit) {
    if (!state.named) return ask ? SavePlan::AskThenName : SavePlan::Name;
    if (state.toCopy) return SavePlan::Copy;
    if (!state.modified) return SavePlan::Nothing;
    if (!ask) return SavePlan::Write;
    return closingForExit ? SavePlan::Keep : SavePlan::AskThenWrite;
}

std::string SaveQuestion(const std::string& caption) { return "Save changes to " + caption + "?"; }

bool ClosesAfter(int answer, bool keep) { return answer != kAnswerCancel && !(keep && answer != kAnswerNo); }

bool DocumentManager::Write(Document& document, const std::string& fileName) {
    std::string failure, caption;
    if (document.Write(fileName, failure, caption)) return true;
    if (!failure.empty())
        services_.Messages().Show(failure, caption.empty() ? kSaveErrorCaption : caption, DialogIcon::Error);
    return false;
}

int DocumentManager::Save(Document& document, bool ask, bool closingForExit) {
    const std::string oldName = document.FileName();
    const bool named = !oldName.empty();
    const DocumentState state{document.IsModified(), named, named && services_.IsFileToCopyIntoProject(oldName)};
    auto question = [&] {
        return services_.Messages().MessageBox(SaveQuestion(document.Caption()), kSaveCaption,
                                               DialogButtons::YesNoCancel, DialogIcon::Question);
    };
    // A save that was wanted and wrote nothing: the close that asked stops.
    const int notWritten = ask ? kAnswerCancel : kAnswerNo;
    switch (PlanSave(state, ask, closingForExit)) {
        case SavePlan::Nothing:
        case SavePlan::Keep: return kAnswerNo;
        case SavePlan::AskThenName:
        case SavePlan::Name: {
            if (ask) {
                const int answer = question();
                if (answer != kAnswerYes) return answer;
            }
            std::string chosen = document.Caption();
            if (!services_.NameDialog(chosen)) return notWritten;
            document.SetFileName(chosen);
            if (Write(document, chosen)) break;
            document.SetFileName(oldName);  // untitled again, the changes kept
            return notWritten;
        }
        case SavePlan::Copy:
            // The copy gives the document its name in the project folder; its
            // content is then written over the copy.
            if (services_.CopyFileIntoProjectFolder(oldName) != kAnswerYes) return notWritten;
            if (!Write(document, document.FileName())) return notWritten;
            break;
        case SavePlan::AskThenWrite:
            if (const int answer = question(); answer != kAnswerYes) return answer;
            [[fallthrough]];
        case SavePlan::Write:
            if (!Write(document, oldName)) return notWritten;
            break;
    }
    document.SetModified(false);
    document.Saved(oldName);
    return kAnswerYes;
}

int DocumentManager::SaveAs(Document& document, const std::string& fileName) {
    const std::string oldName = document.FileName();
    document.SetFileName(fileName);
    if (!Write(document, fileName)) {
        document.SetFileName(oldName);
        return kAnswerNo;
    }
    document.SetModified(false);
    document.Saved(oldName);
    return kAnswerYes;
}

bool DocumentManager::WriteInPlace(Document& document, bool markSaved) {
    if (!Write(document, document.FileName())) return false;
    if (markSaved) document.SetModified(false);
    return true;
}

int DocumentManager::Close(Document& document, bool keep, bool closingForExit, const std::function<void()>& drop) {
    const int answer = Save(document, true, closingForExit);
    if (ClosesAfter(answer, keep) && drop) drop();
    return answer;
}

DocumentManager::SaveAllResult DocumentManager::SaveAll(const std::vector<Document*>& documents) {
    SaveAllResult result;
    for (Document* document : documents) {
        if (!document) continue;
        const std::string name = document->FileName();
        const DocumentState state{document->IsModified(), !name.empty(),
                                  !name.empty() && services_.IsFileToCopyIntoProject(name)};
        if (PlanSave(state, false) == SavePlan::Nothing) continue;
        if (Save(*document, false) != kAnswerYes) {
            result.stopped = document;
            break;
        }
        ++result.saved;
    }
    return result;
}

}  // namespace qelmo

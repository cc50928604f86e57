#include "qelmo/hmi/forms/screenform.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/hmi/forms/defihmform.h"
#include "qelmo/hmi/forms/screeneditform.h"
#include "qelmo/hmi/forms/screengridform.h"
#include "qelmo/hmi/forms/screenpictures.h"
#include "qelmo/hmi/hmiconfig.h"
#include "qelmo/hmi/screensetfile.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// The page width a display is centred in when the window has no size yet.
constexpr int kMinPageWidth = 640;
// The window caption shows at most this much of a path.
constexpr int kCaptionPathLimit = 50;

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TScreenForm::TScreenForm(ScreenWindowHost& host, IHMTemplates& templates, QWidget* parent)
    : QWidget(parent), host_(host), templates_(templates) {
    setObjectName("ScreenForm");
    setWindowTitle("Screen");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SideBarPanel = new QWidget(this);
    SideBarPanel->setObjectName("SideBarPanel");
    SideBarPanel->setFixedWidth(22);
    auto* side = new QVBoxLayout(SideBarPanel);
    side->setContentsMargins(0, 2, 0, 2);
    CopyButton = new QToolButton(SideBarPanel);
    CopyButton->setObjectName("CopyButton");
    CopyButton->setIcon(CopyIcon());
    CopyButton->setToolTip("Copy");
    CopyButton->setAutoRaise(true);
    CopyButton->setFixedSize(20, 20);
    side->addWidget(CopyButton);
    side->addStretch();
    connect(CopyButton, &QToolButton::clicked, this, [this] { CopyButtonClick(); });
    layout->addWidget(SideBarPanel);

    FormPageControl = new QTabWidget(this);
    FormPageControl->setObjectName("FormPageControl");
    FormPageControl->setDocumentMode(true);
    FormPageControl->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(FormPageControl, 1);
    connect(FormPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (syncing_ || !model_) return;
        model_->SetActiveTab(index);
        FormPageControlChange();
    });

    FormTabPopup = new QMenu(this);
    FormTabPopup->setObjectName("FormTabPopup");
    Undo1 = FormTabPopup->addAction("Undo");
    Undo1->setObjectName("Undo1");
    Redo1 = FormTabPopup->addAction("Redo");
    Redo1->setObjectName("Redo1");
    // A screen keeps no history of its edits: Undo and Redo are there but
    // disabled, as are the main window's while this window is in front.
    Undo1->setEnabled(false);
    Redo1->setEnabled(false);
    ServeCommands();
    connect(FormTabPopup, &QMenu::aboutToShow, this, [this] { RefreshCaptions(); });
    connect(FormPageControl->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { FormTabPopup->popup(FormPageControl->tabBar()->mapToGlobal(at)); });

    propertyPage_ = new TScreenPropertyPage(*this);
}

TScreenForm::~TScreenForm() {
    set_.reset();  // the set's document leaves the registry while its screens are there
    // The property page shows this window's screens: it goes first, wherever it sits.
    delete propertyPage_.data();
    // The pages' widgets go before the model whose pages they show.
    syncing_ = true;
    while (FormPageControl->count() > 0) delete FormPageControl->widget(0);
    tabs_.clear();
}

ScreenWindow& TScreenForm::Screens() {
    if (!model_) {
        lookups_ = std::make_unique<DefineLookups>(host_.Project(), nullptr);
        model_ = std::make_unique<ScreenWindow>(templates_, *lookups_, this);
        ScreenSetHooks hooks;
        hooks.saved = [this] { SetSaved(); };
        hooks.discard = [this] { DiscardSet(); };
        hooks.marked = [this] { RefreshCaptions(); };
        hooks.prepare = [this] { return MoveNewScreens(); };
        hooks.reload = [this] { return ReloadSet(); };
        set_ = std::make_unique<ScreenSetDocument>(*model_, host_.Project(), std::move(hooks));
    }
    return *model_;
}

void TScreenForm::ListSet() {
    if (!set_) return;
    if (model_->ScreenCount() > 0) host_.Documents().Register(*set_);
    else host_.Documents().Unregister(*set_);
}

void TScreenForm::SetSaved() {
    host_.SetStatusText(2, kStatusSaved);
    host_.SetStatusText(4, "");
    RefreshCaptions();
}

bool TScreenForm::MoveNewScreens() {
    DocumentServices& services = host_.Documents().Services();
    for (int n = 1; n < TabCount(); ++n) {
        const std::string name = model_->GetFileName(n);
        if (services.IsFileToCopyIntoProject(name) && host_.MoveScreenIntoProject(name) != kAnswerYes) return false;
    }
    return true;
}

void TScreenForm::FileMoved(const std::string& from, const std::string& to) {
    if (!model_) return;
    for (int n = 0; n < model_->ScreenCount(); ++n)
        if (platform::path::sameFile(model_->GetFileName(n), from)) model_->SetFileName(n, to);
    RefreshCaptions();
}

bool TScreenForm::ReloadSet() {
    const std::string file = model_->GetFileName(0);
    const int active = model_->ActiveTab();
    DiscardSet();
    OpenScreen(file);
    if (TabCount() == 0) return false;
    CheckScreens();
    ActivateTab(std::min(active, TabCount() - 1));
    return true;
}

void TScreenForm::DiscardSet() {
    // The screens never saved go with their project entries: those name
    // files of the temporary folder that nothing keeps, and the project's
    // screen entries are the blocks of the one set the window holds, so a
    // set made after this one would not match them and could not be saved.
    DocumentServices& services = host_.Documents().Services();
    VeskProject& project = host_.Project();
    bool dropped = false;
    for (int n = 0; n < model_->ScreenCount(); ++n) {
        const std::string name = model_->GetFileName(n);
        const int entry = services.IsNewFile(name) ? project.FindFile(name) : -1;
        if (entry >= 0) dropped = project.RemoveFileTree(entry) || dropped;
    }
    if (dropped) {
        project.PurgeRemovedFiles();
        host_.ProjectEntriesChanged();
    }
    while (model_->ScreenCount() > 0) model_->RemoveScreen(model_->ScreenCount() - 1);
    FormPageControlChange();
}

TScreenEditForm* TScreenForm::GetScreenEditor(int n) const {
    if (!model_) return nullptr;
    const ScreenPage* page = model_->GetScreenEditor(n);
    auto it = page ? tabs_.find(page) : tabs_.end();
    return it == tabs_.end() ? nullptr : qobject_cast<TScreenEditForm*>(it->second->widget());
}

TScreenEditForm* TScreenForm::GetActiveScreenEditor() const { return GetScreenEditor(ActiveTab()); }

// ---- Tabs ---------------------------------------------------------------------------------

void TScreenForm::ScreensChanged() {
    SyncTabs();
    ListSet();
}

void TScreenForm::SyncTabs() {
    syncing_ = true;
    ScreenWindow& model = Screens();
    std::map<const ScreenPage*, QScrollArea*> kept;
    for (int n = 0; n < model.ScreenCount(); ++n) {
        ScreenPage* page = model.GetScreenEditor(n);
        auto it = tabs_.find(page);
        if (it != tabs_.end()) {
            kept[page] = it->second;
            tabs_.erase(it);
            continue;
        }
        auto* scroll = new QScrollArea;
        scroll->setObjectName("TabSheet");
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(new TScreenEditForm(*this, *page));
        kept[page] = scroll;
    }
    // Pages gone from the model: their tabs go (the pages are not touched).
    for (auto& [page, scroll] : tabs_) delete scroll;
    tabs_ = std::move(kept);
    for (int n = 0; n < model.ScreenCount(); ++n) {
        QScrollArea* scroll = tabs_[model.GetScreenEditor(n)];
        if (FormPageControl->widget(n) != scroll) {
            const int at = FormPageControl->indexOf(scroll);
            if (at >= 0) FormPageControl->removeTab(at);
            FormPageControl->insertTab(n, scroll, QString());
        }
    }
    if (model.ActiveTab() >= 0) FormPageControl->setCurrentIndex(model.ActiveTab());
    syncing_ = false;
    RefreshCaptions();
}

int TScreenForm::PageWidth() const {
    int width = FormPageControl->width() - FormPageControl->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    return std::max(width, kMinPageWidth);
}

void TScreenForm::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// ---- Opening ------------------------------------------------------------------------------

bool TScreenForm::ChooseModel(ScreenPage& page) {
    ScreenWindow& model = Screens();
    // Without a model this window can draw, asking again would never end.
    if (SupportedHardware(templates_).empty()) {
        Messages().Show(kTextNoSupportedModel, kCaptionLoadError, DialogIcon::Error);
        return false;
    }
    TDefIHMForm dialog(templates_, host_.Project(), Messages(), this);
    dialog.SelectModel();
    // A new screen is not opened without a model, nor left in the project
    // without a tab: the dialog comes back until a model is taken.
    for (;;) {
        if (host_.ExecDialog(dialog) != kAnswerOk) continue;
        const HMIConfiguration c = dialog.Configuration();
        host_.Project().HMIModelName = platform::fromQString(dialog.cbModels->currentText());
        model.ConfNames = c.names;
        model.ConfValues = c.values;
        model.ConfShown = c.shown;
        if (model.ApplyModelOffGrid(page, PageWidth()) == kModelApplied) return true;
        Messages().Show(kTextModelNotSupported);
    }
}

void TScreenForm::OpenScreen(const std::string& name) {
    ScreenWindow& model = Screens();
    const std::string path = name.empty() ? name : platform::path::absolute(name);
    const int open = model.FindOpenTab(path, host_.TempFolder());
    if (open >= 0) {
        ActivateTab(open);
        host_.SelectScreenTab();
        return;
    }
    if (!platform::path::isRegularFile(path) || !EqualNoCase(platform::path::extension(path), ".qfm")) {
        FormPageControlChange();
        return;
    }
    // A file with text but no screen (another kind of file, or one damaged)
    // opens nothing: no model is asked for it, and no empty screen stands
    // for it. An empty file is a new set's only where new sets are born (the
    // temporary folder) or where the open project names a set still to be
    // made (one of its screen files); anywhere else it holds no screen either.
    const ScreenSetShape shape = InspectScreenSet(path);
    const std::string temp = host_.TempFolder();
    const VeskProject& project = host_.Project();
    const int entry = project.FindFile(path);  // also while the project is being opened
    const bool newScreen = (!temp.empty() &&
                            platform::path::directoryWithSeparator(path) == platform::path::withSeparator(temp)) ||
                           (entry >= 0 && project.KindAt(entry).Has(kKindOneSet));
    if (shape == ScreenSetShape::NoScreen || (shape == ScreenSetShape::Empty && !newScreen)) {
        Messages().Show(kTextErrorLoading + platform::path::fileName(path) + ".\n" + kTextHoldsNoScreen,
                        kCaptionLoadError, DialogIcon::Error);
        FormPageControlChange();
        return;
    }
    const int n = model.ScreenCount();
    ScreenPage& page = model.AddScreen(platform::path::fileName(path), path);
    bool modelChosen = false;
    if (n == 0) {
        ReadScreenSetConfiguration(model, path);
        const bool hadConfiguration = !model.ConfNames.empty();
        const std::string problem = model.DisplayModelProblem();
        if (model.ApplyModelOffGrid(page, PageWidth()) != kModelApplied) {
            // Why the set's model is not used comes before the dialog that replaces it.
            if (hadConfiguration && !SupportedHardware(templates_).empty())
                Messages().Show(kTextModelChosen + problem + kTextModelChosenEnd, kCaptionLoadError,
                                DialogIcon::Warning);
            if (!ChooseModel(page)) {
                model.RemoveScreen(model.ScreenCount() - 1);
                FormPageControlChange();
                return;
            }
            modelChosen = true;
        }
        // The screen's own properties follow the model now in force.
        FCommand& screen = page.ScreenField();
        screen.Attribs.clear();
        screen.BuildProperties(screen.TypeIndex);
    } else {
        model.ApplyModel(page, PageWidth(), true);
    }
    model.PlaceKeyboardImages(page);
    host_.SelectScreenTab();
    int problems = 0;
    {
        BusyCursor busy;
        ScreenSetReading how;
        how.firstPage = &page;
        how.keepConfiguration = true;
        problems = ReadScreenSet(model, path, how);
    }
    // A set read whole is as it is on disk; what was dropped, and a model
    // chosen now for a set the file held, are still to be saved. A new set
    // (an empty file) is as the IDE made it until a field is placed: a close
    // drops it unasked, as it does an untouched new diagram.
    page.Modified = problems > 0 || (modelChosen && shape != ScreenSetShape::Empty);
    // The set's file is its first screen's: what it holds now is what the set read.
    if (n == 0 && set_) host_.Documents().NoteFile(*set_);
    if (problems > 0) model.RepairedAtLoad = true;
    for (int i = 0; i < model.ScreenCount(); ++i)
        if (TScreenEditForm* form = GetScreenEditor(i)) form->Sync();
    host_.SetStatusText(2, kStatusLoaded);
    host_.SetStatusText(4, "");
    FormPageControlChange();
}

// ---- Captions and the active page ------------------------------------------------------------

void TScreenForm::RefreshCaptions() {
    if (!model_) return;
    const auto shorten = [this](const std::string& p) { return host_.ShortenPath(p, kCaptionPathLimit); };
    for (int n = 0; n < model_->ScreenCount(); ++n)
        FormPageControl->setTabText(n, platform::displayText(model_->Captions(n, false, nullptr).tab));
    const ScreenCaptions c = model_->Captions(-1, host_.PathInCaption(), shorten);
    setWindowTitle(platform::displayText(c.window));
    host_.SetScreenTabText(c.tabSet);
    host_.SetStatusText(4, c.mark);
}

void TScreenForm::FormPageControlChange(bool focus) {
    // A clip names the defines of the set it came from: it goes with the set.
    if (TabCount() == 0) clip_.reset();
    if (TScreenEditForm* form = GetActiveScreenEditor()) {
        ScreenPage& page = form->Page();
        if (page.FieldSet.SelectedIndex >= 1) page.SelectField(page.FieldSet.SelectedField);
        form->Sync();
        if (focus) form->setFocus();
    }
    RefreshCaptions();
    if (propertyPage_) propertyPage_->PropGrid->FollowPage();
    served_.Changed();
}

void TScreenForm::PageChanged(TScreenEditForm&) {
    RefreshCaptions();
    if (propertyPage_) propertyPage_->PropGrid->FollowPage();
    // The field commands follow the selection.
    served_.Changed();
}

// ---- The property page -------------------------------------------------------------------------

TScreenGrid* TScreenForm::PropertyGrid() const { return propertyPage_ ? propertyPage_->PropGrid : nullptr; }

ScreenWindowService::PropertyPageParts TScreenForm::PropertyPage() {
    if (!propertyPage_) return {};
    return {propertyPage_, propertyPage_->PropGrid->ComboBoxItems, propertyPage_->PropGrid};
}

void TScreenForm::HidePropertyEditors() {
    if (TScreenGrid* grid = PropertyGrid()) grid->HideEditors();
}

DefineLookups& TScreenForm::Lookups() {
    Screens();
    return *lookups_;
}

void TScreenForm::PageChanged() {
    if (TScreenEditForm* form = GetActiveScreenEditor()) form->Sync();
    RefreshCaptions();
    served_.Changed();
}

void TScreenForm::FocusPage() {
    if (TScreenEditForm* form = GetActiveScreenEditor()) form->setFocus();
}

bool TScreenForm::OpenHMIDefinition() {
    if (!model_ || model_->ScreenCount() == 0 || model_->ConfNames.empty()) return false;
    std::string hardware;
    model_->ConfValue(kConfHardware, hardware);
    TDefIHMForm dialog(templates_, host_.Project(), Messages(), this);
    dialog.ShowConfiguration(hardware, {model_->ConfNames, model_->ConfValues, model_->ConfShown});
    if (host_.ExecDialog(dialog) != kAnswerOk) return true;
    const HMIConfiguration c = dialog.Configuration();
    if (c.names == model_->ConfNames && c.values == model_->ConfValues && c.shown == model_->ConfShown) return true;
    model_->ConfNames = c.names;
    model_->ConfValues = c.values;
    model_->ConfShown = c.shown;
    // The configuration is saved with the set: the screen shown has a change to save.
    if (ScreenPage* page = model_->GetActiveScreenEditor()) page->Modified = true;
    RefreshCaptions();
    return true;
}

void TScreenForm::PageActivated(TScreenEditForm&) { host_.SelectScreenTab(); }

void TScreenForm::ShowUnmodified() {
    if (model_ && model_->ActiveTab() >= 0) host_.SetStatusText(4, "");
}

// ---- ScreenWindowService -----------------------------------------------------------------------

int TScreenForm::TabCount() const { return model_ ? model_->ScreenCount() : 0; }
std::string TScreenForm::GetFileName(int tab) const { return model_ ? model_->GetFileName(tab) : std::string(); }
int TScreenForm::ActiveTab() const { return model_ ? model_->ActiveTab() : -1; }

void TScreenForm::ActivateTab(int tab) {
    if (tab < 0 || tab >= TabCount()) return;
    model_->SetActiveTab(tab);
    syncing_ = true;
    FormPageControl->setCurrentIndex(tab);
    syncing_ = false;
    FormPageControlChange();
}

void TScreenForm::RemoveTab(int tab) {
    if (tab < 0 || tab >= TabCount()) return;
    model_->RemoveScreen(tab);
    FormPageControlChange();
}

Document* TScreenForm::TabDocument(int tab) {
    return tab >= 0 && tab < TabCount() && host_.Documents().Holds(set_.get()) ? set_.get() : nullptr;
}

void TScreenForm::CopyButtonClick() { Messages().Show(kTextSmartCopy, kCaptionSmartCopy, DialogIcon::Information); }

void TScreenForm::ServeCommands() {
    using C = CommandId;
    // Delete says so when the selection cannot go; the order changes only a selected field.
    served_.Serve(C::DeleteField, [this] { return GetActiveScreenEditor() != nullptr; },
                  [this](int) { GetActiveScreenEditor()->DeleteSelection(); });
    const auto fieldSelected = [this] {
        const TScreenEditForm* form = GetActiveScreenEditor();
        return form && form->Page().FieldSet.SelectedIndex >= 1;
    };
    // Cut, Copy and Paste of the selected field, with its properties; the
    // side bar's Copy button still explains the Ctrl drag.
    const auto clipSelected = [this] {
        ScreenClip clip;
        if (!GetActiveScreenEditor()->Page().ClipSelected(clip)) return false;
        clip_ = std::move(clip);
        served_.Changed();
        return true;
    };
    served_.Serve(C::Copy, fieldSelected, [clipSelected](int) { clipSelected(); });
    served_.Serve(C::Cut, fieldSelected, [this, clipSelected](int) {
        if (clipSelected()) GetActiveScreenEditor()->DeleteSelection();
    });
    served_.Serve(C::Paste, [this] { return clip_.has_value() && GetActiveScreenEditor() != nullptr; },
                  [this](int) { GetActiveScreenEditor()->PasteField(*clip_); });
    served_.Serve(C::BringFieldToFront, fieldSelected, [this](int) { GetActiveScreenEditor()->BringToFront(); });
    served_.Serve(C::SendFieldToBack, fieldSelected, [this](int) { GetActiveScreenEditor()->SendToBack(); });
}

void TScreenForm::CheckScreens() {
    if (!model_) return;
    qelmo::CheckScreens(*model_, host_.Project());
    FormPageControlChange();
}

}  // namespace qelmo

// TMainForm: the layout of the panels, the tool bar and the project manager,
// the child windows and the routing of commands to them.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/projecttree.h"
#include "qelmo/shell/forms/desktopopen.h"
#include "qelmo/shell/forms/mainform.h"

namespace qelmo {
namespace {

// Arranges the main window's tool bar, project manager dock and MDI child windows, and passes
// commands on to the build, monitor and code window objects. TabSet1's current tab is the shared
// state that tells which child is in front: FrontWindow reads it, FollowFrontWindow moves it when
// a child is activated, and ShowTabWindow brings up the matching child, palette and project
// manager page. ShowDocumentMarks refreshes the tab texts, status bar and title from the open
// documents. Tool bar positions are chained, each taken from the right edge of the widget before
// it, so the order of the moves matters.
int RightOf(const QWidget* w) { return w->x() + w->width(); }

}  // namespace

// ---- Project manager pages -----------------------------------------------------------------

void TMainForm::FitProjectManagerGrids() {
    for (QTableWidget* grid : {PropGrid, LadderGrid}) {
        if (grid->isHidden() || grid->columnCount() < 2) continue;
        int width = grid->viewport()->width();
        // The second column takes what the first leaves, less 2 pixels: a viewport of 200 with a
        // first column of 80 gives 118. The maximum with 0 matters when just one pixel is left,
        // and a first column that fills the viewport leaves the second as it was.
        if (grid->columnWidth(0) < width) grid->setColumnWidth(1, std::max(0, width - grid->columnWidth(0) - 2));
    }
}

void TMainForm::RefitProjectPage() {
    FitProjectManagerGrids();
    HintShown = false;
}

// The second panel absorbs the changes in window width, with 500 pixels kept for the rest: a
// window of 1200 gives it 700, and from 520 downwards it stays at 20.
void TMainForm::FitStatusPanels() { StatusPanels[1]->setFixedWidth(std::max(20, width() - 500)); }

void TMainForm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FitStatusPanels();
    // A resize can arrive while ToolBar1 is still null, and the tool bar layout is then left out.
    // The status panels have no such test, so they must exist before the first resize event.
    if (ToolBar1) {
        // The bar never gets narrower than 600 even if its panel does. Whatever the panel then
        // cuts off is reached through the overflow arrow, which LayOutToolBar fits at its end.
        ToolBar1->resize(std::max(ToolbarPanel->width(), 600), ToolBar1->height());
        LayOutToolBar();
    }
}

// ---- Tool bar ------------------------------------------------------------------------------

void TMainForm::LayOutToolBar() {
    QToolButton* compile = ToolButton(ButtonId::Compile);
    QToolButton* build = ToolButton(ButtonId::Build);
    int x;
    // Compile and Build share one place on the bar. The one that is shown fixes x and the hidden
    // one is moved under it, so that swapping them later causes no jump. If both are shown,
    // Compile decides.
    if (!compile->isHidden()) {
        build->move(compile->x(), build->y());
        x = compile->x();
    } else {
        compile->move(build->x(), compile->y());
        x = build->x();
    }
    ToolButton(ButtonId::Make)->move(x, ToolButton(ButtonId::Make)->y());
    ToolButton(ButtonId::Run)->move(x, ToolButton(ButtonId::Run)->y());
    QWidget* s5 = Gap(ToolGap::Spacer05);
    QWidget* b3 = Gap(ToolGap::Bevel03);
    QWidget* s6 = Gap(ToolGap::Spacer06);
    // Each widget is placed from the right edge of the one just moved, so these moves must keep
    // their order. With x at 200 and a Compile button 25 wide, the spacer goes to 225, and if it
    // is 8 wide the bevel follows at 233.
    s5->move(x + compile->width(), s5->y());
    b3->move(RightOf(s5), b3->y());
    s6->move(RightOf(b3), s6->y());
    Panel3->move(RightOf(s6), Panel3->y());
    // Panel3 takes the rest of the bar less a margin of 8: on a bar of 900 with Panel3 at 400 it
    // becomes 492 wide. The lower limit of 0 covers a bar that ends before Panel3 begins.
    Panel3->resize(std::max(0, ToolBar1->width() - Panel3->x() - 8), Panel3->height());
    // The find panel and the two palettes take turns in the same space, so all three get its size
    // now, the hidden ones too, and a later switch needs no resizing.
    for (QWidget* w : {FindTextPanel, ControlScroller, ControlLadderScroller}) w->resize(Panel3->size());
    FitToolbarOverflow();
}

namespace {

constexpr int kOverflowWidth = 18;

// The tool bar's buttons and the monitor's light in a panel, those its
// parents hide left out; x in the panel's coordinates.
std::vector<QWidget*> ToolbarItems(QWidget* panel, QWidget* light, QWidget* except) {
    // Visibility is asked relative to the panel, so the answer holds even while the window itself
    // is not yet shown. The search goes through nested panels as well, which brings in the palette
    // buttons. The caller passes the overflow arrow as the exception, or it would count itself
    // among the buttons that need room.
    std::vector<QWidget*> items;
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        if (b != except && b->isVisibleTo(panel)) items.push_back(b);
    if (light && light->isVisibleTo(panel)) items.push_back(light);
    return items;
}

// The item may sit several panels deep, so its edge is mapped up to the given panel, which must be
// one of its ancestors. The result is the first x to the right of the item.
int RightIn(QWidget* panel, const QWidget* w) { return w->mapTo(panel, QPoint(w->width(), 0)).x(); }

}  // namespace

// The panel's part the window shows ends at the tool bar's right edge or the
// window's, whichever comes first.
void TMainForm::FitToolbarOverflow() {
    if (!ToolbarOverflow) return;
    // QRect's right() is the last pixel inside, hence the 1: a bar at 0 with a width of 900 ends
    // at 900. In a window 800 wide the edge is then 800.
    const int edge = std::min(CoolBar1->geometry().right() + 1, width());
    const int visible = ToolbarPanel->mapFrom(this, QPoint(edge, 0)).x() - CoolBar1->layout()->contentsMargins().right();
    int needed = 0;
    for (QWidget* w : ToolbarItems(ToolbarPanel, ledShape, ToolbarOverflow))
        needed = std::max(needed, RightIn(ToolbarPanel, w));
    // An item that ends exactly at the visible edge still fits, so the arrow appears only when
    // something passes it.
    const bool cut = needed > visible;
    // The arrow takes the last 18 pixels of the visible part: with 800 visible it starts at 782.
    // The place is set even when the arrow stays hidden.
    ToolbarOverflow->setGeometry(std::max(0, visible - kOverflowWidth), ToolBar1->y(), kOverflowWidth, ToolBar1->height() - 4);
    ToolbarOverflow->setVisible(cut);
    // The arrow lies over buttons of the same panel, so it has to be raised to be seen and
    // clicked.
    if (cut) ToolbarOverflow->raise();
}

// What lies under the arrow or beyond it: each button as an item that clicks
// it (checked as it is), and the light as a picture of itself.
void TMainForm::FillToolbarOverflowMenu() {
    QMenu* menu = ToolbarOverflow->menu();
    // The menu is built anew at each call, because the items, their states and the arrow's place
    // may have changed. Clearing deletes the actions the menu owns and their connections with
    // them.
    menu->clear();
    const int from = ToolbarOverflow->x();
    for (QWidget* w : ToolbarItems(ToolbarPanel, ledShape, ToolbarOverflow)) {
        // An item that ends at or before the arrow's left edge is fully in view and is left out.
        // With the arrow at 782, a button ending at 782 is skipped, while one ending at 790 is
        // partly covered and gets an entry.
        if (RightIn(ToolbarPanel, w) <= from) continue;
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            // With small buttons the caption may be empty, and the tool tip then names the entry.
            // The ampersand that marks a menu key is taken out below.
            const QString text = !b->text().isEmpty() ? b->text() : b->toolTip();
            QAction* item = menu->addAction(b->icon(), QString(text).remove('&'));
            item->setObjectName(b->objectName());
            item->setEnabled(b->isEnabled());
            item->setCheckable(b->isCheckable());
            item->setChecked(b->isChecked());
            // The entry clicks the real button, so whatever is connected to the button runs just
            // as from the bar. The button is also the connection's context, which ends the
            // connection if the button is destroyed.
            connect(item, &QAction::triggered, b, [b] { b->click(); });
        } else {
            QAction* item = menu->addAction(QIcon(w->grab()), "Monitor connection");
            item->setObjectName(w->objectName());
            // The light only shows a state and has nothing to run, so its entry cannot be chosen.
            // Its picture is the one taken when the menu was filled.
            item->setEnabled(false);
        }
    }
}

// The edit group from x: Search and Replace after the optional Cut, Copy, Paste.
static void PlaceEditGroup(TMainForm& f, QWidget* bevel, bool large) {
    QToolButton* n = f.ToolButton(ButtonId::New);
    QToolButton* cut = f.ToolButton(ButtonId::Cut);
    QToolButton* copy = f.ToolButton(ButtonId::Copy);
    QToolButton* paste = f.ToolButton(ButtonId::Paste);
    QToolButton* search = f.ToolButton(ButtonId::Search);
    QToolButton* replace = f.ToolButton(ButtonId::Replace);
    // The New button's size is the pattern for the whole group, so this function has to run after
    // a change of the captions, not before.
    const QSize size = n->size();
    int x = 0;
    for (auto [b, caption] : {std::pair{cut, "Cut"}, std::pair{copy, "Copy"}, std::pair{paste, "Paste"}}) {
        b->setGeometry(x, 0, size.width(), size.height());
        b->setText(large ? caption : "");
        b->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        x += size.width() + 1;
    }
    // Cut stands for the whole optional group, which is shown and hidden together. With buttons 24
    // wide, Cut, Copy and Paste lie at 0, 25 and 50, the bevel at 78, Search at 84 and Replace at
    // 108; without the group Search starts at 0.
    if (!cut->isHidden()) {
        bevel->setGeometry(RightOf(paste) + 4, 0, 2, size.height());
        x = RightOf(bevel) + 4;
    } else {
        x = 0;
    }
    if (!large) bevel->setVisible(!cut->isHidden());
    for (auto [b, caption] : {std::pair{search, "Search"}, std::pair{replace, "Replace"}}) {
        b->setGeometry(x, 0, size.width(), size.height());
        b->setText(large ? caption : "");
        b->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        x = RightOf(b);
    }
}

void TMainForm::UseLargeButtons() {
    ToolbarInfo->ShowCaptions();
    PlaceEditGroup(*this, EditGroupBevel, true);
    ToolbarPanel->setFixedHeight(55);
    // Each choice has an item in the menu and another in the popup, and the large and small pairs
    // exclude each other. All four checks are set here by hand so that they agree however the size
    // was chosen.
    for (MenuItem n : {MenuItem::LargeButtons, MenuItem::PopupLargeButtons}) Action(n)->setChecked(true);
    for (MenuItem n : {MenuItem::SmallButtons, MenuItem::PopupSmallButtons}) Action(n)->setChecked(false);
}

void TMainForm::UseSmallButtons() {
    ToolbarInfo->HideCaptions();
    PlaceEditGroup(*this, EditGroupBevel, false);
    ToolbarPanel->setFixedHeight(50);
    for (MenuItem n : {MenuItem::LargeButtons, MenuItem::PopupLargeButtons}) Action(n)->setChecked(false);
    for (MenuItem n : {MenuItem::SmallButtons, MenuItem::PopupSmallButtons}) Action(n)->setChecked(true);
}

void TMainForm::ToggleEditGroup() {
    QToolButton* cut = ToolButton(ButtonId::Cut);
    QWidget* bevel = EditGroupBevel;
    int x;
    // Cut's own state decides for all four widgets, so they must only be shown and hidden
    // together. PlaceEditGroup relies on the same rule.
    if (!cut->isHidden()) {
        for (QWidget* w : {static_cast<QWidget*>(cut), static_cast<QWidget*>(ToolButton(ButtonId::Copy)),
                           static_cast<QWidget*>(ToolButton(ButtonId::Paste)), bevel})
            w->hide();
        for (MenuItem n : {MenuItem::EditOptions, MenuItem::PopupEditOptions}) Action(n)->setChecked(false);
        x = 0;
    } else {
        for (QWidget* w : {static_cast<QWidget*>(cut), static_cast<QWidget*>(ToolButton(ButtonId::Copy)),
                           static_cast<QWidget*>(ToolButton(ButtonId::Paste)), bevel})
            w->show();
        for (MenuItem n : {MenuItem::EditOptions, MenuItem::PopupEditOptions}) Action(n)->setChecked(true);
        // The gaps of 4 pixels on both sides of the bevel match those in PlaceEditGroup, so
        // toggling the group and changing the button size lead to the same places.
        bevel->move(RightOf(ToolButton(ButtonId::Paste)) + 4, bevel->y());
        x = RightOf(bevel) + 4;
    }
    QToolButton* search = ToolButton(ButtonId::Search);
    search->move(x, search->y());
    ToolButton(ButtonId::Replace)->move(RightOf(search), search->y());
}

// The item is offered only while the find panel is up; when a palette has taken its place there is
// no edit group in view to switch.
void TMainForm::PrepareToolbarMenu() { Action(MenuItem::PopupEditOptions)->setVisible(!FindTextPanel->isHidden()); }

void TMainForm::ToggleToolbar() { CoolBar1->setVisible(!ToolbarShown()); }

void TMainForm::HideToolbar() { CoolBar1->hide(); }

void TMainForm::HideSaveButtons(bool hide) {
    QToolButton* save = ToolButton(ButtonId::Save);
    QToolButton* saveAll = ToolButton(ButtonId::SaveAll);
    // The tool bar loses its Save button; the File menu keeps its Save in
    // every state (enabled by `UpdateSaveCommands`).
    save->setVisible(!hide);
    // Save All slides into Save's place when Save is hidden. With Save at 50 and a Save All 25
    // wide, it stands at 75 and the bevel at 100; with Save hidden they move to 50 and 75. Save
    // keeps its x while hidden, so the step back needs no stored position.
    saveAll->move(hide ? save->x() : save->x() + saveAll->width(), saveAll->y());
    QWidget* bevel = Gap(ToolGap::Bevel01);
    bevel->move(RightOf(saveAll), bevel->y());
}

// ---- Panels ------------------------------------------------------------------------------------

void TMainForm::ToggleTabBar() {
    // The new state is worked out before the panel changes and then used for both the panel and
    // the checks, so the two menu items cannot drift from what is shown.
    bool show = MessagePanel->isHidden();
    MessagePanel->setVisible(show);
    for (MenuItem n : {MenuItem::TabBar, MenuItem::PopupTabBar}) Action(n)->setChecked(show);
}

void TMainForm::ToggleStatusBar() {
    bool show = statusBar()->isHidden();
    statusBar()->setVisible(show);
    for (MenuItem n : {MenuItem::StatusBar, MenuItem::PopupStatusBar}) Action(n)->setChecked(show);
}

void TMainForm::ToggleCodeSidebar() {
    QWidget* side = TextEditForm->SideBarPanel();
    side->setVisible(side->isHidden());
    // The flag is read again after the change, so the new state is what gets passed on to the
    // setting and the menu.
    CodeSidebarShown(!side->isHidden());
}

// The menu's check and the setting follow the sidebar however it was shown
// or hidden (the menu, the sidebar's own Hide button, the stored setting).
void TMainForm::CodeSidebarShown(bool visible) {
    settings_.ShowCodeSidebar = visible;
    if (QAction* item = Action(MenuItem::CodeSidebar)) item->setChecked(visible);
}

void TMainForm::RememberSearchEditor(TFifSynEdit* editor) {
    // The search form may not have been made yet, and there is then no editor to remember;
    // FocusedSearchField answers null for the same reason.
    if (SearchAndReplaceForm) SearchAndReplaceForm->RememberActiveEditor(editor);
}

QLineEdit* TMainForm::FocusedSearchField() const {
    return SearchAndReplaceForm ? SearchAndReplaceForm->FocusedField() : nullptr;
}

void TMainForm::ShowErrorWarningView() {
    // The list and the raw text are two views of one output and only one is shown at a time.
    // SwitchOutputView tells which is up from the list alone, so both must change together.
    OutputMemo->hide();
    OutputListView->show();
    Action(MenuItem::ErrorWarningView)->setChecked(true);
    Action(MenuItem::RawOutputView)->setChecked(false);
}

void TMainForm::ShowRawOutputView() {
    OutputListView->hide();
    OutputMemo->show();
    Action(MenuItem::ErrorWarningView)->setChecked(false);
    Action(MenuItem::RawOutputView)->setChecked(true);
}

void TMainForm::ApplyBuildWindowLayout() { build_->ApplyBuildWindowLayout(Options->BuildLogo); }

// ---- Project manager docking ----------------------------------------------------------------------

void TMainForm::ProjManDockWidthTo(int width) {
    // A docked panel gets its width through the dock layout, which would override a plain resize.
    // A floating panel is a window of its own, outside that layout, so it is resized directly.
    if (!ProjInnerPanel->isFloating()) resizeDocks({ProjInnerPanel}, {width}, Qt::Horizontal);
    else ProjInnerPanel->resize(width, ProjInnerPanel->height());
}

void TMainForm::ToggleProjectManager() {
    // The monitor may have left the panel with its Monitor page alone: the
    // command brings the project tree back before it hides anything.
    if (!ProjInnerPanel->isHidden() && !PageTabVisible(TabSheet3)) {
        SetPageTabVisible(TabSheet3, true);
        PageControl1->setCurrentWidget(TabSheet3);
        return;
    }
    // The greatest width seen is kept, so a panel dragged nearly shut does not come back useless:
    // 200 remembered and 260 on screen gives 260, while a later 4 on screen still leaves 260.
    if (!ProjInnerPanel->isHidden()) rememberedProjManWidth_ = std::max(rememberedProjManWidth_, ProjInnerPanel->width());
    // A panel less than 6 pixels wide counts as closed although it is not hidden, so the command
    // opens it rather than hiding a strip nobody can see.
    bool show = ProjInnerPanel->isHidden() || ProjInnerPanel->width() < 6;
    ProjInnerPanel->setVisible(show);
    if (show) {
        if (!PageTabVisible(TabSheet3)) {
            SetPageTabVisible(TabSheet3, true);
            PageControl1->setCurrentWidget(TabSheet3);
        }
        // The forced width is set only while the dock is resized and added again, and -1
        // afterwards means that none is forced. The reset must therefore stay the last step.
        ForcedProjManWidth = rememberedProjManWidth_;
        ProjManDockWidthTo(rememberedProjManWidth_);
        AlignProjectManager(true);
        ForcedProjManWidth = -1;
    }
}

void TMainForm::AlignProjectManager(bool force) {
    const bool left = state_.AlignProjManLeft;
    Qt::DockWidgetArea area = dockWidgetArea(ProjInnerPanel);
    QToolButton* align = ToolButton(ButtonId::AlignProjectManager);
    // Without force nothing happens when the dock is already on the wanted side. Force adds it
    // again regardless, and sets the button and the checks. The arrow and the tool tip name the
    // opposite side, since that is where the next click sends the panel.
    if (left && (force || area != Qt::LeftDockWidgetArea)) {
        addDockWidget(Qt::LeftDockWidgetArea, ProjInnerPanel);
        align->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
        align->setToolTip("Align Project Manager Right");
        Action(MenuItem::DockLeft)->setChecked(true);
        Action(MenuItem::DockRight)->setChecked(false);
    } else if (!left && (force || area != Qt::RightDockWidgetArea)) {
        addDockWidget(Qt::RightDockWidgetArea, ProjInnerPanel);
        align->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
        align->setToolTip("Align Project Manager Left");
        Action(MenuItem::DockLeft)->setChecked(false);
        Action(MenuItem::DockRight)->setChecked(true);
    }
}

void TMainForm::DockProjectManagerLeft() {
    state_.AlignProjManLeft = true;
    AlignProjectManager(false);
    // The checks are set here too because AlignProjectManager leaves them alone when the side is
    // unchanged. Choosing a checkable item flips its own mark, so without this a second choice of
    // the same side could clear it.
    Action(MenuItem::DockLeft)->setChecked(true);
    Action(MenuItem::DockRight)->setChecked(false);
}

void TMainForm::DockProjectManagerRight() {
    state_.AlignProjManLeft = false;
    AlignProjectManager(false);
    Action(MenuItem::DockLeft)->setChecked(false);
    Action(MenuItem::DockRight)->setChecked(true);
}

void TMainForm::FlipProjectManagerSide() {
    state_.AlignProjManLeft = !state_.AlignProjManLeft;
    AlignProjectManager(true);
}

bool TMainForm::ProjectManagerShown() const { return !ProjInnerPanel->isHidden(); }

void TMainForm::ShowNoProjectControls() {
    // The toggle is called only for a panel that is not hidden, since on a hidden one it would
    // open the panel.
    if (!ProjInnerPanel->isHidden()) ToggleProjectManager();
    ToolButton(ButtonId::ProjectManagerOnOff)->hide();
    for (MenuId m : {MenuId::Project, MenuId::ProjectManager})
        if (QMenu* menu = Menu(m)) menu->menuAction()->setVisible(false);
    Action(MenuItem::ProjectManager)->setVisible(false);
    ToolButton(ButtonId::ProjectOptions)->hide();
    TabSet1->hide();
    QWidget* spacer = Gap(ToolGap::Spacer04);
    QToolButton* compile = ToolButton(ButtonId::Compile);
    // Compile takes the place just after the spacer, where Build stands while a project is open.
    // ShowProjectControls puts Build back at the same x.
    compile->move(spacer->x() + spacer->width(), compile->y());
    ToolButton(ButtonId::Build)->hide();
    compile->show();
    // This must come after the buttons are shown or hidden, because the buttons' keys are switched
    // according to which of them is hidden at this moment.
    MenuKeysActive(MenuId::Project, false);
    if (QMdiSubWindow* sub = MDIClient->activeSubWindow()) sub->showMaximized();
}

void TMainForm::MenuKeysActive(MenuId id, bool active) {
    // A key of a hidden menu's item is only active while that menu has the
    // keyboard, which it never has; so it leaves the key to a shown button
    // (F9 to the Compile button without a project).
    for (QAction* a : Menu(id)->actions())
        a->setShortcutContext(active ? Qt::WindowShortcut : Qt::WidgetShortcut);
    // Only a shown button keeps its key. Qt runs neither of two active shortcuts with the same key
    // in one window but reports them as ambiguous, so a hidden button must give its key up.
    for (auto& [button, key] : buttonKeys_) key->setEnabled(!button->isHidden());
}

void TMainForm::ShowProjectControls() {
    ToolButton(ButtonId::ProjectManagerOnOff)->show();
    Menu(MenuId::Project)->menuAction()->setVisible(true);
    Menu(MenuId::ProjectManager)->menuAction()->setVisible(true);
    Action(MenuItem::ProjectManager)->setVisible(true);
    ToolButton(ButtonId::ProjectOptions)->show();
    TabSet1->show();
    QWidget* spacer = Gap(ToolGap::Spacer04);
    QToolButton* build = ToolButton(ButtonId::Build);
    build->move(RightOf(spacer), build->y());
    build->show();
    ToolButton(ButtonId::Compile)->hide();
    // As in ShowNoProjectControls, the keys come last, once Build is shown and Compile hidden. The
    // project manager panel itself is not opened here; only the means to open it return.
    MenuKeysActive(MenuId::Project, true);
}

// ---- Child windows -----------------------------------------------------------------------------------

Window TMainForm::FrontWindow() const { return TabSet1 ? WindowOfTab(TabSet1->currentIndex()) : Window::None; }

void TMainForm::ShowChild(QWidget* w) {
    QMdiSubWindow* sub = SubWindowOf(w);
    // A widget without an MDI frame is passed over without a message.
    if (!sub) return;
    sub->move(0, 0);
    sub->show();
    sub->showMaximized();
    MDIClient->setActiveSubWindow(sub);
    // Shown in front even when the MDI area has it active already behind another.
    sub->raise();
}

namespace {

// A child window asked to close (Ctrl+F4, its frame's button) closes its
// document in front instead, through the registry's question, and stays.
class DocumentCloser : public QObject {
public:
    DocumentCloser(QObject* parent, std::function<void()> close) : QObject(parent), close_(std::move(close)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Close) return QObject::eventFilter(watched, e);
        // Ignoring the event makes the close request fail, so the frame around the widget stays
        // open. Returning true keeps the widget's own close handling from running after the
        // document has been dealt with.
        e->ignore();
        close_();
        return true;
    }

private:
    std::function<void()> close_;
};

}  // namespace

void TMainForm::CloseWindowDocument(Window window) {
    ChildWindowOps& w = Child(window);
    // A negative active tab means that no page is open. That case and a tab without a document
    // both end at the minimising below, so a close request always has some visible effect when the
    // window has a frame.
    if (Document* d = w.ActiveTab() >= 0 ? w.TabDocument(w.ActiveTab()) : nullptr) {
        documents_->Leave({d}, Leaving::One);
        return;
    }
    // Nothing to close: the window only goes out of the way.
    if (QMdiSubWindow* sub = SubWindowOf(WindowWidget(window)))
        sub->showMinimized();
}

void TMainForm::WireWindowTabs() {
    for (const ChildWindowRow& row : kChildWindowRows) {
        const Window window = row.window;
        if (!row.closeClosesDocuments) continue;
        // The filter sits on the widget inside the frame and belongs to the main window. The
        // window's value is captured by copy, since the loop's variable is gone when a close
        // request comes.
        if (QWidget* w = WindowWidget(window)) w->installEventFilter(new DocumentCloser(this, [this, window] { CloseWindowDocument(window); }));
    }
    connect(MDIClient, &QMdiArea::subWindowActivated, this, &TMainForm::FollowFrontWindow);
    // A click on the tab already chosen brings its window back to the front.
    connect(TabSet1, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click beside the tabs reports -1. Choosing the current tab again changes no index, so
        // a handler for index changes alone would miss it.
        if (index >= 0 && index == TabSet1->currentIndex()) ShowTabWindow(index);
    });
}

void TMainForm::FollowFrontWindow(QMdiSubWindow* sub) {
    // The signal carries null when no child is active any more, and the tab then stays where it
    // is. followFront_ is false while MaximizeBehind activates a child only in passing.
    if (!sub || !TextEditForm || !followFront_) return;
    const QWidget* w = sub->widget();
    for (Window window : kChildWindows)
        if (w == WindowWidget(window) && window != FrontWindow()) TabSet1->setCurrentIndex(TabOfWindow(window));
}

bool TMainForm::BehindFrontWindow(const QWidget* w) const {
    // currentSubWindow still answers while the main window is not the active one, where
    // activeSubWindow may give null. A widget that lies in no child frame, such as a tool bar
    // button, is never behind.
    const QMdiSubWindow* front = MDIClient ? MDIClient->currentSubWindow() : nullptr;
    for (; w && w != this; w = w->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(w)) return front && sub != front;
    return false;
}

void TMainForm::KeepFocusInFront() {
    QWidget* kept = focusWidget();
    // Nothing is changed while the widget with the focus is still visible and not in a child
    // behind, so a normal change of activation costs the user no focus.
    if (!MDIClient || (kept && kept->isVisible() && !BehindFrontWindow(kept))) return;
    // The widget that had the keyboard was hidden meanwhile (a value editor
    // closed while its list was open): its nearest shown parent that takes
    // the keyboard has it, else the window in front. Without this the first
    // widget of the window would, which may lie in a window behind.
    for (QWidget* p = kept ? kept->parentWidget() : nullptr; p && p != this; p = p->parentWidget()) {
        if (!p->isVisible() || p->focusPolicy() == Qt::NoFocus || BehindFrontWindow(p)) continue;
        p->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    if (QMdiSubWindow* front = MDIClient->currentSubWindow()) {
        // The front child's own last focus widget is preferred if it can be seen; otherwise the
        // frame itself takes the focus.
        QWidget* inside = front->widget() ? front->widget()->focusWidget() : nullptr;
        (inside && inside->isVisible() ? inside : front)->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool TMainForm::focusNextPrevChild(bool next) {
    QWidget* from = QApplication::focusWidget();
    // Focus that is nowhere, or in another top-level window, is left to Qt's own handling.
    if (!from || from->window() != this) return QMainWindow::focusNextPrevChild(next);
    // As the toolkit walks the focus chain, but a widget of a child window
    // behind the one in front would bring that window in front.
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // The test accepts StrongFocus, which contains the tab bit, and refuses ClickFocus. A
        // widget with a focus proxy is skipped because setting the focus on it would move it to
        // the proxy, which might lie elsewhere.
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() || !w->isEnabled()) continue;
        if (w->window() != this || !w->isVisibleTo(this) || BehindFrontWindow(w)) continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // The walk came back to its start without finding another taker, so the focus stays where it
    // is.
    return false;
}

void TMainForm::UpdateSaveCommands() {
    const bool writes = Child(FrontWindow()).WritesFiles();
    for (MenuItem item : {MenuItem::Save, MenuItem::SaveAs}) Action(item)->setEnabled(writes);
    ToolButton(ButtonId::Save)->setEnabled(writes);
}

void TMainForm::ShowTabWindow(int index) {
    // The tab set can report a change before the child windows are made. The index is only checked
    // here: the window shown comes from FrontWindow, so the tab must already be the current one
    // when this is called.
    if (!TextEditForm || index < 0) return;
    UpdateSaveCommands();
    UpdateWindowCommands();
    const Window kind = FrontWindow();
    ShowChild(WindowWidget(kind == Window::None ? Window::Code : kind));
    ShowDocumentMarks();
    // None shows as the Code window does.
    const ChildWindowRow& row = RowOfWindow(kind);
    // The screen and ladder pages of the project manager depend on the front window's palette, so
    // at most one of them is shown; a window with neither palette hides both.
    SetPageTabVisible(TabSheet1, row.palette == WindowPalette::Screen);
    SetPageTabVisible(TabSheet2, row.palette == WindowPalette::Ladder);
    if (row.palette == WindowPalette::Ladder) LadderGrid->setEnabled(true);
    if (row.palette == WindowPalette::Screen) {
        for (QWidget* w : screenPageOn_) w->setEnabled(true);
        for (QWidget* w : screenPageOff_) w->setEnabled(false);
    }
    if (QMdiSubWindow* sub = MDIClient->activeSubWindow()) sub->showMaximized();
    // The tab has already been chosen, so false asks only for the palette and keeps this from
    // setting the tab again.
    ShowNodeTarget(false, row.treeNode);
    if (kind == Window::Code) {
        // The Code window comes in front as when it is activated (its tool
        // bar group in place of a palette), and its page takes the keys.
        TextEditForm->FormActivate();
        if (TFifSynEdit* editor = TextEditForm->GetActiveEditor()) editor->setFocus(Qt::TabFocusReason);
    }
}

// ---- The marks of the open documents ------------------------------------------------------------

void TMainForm::ShowDocumentMarks() {
    // The guard stops a nested call, for example through SetWindowStatus for panel 4, while the
    // marks are being written. The null tests let it be called while the window is still being
    // built.
    if (!TabSet1 || !files_ || !documents_ || showingMarks_) return;
    showingMarks_ = true;
    for (Window w : kChildWindows) {
        ChildWindowOps& window = Child(w);
        const Document* d = window.ActiveTab() >= 0 ? window.TabDocument(window.ActiveTab()) : nullptr;
        const QString name = QString(" ") + WindowName(w);
        const QString now = TabSet1->tabText(TabOfWindow(w));
        // The flag belongs to the tab, not the window, and tells that the text names a document. A
        // tab without a document is thus reset once, and a text set elsewhere is otherwise left
        // alone.
        bool& named = tabNamesDocument_[size_t(TabOfWindow(w))];
        QString text = now;
        if (d && !d->Caption().empty()) {
            // For a window named X and a document a.c the tab reads " X - a.c " and, once
            // modified, " X - a.c* ".
            text = name + " - " + platform::displayText(d->Caption()) + (d->IsModified() ? "* " : " ");
            named = true;
        } else if (named) {
            text = name + " ";  // the document it named is gone
            named = false;
        }
        if (text != now) TabSet1->setTabText(TabOfWindow(w), text);
    }
    const Document* front = files_->FrontDocument();
    SetStatus(4, front && front->IsModified() ? "Mod" : "");
    if (FrontWindow() != Window::None) SetStatus(3, platform::toQString(Child(FrontWindow()).CursorText()));
    ProjectDocument& project = files_->Project();
    // The title names the project only while it is open and its document is held in the registry;
    // in other cases the title stays as last set.
    if (Project && Project->ProjectOpen && documents_->Holds(&project))
        SetTitle("Qelmo - " + platform::path::baseName(project.FileName()) + (project.IsModified() ? "*" : ""));
    showingMarks_ = false;
}

// The title as this window sets it (the child window in front adds its
// caption to what is shown while it is maximised).
void TMainForm::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    setWindowTitle(platform::displayText(title));
}

void TMainForm::SetWindowStatus(Window from, int panel, const QString& text) {
    // The given text is dropped for panel 4: the mark is worked out afresh from the front
    // document, so a window behind cannot overwrite it.
    if (panel == 4) {
        ShowDocumentMarks();
        return;
    }
    // A cursor position from a window behind must not replace the one in front. Panels other than
    // 3 and 4 accept text from whichever window sends it.
    if (panel == 3 && from != FrontWindow()) return;
    SetStatus(panel, text);
}

void TMainForm::ShowNodeTarget(bool switchTab, int code) {
    // A window's group: the window's palette on the tool bar, and its tab.
    if (const ChildWindowRow* row = RowOfTreeNode(code)) {
        if (row->palette != WindowPalette::None) {
            const bool ladder = row->palette == WindowPalette::Ladder;
            QWidget* show = ladder ? ControlLadderScroller : ControlScroller;
            QWidget* other = ladder ? ControlScroller : ControlLadderScroller;
            // The change is made only if this palette is not already up alone. Otherwise each call
            // would set the pointer again and drop the tool the user has picked.
            if (show->isHidden() || !other->isHidden() || !FindTextPanel->isHidden()) {
                show->show();
                other->hide();
                FindTextPanel->hide();
                ToolButton(ladder ? ButtonId::LadderPointer : ButtonId::ScreenPointer)->setChecked(true);
                if (switchTab) LayOutToolBar();
            }
        }
        if (switchTab && FrontWindow() != row->window) TabSet1->setCurrentIndex(TabOfWindow(row->window));
        return;
    }
    // A define node: -(kind + 1).
    if (code < 0 && code >= -(defkind::IHM + 1)) OpenDefineTable(-code - 1);
}

void TMainForm::BringToFront(Window window) {
    if (TabSet1 && window != Window::None) TabSet1->setCurrentIndex(TabOfWindow(window));
}

void TMainForm::ShowLadderPage() {
    if (PageControl1 && TabSheet2) PageControl1->setCurrentWidget(TabSheet2);
}

void TMainForm::SelectWindow(Window window) {
    if (window == Window::None) return;
    // Setting the index a tab set already has raises no change signal, so the window in front is
    // shown directly; a different one is reached by changing the tab.
    if (FrontWindow() == window) ShowTabWindow(TabOfWindow(window));
    else TabSet1->setCurrentIndex(TabOfWindow(window));
}

void TMainForm::ShowWindow(Window window) {
    TabSet1->setCurrentIndex(TabOfWindow(window));
    // The child is shown explicitly as well, so it also comes up when its tab was already the
    // current one and the line above changed nothing.
    ShowChild(WindowWidget(window));
}

void TMainForm::TileWindows() { MDIClient->tileSubWindows(); }
void TMainForm::CascadeWindows() { MDIClient->cascadeSubWindows(); }
void TMainForm::SwitchToNextWindow() { MDIClient->activateNextSubWindow(); }

void TMainForm::MaximizeChildren() {
    if (QMdiSubWindow* sub = MDIClient->activeSubWindow()) {
        sub->showMaximized();
        // The Code window is maximised too, even when another child is in front, without taking
        // that child's place.
        if (QMdiSubWindow* code = SubWindowOf(TextEditForm)) MaximizeBehind(code);
    }
}

void TMainForm::MaximizeBehind(QMdiSubWindow* sub) {
    QMdiSubWindow* front = MDIClient->currentSubWindow();
    // With no other child in front there is nothing to restore afterwards, so the frame is simply
    // maximised.
    if (!front || front == sub) {
        sub->showMaximized();
        return;
    }
    // Maximising a child activates it: the one in front is made so again,
    // the tab set kept from following the passing one.
    followFront_ = false;
    sub->showMaximized();
    MDIClient->setActiveSubWindow(front);
    // Activation alone need not restack the frames, so the front one is raised as well. Following
    // is switched on again only after that, or the tab would move with the passing activation.
    front->raise();
    followFront_ = true;
}

// ---- Other commands ----------------------------------------------------------------------------------

void TMainForm::ShowRecentsMenu() {
    QToolButton* open = ToolButton(ButtonId::Open);
    // The popup opens at the lower left corner of the Open button, mapped to screen coordinates
    // because popup expects those.
    Menu(MenuId::RecentsPopup)->popup(open->mapToGlobal(QPoint(0, open->height())));
}

// The manual beside the program, shown by the desktop's program; a manual
// that is missing or that no program can show is said so.
void TMainForm::ShowManual() { Desktop().Open(platform::path::join(programDir_, "manual/QV-Man.htm"), "Help"); }

void TMainForm::SyncEditorEntryFlags() {
    for (int i = 0; i < TextEditForm->PageCount(); ++i) {
        const std::string name = TextEditForm->GetFileName(i);
        if (!files_->IsFileToCopyIntoProject(name)) continue;
        int entry = Project->FindFile(name);
        TFifSynEdit* e = TextEditForm->GetEditor(i);
        // FindFile gives a negative index for a file the project does not have. The flag list may
        // be shorter than that index, so the bound is checked before reading; an editor that fails
        // a test keeps its mark.
        if (entry >= 0 && e && size_t(entry) < Project->EntryFlags.size()) e->WasModified = Project->EntryFlags[size_t(entry)] != 0;
    }
}

void TMainForm::ShowPrinterSetup() { TextEditForm->Commands().ShowPrinterSetup(); }
void TMainForm::ShowPageSetup() { TextEditForm->Commands().ShowPageSetup(); }
void TMainForm::SetCodeHighlighting(int item) {
    // The number is checked before the cast, so one outside the language menu's range does
    // nothing.
    if (item >= 0 && item < kLanguageMenuItemCount)
        TextEditForm->Commands().LanguageMenuClick(static_cast<LanguageMenuItem>(item));
}

void TMainForm::Compile() { build_->Compile(); }

bool TMainForm::Make() { return build_->Make(); }

void TMainForm::Rebuild() { build_->Rebuild(); }

void TMainForm::RunProgram() { build_->Run(); }
void TMainForm::Download() { build_->Download(); }

void TMainForm::RunTool(int tag) { build_->RunTool(tag); }

void TMainForm::OpenOutputMessage() { build_->OpenMessage(); }

void TMainForm::ToggleOutputPanel() {
    OutputPanel->setVisible(OutputPanel->isHidden());
    // The build object is told after the panel has changed, so it finds the new state if it looks;
    // SwitchOutputView keeps the same order.
    build_->ToggleOutputPanel();
}

void TMainForm::SwitchOutputView() {
    if (OutputListView->isHidden()) ShowErrorWarningView();
    else ShowRawOutputView();
    build_->SwitchOutputView();
}

void TMainForm::ShowWatchList() { monitor_->MonitorStartClick(); }

}  // namespace qelmo

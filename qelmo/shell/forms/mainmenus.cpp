// TMainForm: the menus, the tool bar and the palettes, built from the
// command table; each item and button runs its command id, and one that
// stays off (`CommandOff`, by the row's handle or field kind) is disabled.
#include <algorithm>
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QShortcut>
#include <QToolButton>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

#include "qelmo/editor/forms/glyphicon.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/forms/mainform.h"

namespace qelmo {
namespace {

// Places of the large tool buttons and the gaps between them (an empty
// spacer or a bevel line), which the layout moves by their handle.
struct ToolPlace {
    ToolGap gap;      // None: the place of `button`
    ButtonId button;
    int x;
    int width;
};
constexpr ToolPlace ButtonAt(ButtonId button, int x, int width) { return {ToolGap::None, button, x, width}; }
constexpr ToolPlace GapAt(ToolGap gap, int x, int width) { return {gap, ButtonId{}, x, width}; }
constexpr ToolPlace kToolPlaces[] = {
    ButtonAt(ButtonId::New, 0, 50),        ButtonAt(ButtonId::Open, 50, 50),     ButtonAt(ButtonId::Recents, 100, 13),
    GapAt(ToolGap::Spacer01, 113, 4),      ButtonAt(ButtonId::Save, 117, 50),    ButtonAt(ButtonId::SaveAll, 167, 50),
    GapAt(ToolGap::Bevel01, 217, 2),       GapAt(ToolGap::Spacer02, 219, 4),     ButtonAt(ButtonId::Print, 223, 50),
    GapAt(ToolGap::Spacer03, 273, 4),      GapAt(ToolGap::Bevel02, 277, 2),      ButtonAt(ButtonId::Download, 279, 50),
    GapAt(ToolGap::Spacer04, 329, 4),      ButtonAt(ButtonId::Compile, 333, 50), ButtonAt(ButtonId::Make, 333, 50),
    ButtonAt(ButtonId::Build, 333, 50),    ButtonAt(ButtonId::Run, 333, 50),     GapAt(ToolGap::Spacer05, 383, 4),
    GapAt(ToolGap::Bevel03, 387, 2),       GapAt(ToolGap::Spacer06, 389, 4),
};

// The gaps' object names and whether each is a bevel line, by handle.
struct GapRow {
    const char* name;
    bool bevel;
};
constexpr GapRow kGapRows[] = {
    {"", false},
    {"ToolSpacer01", false}, {"ToolSpacer02", false}, {"ToolSpacer03", false},
    {"ToolSpacer04", false}, {"ToolSpacer05", false}, {"ToolSpacer06", false},
    {"ToolBevel01", true},   {"ToolBevel02", true},   {"ToolBevel03", true},
};
static_assert(std::size(kGapRows) == std::size_t(ToolGap::Count), "a tool bar gap has no name");

// Each gap has its one place.
constexpr bool EachGapPlacedOnce() {
    for (int g = int(ToolGap::None) + 1; g < int(ToolGap::Count); ++g) {
        int found = 0;
        for (const ToolPlace& p : kToolPlaces)
            if (int(p.gap) == g) ++found;
        if (found != 1) return false;
    }
    return true;
}
static_assert(EachGapPlacedOnce(), "a tool bar gap has no place, or more than one");

// A hint as the tool tip shows it: a hint such as "$WVAR(<var>,<pic>)" would
// be read as markup, its bracketed words dropped, so it is shown as the text it is.
QString PlainToolTip(const char* hint) {
    const QString text(hint);
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}

// The buttons that show one of the style's stock icons.
struct StockIcon {
    ButtonId button;
    QStyle::StandardPixmap icon;
};
constexpr StockIcon kStockIcons[] = {
    {ButtonId::New, QStyle::SP_FileIcon},
    {ButtonId::Open, QStyle::SP_DialogOpenButton},
    {ButtonId::Recents, QStyle::SP_ArrowDown},
    {ButtonId::Save, QStyle::SP_DialogSaveButton},
    {ButtonId::SaveAll, QStyle::SP_DriveFDIcon},
    {ButtonId::Print, QStyle::SP_FileDialogContentsView},
    {ButtonId::Download, QStyle::SP_ArrowUp},
    {ButtonId::Compile, QStyle::SP_MediaPlay},
    {ButtonId::Make, QStyle::SP_BrowserReload},
    {ButtonId::Build, QStyle::SP_MediaPlay},
    {ButtonId::Run, QStyle::SP_MediaSeekForward},
    {ButtonId::NewFile, QStyle::SP_FileIcon},
    {ButtonId::AddFile, QStyle::SP_FileDialogNewFolder},
    {ButtonId::RemoveFile, QStyle::SP_TrashIcon},
    {ButtonId::AlignProjectManager, QStyle::SP_ArrowRight},
    {ButtonId::RefreshProjectTree, QStyle::SP_BrowserReload},
    {ButtonId::ProjectManagerOnOff, QStyle::SP_FileDialogListView},
    {ButtonId::ToolbarOnOff, QStyle::SP_TitleBarShadeButton},
    {ButtonId::OutputOnOff, QStyle::SP_FileDialogDetailedView},
    {ButtonId::ProjectOptions, QStyle::SP_FileDialogInfoView},
    {ButtonId::SwitchOutputView, QStyle::SP_BrowserReload},
};

}  // namespace

QFrame* TMainForm::Separator(QWidget* parent, const char* name, bool bevel) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    if (bevel) f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

void TMainForm::ConnectCommand(QAction* action, CommandId id, int tag) {
    if (id == CommandId::None) return;
    if (!commands_.count(id)) {
        routedItems_.emplace_back(action, id);
        // A submenu (Bookmarks, Case, Screen) is off while every item in it is.
        if (auto* menu = qobject_cast<QMenu*>(action->parent()); menu && qobject_cast<QMenu*>(menu->parent()))
            if (std::find(routedSubmenus_.begin(), routedSubmenus_.end(), menu) == routedSubmenus_.end())
                routedSubmenus_.push_back(menu);
    }
    connect(action, &QAction::triggered, this, [this, action, id, tag] {
        currentSender_ = action;
        RunCommand(id, tag);
        currentSender_ = nullptr;
    });
}

void TMainForm::BuildMenus() {
    for (const MenuCommand& c : MenuCommands()) {
        const std::string name = c.name;
        if (c.flags & kCmdTopMenu) {
            QMenu* m = menuBar()->addMenu(c.caption);
            m->setObjectName(c.name);
            m->menuAction()->setObjectName(QString(c.name) + "Item");
            if (c.flags & kCmdHidden) m->menuAction()->setVisible(false);
            menuOf_[*c.menu] = m;
            continue;
        }
        if (c.flags & kCmdPopup) {
            auto* m = new QMenu(this);
            m->setObjectName(c.name);
            menuOf_[*c.menu] = m;
            continue;
        }
        QMenu* parentMenu = menuOf_[*c.parent];
        if (c.flags & kCmdSeparator) {
            QAction* s = parentMenu->addSeparator();
            if (name != "-") {
                s->setObjectName(c.name);
                if (c.item) items_[*c.item] = s;
            }
            if (c.flags & kCmdHidden) s->setVisible(false);
            continue;
        }
        if (c.flags & kCmdSubmenu) {
            QMenu* m = parentMenu->addMenu(c.caption);
            m->setObjectName(c.name);
            m->menuAction()->setObjectName(QString(c.name) + "Item");
            if (c.flags & kCmdHidden) m->menuAction()->setVisible(false);
            menuOf_[*c.menu] = m;
            continue;
        }
        QAction* a = parentMenu->addAction(c.caption);
        a->setObjectName(c.name);
        a->setData(c.tag);
        if (*c.shortcut) a->setShortcut(QKeySequence(c.shortcut));
        if (*c.hint) a->setStatusTip(c.hint);
        if ((c.flags & (kCmdChecked | kCmdRadio1 | kCmdToggle)) || c.parent == MenuId::SyntaxHighlighting)
            a->setCheckable(true);
        a->setChecked(c.flags & kCmdChecked);
        if (c.flags & kCmdHidden) a->setVisible(false);
        if (c.flags & kCmdDisabled) a->setEnabled(false);
        if (c.item) items_[*c.item] = a;
        if (c.command != CommandId::None) numbered_[{parentMenu, c.command, c.tag}] = a;
        if (CommandOff(c)) {
            a->setEnabled(false);
            continue;
        }
        ConnectCommand(a, c.command, c.tag);
    }
}

QToolButton* TMainForm::MakeButton(QWidget* parent, ButtonId button) {
    QToolButton* b = MakeButton(parent, ButtonRow(button));
    for (const StockIcon& s : kStockIcons)
        if (s.button == button) b->setIcon(style()->standardIcon(s.icon));
    return b;
}

QToolButton* TMainForm::MakeButton(QWidget* parent, const ToolButtonCommand& c) {
    auto* b = new QToolButton(parent);
    b->setObjectName(c.name);
    b->setAutoRaise(true);
    // The glyph of its row, else the unknown glyph; a stock icon may take its place.
    b->setIcon(GlyphIcon(*c.glyph ? QString::fromUtf8(c.glyph) : QString("?")));
    b->setIconSize(QSize(20, 20));
    b->setText(c.caption);
    if (*c.hint) b->setToolTip(PlainToolTip(c.hint));
    if (*c.hint) b->setStatusTip(c.hint);
    if (*c.key) {
        // The window's key, not the button's own: a caption set later
        // would replace that with its mnemonic.
        auto* key = new QShortcut(QKeySequence(c.key), this);
        key->setEnabled(false);
        connect(key, &QShortcut::activated, b, [b] {
            if (b->isEnabled()) b->click();
        });
        buttonKeys_.emplace_back(b, key);
    }
    if (c.flags & kCmdHidden) b->hide();
    if (c.flags & kCmdDisabled) b->setEnabled(false);
    if (c.flags & kCmdRadio1) b->setCheckable(true);
    if (c.flags & kCmdChecked) b->setChecked(true);
    if (CommandOff(c)) {
        b->setEnabled(false);
    } else if (c.tool) {
        // The ladder palette's buttons belong to the ladder editor: each picks its tool.
        const LadderTool tool = *c.tool;
        connect(b, &QToolButton::clicked, this, [this, tool] { ladder_->PaletteButtonClick(tool); });
    } else if (c.command != CommandId::None) {
        const CommandId id = c.command;
        if (!commands_.count(id)) routedButtons_.emplace_back(b, id);
        connect(b, &QToolButton::clicked, this, [this, b, id] {
            currentSender_ = b;
            RunCommand(id, 0);
            currentSender_ = nullptr;
        });
    }
    if (c.button) buttonOf_[*c.button] = b;
    if (c.tool) toolButtons_[*c.tool] = b;
    if (c.field) fieldButtons_[c.field] = b;
    return b;
}

namespace {

// Calls back when the widget it watches is shown (one palette shows as
// another hides; hiding alone comes also while the window goes).
class WhenShown : public QObject {
public:
    WhenShown(QObject* parent, std::function<void()> shown) : QObject(parent), changed_(std::move(shown)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // After the step that shows it, when the one it replaces is hidden too.
        if (e->type() == QEvent::Show) QMetaObject::invokeMethod(this, changed_, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> changed_;
};

}  // namespace

void TMainForm::BuildToolBar() {
    ToolbarPanel = new QWidget(this);
    ToolbarPanel->setObjectName("ToolbarPanel");
    ToolbarPanel->setFixedHeight(57);
    ToolbarPanel->setMinimumWidth(600);
    ToolbarPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ToolbarPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolbarPanel, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PrepareToolbarMenu();
        Menu(MenuId::ToolbarPopup)->popup(ToolbarPanel->mapToGlobal(p));
    });
    auto* host = CoolBar1 = new QToolBar(this);
    host->setObjectName("CoolBar1");
    host->setMovable(false);
    host->setFloatable(false);
    host->toggleViewAction()->setVisible(false);
    host->setContextMenuPolicy(Qt::PreventContextMenu);
    host->addWidget(ToolbarPanel);
    addToolBar(Qt::TopToolBarArea, host);

    ToolBar1 = new QWidget(ToolbarPanel);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setGeometry(0, 2, 1000, 50);
    for (const ToolPlace& p : kToolPlaces) {
        QWidget* w;
        if (p.gap != ToolGap::None) {
            const GapRow& row = HandleRow(kGapRows, p.gap);
            w = gaps_[p.gap] = Separator(ToolBar1, row.name, row.bevel);
        } else {
            w = MakeButton(ToolBar1, p.button);
        }
        w->setGeometry(p.x, 0, p.width, 46);
    }
    Panel3 = new QWidget(ToolBar1);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(393, 0, 400, 46);

    FindTextPanel = new QWidget(Panel3);
    FindTextPanel->setObjectName("FindTextPanel");
    FindTextPanel->setGeometry(0, 0, 400, 46);
    for (ButtonId b : {ButtonId::Cut, ButtonId::Copy, ButtonId::Paste, ButtonId::Search, ButtonId::Replace})
        MakeButton(FindTextPanel, b);
    EditGroupBevel = Separator(FindTextPanel, "ToolBevel04", true);
    FindTextPanel->hide();

    ControlScroller = new QWidget(Panel3);
    ControlScroller->setObjectName("ControlScroller");
    ControlScroller->setGeometry(0, 0, 400, 46);
    ControlLadderScroller = new QWidget(Panel3);
    ControlLadderScroller->setObjectName("ControlLadderScroller");
    ControlLadderScroller->setGeometry(0, 0, 400, 46);
    std::map<std::string, int> xOf;
    int screenX = 0, ladderX = 0;
    for (const ToolButtonCommand& c : ToolButtonCommands()) {
        if (c.place != ButtonPlace::ScreenPalette && c.place != ButtonPlace::LadderPalette) continue;
        bool screen = c.place == ButtonPlace::ScreenPalette;
        QToolButton* b = MakeButton(screen ? ControlScroller : ControlLadderScroller, c);
        b->setAutoExclusive(c.flags & kCmdRadio1);
        int& x = screen ? screenX : ladderX;
        int at = x;
        if (*c.sharesPlaceOf && xOf.count(c.sharesPlaceOf)) at = xOf[c.sharesPlaceOf];
        else if (!(c.flags & kCmdHidden)) x += 26;
        xOf[c.name] = at;
        b->setGeometry(at, 10, 26, 26);
    }
    ledShape = new QFrame(ControlLadderScroller);
    ledShape->setObjectName("ledShape");
    ledShape->setGeometry(ladderX + 8, 15, 16, 16);
    ledShape->setStyleSheet("background-color: green; border-radius: 8px; border: 1px solid black;");
    ControlScroller->hide();
    ControlLadderScroller->hide();
    // A window too narrow for the longer palette and its lamp cuts the panel
    // at its edge (the panel's minimum width is the designed one, so that a
    // small screen can hold the window): the arrow stands there.
    ToolbarOverflow = new QToolButton(ToolbarPanel);
    ToolbarOverflow->setObjectName("ToolbarOverflow");
    ToolbarOverflow->setArrowType(Qt::RightArrow);
    ToolbarOverflow->setAutoFillBackground(true);  // over the buttons it covers
    ToolbarOverflow->setToolTip("More buttons");
    ToolbarOverflow->setPopupMode(QToolButton::InstantPopup);
    auto* more = new QMenu(ToolbarOverflow);
    more->setObjectName("ToolbarOverflowMenu");
    connect(more, &QMenu::aboutToShow, this, [this] { FillToolbarOverflowMenu(); });
    ToolbarOverflow->setMenu(more);
    ToolbarOverflow->hide();
    // The arrow follows the palette shown (each window shows its own).
    for (QWidget* palette : {FindTextPanel, ControlScroller, ControlLadderScroller})
        palette->installEventFilter(new WhenShown(palette, [this] { FitToolbarOverflow(); }));
}

}  // namespace qelmo

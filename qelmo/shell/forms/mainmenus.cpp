// TMainForm: the menus, the tool bar and the palettes, built from the
// command table; each item and button runs its command id, and one that
// stays off (`CommandOff`) is disabled.
#include <algorithm>
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <set>

#include "qelmo/editor/forms/glyphicon.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/forms/mainform.h"

namespace qelmo {
namespace {

// Places of the large tool buttons and the separators between them.
struct ToolPlace {
    const char* name;
    int x;
    int width;
};
constexpr ToolPlace kToolPlaces[] = {
    {"NewButton", 0, 50},       {"OpenButton", 50, 50},     {"SpeedButton3", 100, 13},
    {"ToolSpacer01", 113, 4},   {"SaveButton", 117, 50},    {"SaveAllButton", 167, 50},
    {"ToolBevel01", 217, 2},    {"ToolSpacer02", 219, 4},   {"PrintButton", 223, 50},
    {"ToolSpacer03", 273, 4},   {"ToolBevel02", 277, 2},    {"QelmomButton", 279, 50},
    {"ToolSpacer04", 329, 4},   {"CompileButton", 333, 50}, {"MakeButton", 333, 50},
    {"BuildButton", 333, 50},   {"RunButton", 333, 50},     {"ToolSpacer05", 383, 4},
    {"ToolBevel03", 387, 2},    {"ToolSpacer06", 389, 4},
};

// A hint as the tool tip shows it: a hint such as "$WVAR(<var>,<pic>)" would
// be read as markup, its bracketed words dropped, so it is shown as the text it is.
QString PlainToolTip(const char* hint) {
    const QString text(hint);
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}

// A button's face: a stock icon, else the glyph of its row, else the unknown glyph.
QIcon IconFor(QStyle* s, const std::string& name, const char* glyph) {
    static const std::map<std::string, QStyle::StandardPixmap> stock = {
        {"NewButton", QStyle::SP_FileIcon},          {"OpenButton", QStyle::SP_DialogOpenButton},
        {"SpeedButton3", QStyle::SP_ArrowDown},      {"SaveButton", QStyle::SP_DialogSaveButton},
        {"SaveAllButton", QStyle::SP_DriveFDIcon},   {"PrintButton", QStyle::SP_FileDialogContentsView},
        {"QelmomButton", QStyle::SP_ArrowUp},        {"CompileButton", QStyle::SP_MediaPlay},
        {"MakeButton", QStyle::SP_BrowserReload},    {"BuildButton", QStyle::SP_MediaPlay},
        {"RunButton", QStyle::SP_MediaSeekForward},  {"tbProjectNew", QStyle::SP_FileIcon},
        {"tbProjectAdd", QStyle::SP_FileDialogNewFolder}, {"tbProjectDel", QStyle::SP_TrashIcon},
        {"tbProjectAlign", QStyle::SP_ArrowRight},   {"tbProjectRefresh", QStyle::SP_BrowserReload},
        {"SBPropOnOff", QStyle::SP_FileDialogListView}, {"SBToolOnOff", QStyle::SP_TitleBarShadeButton},
        {"SBOutputOnOff", QStyle::SP_FileDialogDetailedView}, {"SpeedButton12", QStyle::SP_FileDialogInfoView},
        {"SpeedButton19", QStyle::SP_BrowserReload},
    };
    if (auto it = stock.find(name); it != stock.end()) return s->standardIcon(it->second);
    if (glyph && *glyph) return GlyphIcon(QString::fromUtf8(glyph));
    return GlyphIcon("?");
}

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
            menus_[name] = m;
            continue;
        }
        if (c.flags & kCmdPopup) {
            auto* m = new QMenu(this);
            m->setObjectName(c.name);
            menus_[name] = m;
            continue;
        }
        QMenu* parentMenu = menus_.at(c.parent);
        if (c.flags & kCmdSeparator) {
            QAction* s = parentMenu->addSeparator();
            if (name != "-") {
                s->setObjectName(c.name);
                actions_[name] = s;
            }
            if (c.flags & kCmdHidden) s->setVisible(false);
            continue;
        }
        if (c.flags & kCmdSubmenu) {
            QMenu* m = parentMenu->addMenu(c.caption);
            m->setObjectName(c.name);
            m->menuAction()->setObjectName(QString(c.name) + "Item");
            if (c.flags & kCmdHidden) m->menuAction()->setVisible(false);
            menus_[name] = m;
            continue;
        }
        QAction* a = parentMenu->addAction(c.caption);
        a->setObjectName(c.name);
        a->setData(c.tag);
        if (*c.shortcut) a->setShortcut(QKeySequence(c.shortcut));
        if (*c.hint) a->setStatusTip(c.hint);
        static const std::set<std::string> toggles = {"CodeWindowSidebar1", "Right1",       "RawOutputView1",
                                                      "EditOptions1",       "EditOptions2", "SmallIcons2"};
        if ((c.flags & (kCmdChecked | kCmdRadio1)) || toggles.count(name) || std::string(c.parent) == "SyntaxHighlighting1")
            a->setCheckable(true);
        a->setChecked(c.flags & kCmdChecked);
        if (c.flags & kCmdHidden) a->setVisible(false);
        if (c.flags & kCmdDisabled) a->setEnabled(false);
        actions_[name] = a;
        if (c.command != CommandId::None) numbered_[{parentMenu, c.command, c.tag}] = a;
        if (CommandOff(name)) {
            a->setEnabled(false);
            continue;
        }
        ConnectCommand(a, c.command, c.tag);
    }
    for (std::size_t i = 0; i < kMenuItemCount; ++i) items_[i] = actions_.at(MenuItemName(MenuItem(i)));
    for (std::size_t i = 0; i < kMenuIdCount; ++i) menuOf_[i] = menus_.at(MenuName(MenuId(i)));
}

QToolButton* TMainForm::MakeButton(QWidget* parent, const char* name) {
    const ToolButtonCommand* c = FindToolButtonCommand(name);
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(IconFor(style(), name, c ? c->glyph : nullptr));
    b->setIconSize(QSize(20, 20));
    if (c) {
        b->setText(c->caption);
        if (*c->hint) b->setToolTip(PlainToolTip(c->hint));
        if (*c->hint) b->setStatusTip(c->hint);
        if (c->flags & kCmdHidden) b->hide();
        if (c->flags & kCmdDisabled) b->setEnabled(false);
        if (c->flags & kCmdRadio1) b->setCheckable(true);
        if (c->flags & kCmdChecked) b->setChecked(true);
        if (CommandOff(name)) {
            b->setEnabled(false);
        } else if (c->tool) {
            // The ladder palette's buttons belong to the ladder editor: each picks its tool.
            const LadderTool tool = *c->tool;
            connect(b, &QToolButton::clicked, this, [this, tool] { ladder_->PaletteButtonClick(tool); });
        } else if (c->command != CommandId::None) {
            const CommandId id = c->command;
            if (!commands_.count(id)) routedButtons_.emplace_back(b, id);
            connect(b, &QToolButton::clicked, this, [this, b, id] {
                currentSender_ = b;
                RunCommand(id, 0);
                currentSender_ = nullptr;
            });
        }
    }
    for (std::size_t i = 0; i < kButtonCount; ++i)
        if (std::string_view(name) == ButtonName(ButtonId(i))) buttonOf_[i] = b;
    if (c && c->tool) toolButtons_[*c->tool] = b;
    if (c && c->field) fieldButtons_[c->field] = b;
    return b;
}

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
        std::string name = p.name;
        QWidget* w;
        if (name.rfind("ToolSpacer", 0) == 0 || name.rfind("ToolBevel", 0) == 0) {
            w = Separator(ToolBar1, p.name, name.rfind("ToolBevel", 0) == 0);
            spacers_[name] = w;
        } else {
            w = MakeButton(ToolBar1, p.name);
        }
        w->setGeometry(p.x, 0, p.width, 46);
    }
    Panel3 = new QWidget(ToolBar1);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(393, 0, 400, 46);

    FindTextPanel = new QWidget(Panel3);
    FindTextPanel->setObjectName("FindTextPanel");
    FindTextPanel->setGeometry(0, 0, 400, 46);
    for (const char* n : {"CutButton", "CopyButton", "PasteButton", "NewFindTextButton", "ReplaceTextButton"})
        MakeButton(FindTextPanel, n);
    EditGroupBevel = spacers_["ToolBevel04"] = Separator(FindTextPanel, "ToolBevel04", true);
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
        QToolButton* b = MakeButton(screen ? ControlScroller : ControlLadderScroller, c.name);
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
    // The tool bar hands its panel no more than the panel's minimum width, so
    // that width must reach the end of the longer palette and its lamp, or
    // the last buttons (Label, Call, Return) are cut off.
    const int paletteEnd = Panel3->x() + std::max(ladderX + 24, screenX) + 4;
    ToolbarPanel->setMinimumWidth(std::max(ToolbarPanel->minimumWidth(), paletteEnd));
}

}  // namespace qelmo

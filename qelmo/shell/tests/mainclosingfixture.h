// The shipped main window on a copy of the Bottler sample (and of Mixer
// beside it), with the ways a user changes each kind of document (a
// diagram, the screen set, a Code page, the project file's own text, the
// project's define tables) and the ways out that close them.
#pragma once

#include "qelmo/shell/tests/mainscreenfixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/project/documents.h"
#include "qelmo/project/forms/defineform.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/recentfiles.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace closing_test {

using namespace screen_test;

// The documents a user changes.
enum class Kind { Diagram, ScreenSet, CodePage, ProjectText, DefineTable };
// The ways out.
enum class Way { TabClose, FileClose, CloseAll, OpenProject, NewProject, Exit, CloseButton };

inline const char* KindName(Kind k) {
    switch (k) {
        case Kind::Diagram: return "a diagram";
        case Kind::ScreenSet: return "the screen set";
        case Kind::CodePage: return "a Code page";
        case Kind::ProjectText: return "the project file's text";
        case Kind::DefineTable: return "a define table";
    }
    return "";
}

inline const char* WayName(Way w) {
    switch (w) {
        case Way::TabClose: return "tab close";
        case Way::FileClose: return "File > Close";
        case Way::CloseAll: return "Close All";
        case Way::OpenProject: return "Open Project";
        case Way::NewProject: return "New Project";
        case Way::Exit: return "Exit";
        case Way::CloseButton: return "the window's close button";
    }
    return "";
}

class MainClosing : public MainScreen {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        if (home && !savedHome_) savedHome_ = home;
        fs::create_directories(config.root + "home");
        setenv("HOME", (config.root + "home").c_str(), 1);
        MainScreen::SetUp();
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", bottler, fs::copy_options::recursive);
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer", mixer, fs::copy_options::recursive);
        ASSERT_TRUE(form->OpenProject(bottler + "/Bottler.qpj"));
        QApplication::processEvents();
        boxes.Clear();
    }
    void TearDown() override {
        form.reset();
        if (savedHome_) setenv("HOME", savedHome_->c_str(), 1);
        else unsetenv("HOME");
    }

    TTextEditForm& Code() { return *Parts(*form).TextEditForm(); }
    TLadderForm& Ladder() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    std::string Read(const std::string& name) { return testsupport::read_file(bottler + "/" + name); }
    QTreeWidgetItem* Node(const std::string& text) {
        QList<QTreeWidgetItem*> items = Parts(*form).ProjectTreeView()->findItems(
            QString::fromStdString(text), Qt::MatchRecursive | Qt::MatchExactly);
        return items.size() == 1 ? items[0] : nullptr;
    }
    void DoubleClick(const std::string& text) {
        QTreeWidgetItem* item = Node(text);
        ASSERT_NE(item, nullptr) << text;
        QTreeWidget* tree = Parts(*form).ProjectTreeView();
        tree->expandAll();
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // Changes a document as a user does, and says which file shows the
    // change once saved and how the user knows the document.
    struct Changed {
        std::string file;     // the file (in the project folder) that gets the change
        std::string text;     // what it holds once written ("": it differs from before)
        std::string caption;  // the names the question gives
        qelmo::Window window;  // the window in front while it is changed (None: no window)
    };
    Changed Change(Kind kind) {
        switch (kind) {
            case Kind::Diagram: {
                Ladder().ActivateTab(0);
                form->SelectWindow(qelmo::Window::Ladder);
                testing_support::AddRungWithKeypadPlus(Ladder().GetActiveEditor());
                return {"Main.qld", "lines=6", "Main.qld", qelmo::Window::Ladder};
            }
            case Kind::ScreenSet: {
                form->SelectWindow(qelmo::Window::Screen);
                form->Screen().ActivateTab(0);
                FCommand* moved = Model().FieldCount() > 1 ? &Field(1) : nullptr;
                EXPECT_NE(moved, nullptr);
                if (moved) {
                    Model().SelectField(moved);
                    Key(Qt::Key_Right, Qt::ShiftModifier);
                }
                return {"Status.qfm", "", "Status.qfm", qelmo::Window::Screen};
            }
            case Kind::CodePage: {
                form->SelectWindow(qelmo::Window::Code);
                Code().OpenFile(bottler + "/Bottler.qv");
                QTest::keyClicks(Code().GetActiveEditor(), "// changed\r");
                return {"Bottler.qv", "// changed", "Bottler.qv", qelmo::Window::Code};
            }
            case Kind::ProjectText: {
                form->SelectWindow(qelmo::Window::Code);
                Code().OpenFile(bottler + "/Bottler.qpj");
                TFifSynEdit* e = Code().GetActiveEditor();
                e->SetText(e->Text() + "[User Notes]\r\nNote=keep me\r\n");
                QApplication::processEvents();
                return {"Bottler.qpj", "Note=keep me", "Bottler.qpj", qelmo::Window::Code};
            }
            case Kind::DefineTable: {
                // Defines > Digital Input: a name typed in a free row, Save.
                dialogs.onExec = [](QDialog& d) {
                    auto& define = dynamic_cast<TDefineForm&>(d);
                    QTableWidget* grid = define.sgDefine;
                    grid->item(9, 2)->setText("MIXIN1");
                    define.btnClose->click();
                    return define.result();
                };
                DoubleClick("Digital Input");
                dialogs.onExec = nullptr;
                // The diagram in front shows the defines' names: its code changes too.
                return {"Bottler.qpj", "DefDigIn=10:MIXIN1", "Main.qld,Bottler.qpj", qelmo::Window::None};
            }
        }
        return {};
    }

    // The document the change went to.
    Document* DocumentOf(const Changed& changed) {
        for (Document* d : form->Documents().Documents())
            if (platform::path::fileName(d->FileName()) == changed.file &&
                (changed.window == qelmo::Window::None) == (d->Holder() == qelmo::Window::None))
                return d;
        return nullptr;
    }

    // Goes the way out, with the single-file question or the list of files
    // answered Yes / Save. The texts of the boxes and lists shown.
    std::vector<std::string> Leave(Way way, const Changed& changed) {
        std::vector<std::string> asked;
        boxes.Clear();
        boxes.onShow = [&asked](const testing_support::ShownBox& b) { asked.push_back(b.caption + "|" + b.text); };
        boxes.answers = {kAnswerYes};
        const auto list = [&asked](QDialog& d) {
            if (auto* save = dynamic_cast<TSaveWindow*>(&d)) {
                std::string files;
                for (int r = 0; r < save->SaveGrid->rowCount(); ++r)
                    files += (r ? "," : "") + save->SaveGrid->item(r, 0)->text().toStdString();
                asked.push_back("list|" + files);
                return int(kAnswerOk);
            }
            return int(kAnswerCancel);
        };
        dialogs.onExec = list;
        if (changed.window != qelmo::Window::None) form->SelectWindow(changed.window);
        switch (way) {
            case Way::TabClose:
                if (changed.window == qelmo::Window::Ladder) {
                    Ladder().CloseButton->click();
                } else {
                    QAction* close = nullptr;
                    for (QAction* a : Code().PCPopup()->actions())
                        if (a->objectName() == "Close1") close = a;
                    EXPECT_NE(close, nullptr);
                    if (close) close->trigger();
                }
                break;
            case Way::FileClose: Named<QAction>(*form, "Close1")->trigger(); break;
            case Way::CloseAll: Named<QAction>(*form, "CloseAll1")->trigger(); break;
            case Way::OpenProject:
                dialogs.openChoices = {{mixer + "/Mixer.qpj"}};
                Named<QAction>(*form, "OpenProject1")->trigger();
                break;
            case Way::NewProject: NewProject("Next", list); break;
            case Way::Exit: Named<QAction>(*form, "Exit1")->trigger(); break;
            case Way::CloseButton: form->close(); break;
        }
        QApplication::processEvents();
        dialogs.onExec = nullptr;
        boxes.onShow = nullptr;
        return asked;
    }

    // File > New: a project of that name from the template `kind`; the other
    // dialogs (the list of files to save) go to `others`.
    void NewProject(const std::string& name, std::function<int(QDialog&)> others = nullptr,
                    const QString& kind = "QV Program") {
        dialogs.onExec = [name, others, kind](QDialog& d) {
            auto* wizard = dynamic_cast<TNewForm*>(&d);
            if (!wizard) return others ? others(d) : int(kAnswerCancel);
            wizard->show();
            for (int t = 0; t < wizard->Tabs->count(); ++t)
                if (wizard->Tabs->tabText(t) == "Project") wizard->Tabs->setCurrentIndex(t);
            const auto found = wizard->ListView1->findItems(kind, Qt::MatchExactly);
            EXPECT_EQ(found.size(), 1);
            if (found.empty()) return int(kAnswerCancel);
            wizard->ListView1->setCurrentItem(found.front());
            QTest::mouseClick(wizard->Button1, Qt::LeftButton);
            wizard->ProjNameEdit->selectAll();
            QTest::keyClicks(wizard->ProjNameEdit, QString::fromStdString(name));
            QTest::mouseClick(wizard->Button1, Qt::LeftButton);
            wizard->hide();
            return wizard->result();
        };
        Named<QAction>(*form, "New1")->trigger();
        QApplication::processEvents();
        dialogs.onExec = nullptr;
    }
    // The files the list of files to save shows next, answered `answer`.
    std::vector<std::string>* ListNext(int answer) {
        listed_.clear();
        dialogs.onExec = [this, answer](QDialog& d) {
            auto* save = dynamic_cast<TSaveWindow*>(&d);
            if (!save) return int(kAnswerCancel);
            for (int r = 0; r < save->SaveGrid->rowCount(); ++r)
                listed_.push_back(save->SaveGrid->item(r, 0)->text().toStdString());
            return answer;
        };
        return &listed_;
    }
    // A rung added at the end of the diagram in front (the keypad's "+").
    void AddRung() { testing_support::AddRungWithKeypadPlus(Ladder().GetActiveEditor()); }

    std::vector<std::string> listed_;
    std::optional<std::string> savedHome_;
    std::string bottler = config.root + "Bottler", mixer = config.root + "Mixer";
};

}  // namespace closing_test
}  // namespace qelmo

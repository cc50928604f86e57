#!/usr/bin/env python3
"""No caption text and no object name decides anything in the IDE.

Checked over the C++ sources of qelmo/ outside the tests:
1. a widget or item is not found by its object name (`findChild` or
   `findChildren` given a name): the window that makes it hands it over;
2. an object name is not compared with anything;
3. the text a window or a tab shows (`tabText`, `windowTitle`, a tab set's
   text read through a `...TabText()` getter) is not compared with a text
   or searched (`contains`, `startsWith`, `endsWith`, `indexOf`, `compare`,
   `find`, `Contains`, `EqualNoCase`), nor is a variable that holds it: which
   window, tab or command is meant comes from what the program knows, never
   from what it shows. Comparing the text with the one about to be shown,
   to leave it alone when it is the same, is no decision and passes;
4. a menu, menu item or tool button is not looked up by a name: `Action`,
   `Menu` and `ToolButton` (also through `.` or `->`) take the command
   table's typed handles, never a string literal, a string (a variable
   declared `std::string`, `std::string_view`, `QString` or `const char*` in
   that source), a string built with `+`, `std::to_string` or `QString(...)`
   or a table's name column (`c.name`, `kind.button`); nor is such a name
   handed to the ladder palette's click (`PaletteButtonClick`,
   `ClickPaletteButton`), which takes the palette's tool.

Usage: name_decisions.py <source-root>; prints each fault and exits 1 on any.
       name_decisions.py --self-test: runs the rules on planted faults and
       on lines that must pass, and exits 1 when a rule misses or misfires.
"""
import os
import re
import sys

# Comments, then strings kept as they are (the rules read literals).
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
STRING = r'"(?:\\.|[^"\\\n])*"'

# A name given to the lookup: anything but nothing, or an empty QString()
# that only picks by type.
NAMED_LOOKUP = re.compile(r'\bfindChild(?:ren)?\s*<[^<>]*>\s*\(\s*(?!\)|QString\s*\(\s*\)\s*[,)])')
NAME_COMPARED = re.compile(
    r'objectName\s*\(\s*\)\s*(?:[=!]=|\.\s*(?:startsWith|endsWith|contains|compare|indexOf)\s*\()'
    r'|(?:[=!]=)\s*[\w.>\-]*objectName\s*\(\s*\)')
CAPTION = r'(?:\btabText\s*\([^()]*\)|\bwindowTitle\s*\(\s*\)|\b\w*TabText\s*\(\s*\))'
SEARCH = r'\.\s*(?:contains|startsWith|endsWith|indexOf|compare|find|rfind)\s*\('
LITERAL_COMPARE = r'\s*[=!]=\s*(?:' + STRING + r"|'(?:\\.|[^'\\])')"
CAPTION_DECIDES = re.compile(CAPTION + r'\s*(?:' + SEARCH + '|' + LITERAL_COMPARE + ')')
CAPTION_WRAPPED = re.compile(r'\b(?:Contains|EqualNoCase|equalNoCase)\s*\([^;]*' + CAPTION)
CAPTION_HELD = re.compile(r'\b(\w+)\s*=\s*[^;=]*' + CAPTION)
# A lookup of an item, menu or button, or the palette's click, with its argument.
ITEM_LOOKUP = re.compile(r'(?<![\w])(?:Action|Menu|ToolButton|PaletteButtonClick|ClickPaletteButton)\s*'
                         r'\(((?:[^()]|\([^()]*\))*)\)')
STRING_DECLARED = re.compile(r'(?:\bstd::string(?:_view)?|\bQString|\bchar\s*\*)\s*(?:const\s*)?[&*]?\s*(\w+)')
STRING_ARGUMENT = re.compile(r'"|\bstd::string|\bQString\b|\bchar\s*\*|\bto_string\b|\bc_str\b|\bfromStdString\b'
                             r'|(?:\.|->)\s*(?:name|button|Name|objectName)\b')


def strip_comments(text):
    """The code with comments blanked (line numbers kept) and each string
    literal one letter long: the rules see that a literal is there, never
    code written inside one."""
    out, pos = [], 0
    for m in re.finditer(STRING + r"|'(?:\\.|[^'\\\n])*'|" + COMMENT.pattern, text, re.S):
        out.append(text[pos:m.start()])
        piece = m.group(0)
        if piece.startswith('"'):
            piece = '"s"'
        elif not piece.startswith("'"):
            piece = '\n' * piece.count('\n')
        out.append(piece)
        pos = m.end()
    out.append(text[pos:])
    return ''.join(out)


def faults_in(text):
    """(line, rule) of each fault in one source's text."""
    faults = []
    held = set()
    code = strip_comments(text)
    strings = set(STRING_DECLARED.findall(code))
    for number, line in enumerate(code.split('\n'), 1):
        for m in ITEM_LOOKUP.finditer(line):
            argument = m.group(1)
            words = set(re.findall(r'(?<![.\w>:])\w+\b(?!\s*::)', argument))
            if STRING_ARGUMENT.search(argument) or words & strings:
                faults.append((number, 'a menu, item or button looked up by a name'))
        if NAMED_LOOKUP.search(line):
            faults.append((number, 'a widget found by its object name'))
        if NAME_COMPARED.search(line):
            faults.append((number, 'an object name compared'))
        if CAPTION_DECIDES.search(line) or CAPTION_WRAPPED.search(line):
            faults.append((number, 'the text a window or tab shows decides'))
        for name in held:
            if re.search(r'\b' + name + r'\s*(?:' + SEARCH + '|' + LITERAL_COMPARE + ')', line) or \
                    re.search(r'\b(?:Contains|EqualNoCase|equalNoCase)\s*\(\s*' + name + r'\b', line):
                faults.append((number, f'the text a window or tab shows decides (held in {name})'))
        m = CAPTION_HELD.search(line)
        if m:
            held.add(m.group(1))
    return faults


def sources(root):
    for d, _, files in os.walk(os.path.join(root, 'qelmo')):
        rel = os.path.relpath(d, root).replace(os.sep, '/')
        if '/tests' in rel or rel.startswith('qelmo/testing'):
            continue
        for f in sorted(files):
            if f.endswith(('.cpp', '.h')):
                yield os.path.join(d, f)


PLANTED = [
    'QComboBox* items = page->findChild<QComboBox*>("ComboBoxItems");',
    'if (auto* w = TabSheet1->findChild<QWidget*>(name)) w->setEnabled(true);',
    'QAction* a = popup_->findChild<QAction*>(QString("N1%1").arg(n));',
    'if (button->objectName() == "CloseButton") CloseActiveTab();',
    'if ("SaveWindow" != d.objectName()) return;',
    'if (d.objectName().startsWith("Save")) return;',
    'if (tabs->tabText(i).contains("Ladder")) return Window::Ladder;',
    'if (TabSet1->tabText(1) == " Ladder") Select(1);',
    'if (windowTitle().startsWith(title + " - ")) return;',
    'if (Contains(host_.SelectedTabText(), "Code")) Save();',
    'if (EqualNoCase(tab->tabText(i), "Code")) Save();',
    'const std::string tab = host_.SelectedTabText();\nif (Contains(tab, "Code")) Save();',
    'QString t = f_.TabSet1->tabText(i);\nif (t.contains("Screen")) return 2;',
    'const QString page = pages_->tabText(i);\nif (page == "Main.qv") return;',
    'Action("Left1")->setChecked(true);',
    'f_.ToolButton("CompileButton")->hide();',
    'if (QAction* a = host_.Action("Help2")) a->setShortcut(key);',
    'QMenu* menu = host_.Menu("Links1");',
    'for (const char* n : {"TabBar1", "TabBar2"}) Action(n)->setChecked(show);',
    'void Hide(const std::string& name) {\n    f_.ToolButton(name)->hide();\n}',
    'QAction* a = Action(stem + std::to_string(n + 1));',
    'if (QToolButton* b = f_.ToolButton(kind.button)) b->click();',
    'for (const MenuCommand& c : MenuCommands()) Action(c.name)->setVisible(true);',
    'virtual QAction* Action(const std::string& name) { return nullptr; }',
    'ToolButton(ladder ? "SpeedButton4" : "SBPointer")->setChecked(true);',
    'connect(b, &QToolButton::clicked, this, [this, button] { ladder_->PaletteButtonClick(button); });\n'
    'const std::string button = name;',
    'void ClickPaletteButton(const QString& button) override;',
    'host_.ClickPaletteButton("SBcoil");',
]
PASSING = [
    'if (auto* box = dialog.findChild<QDialogButtonBox*>()) box->hide();',
    'for (QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) b->hide();',
    'if (windowTitle() != title) setWindowTitle(title);',
    'if (pages_->tabText(i) != marked) pages_->setTabText(i, marked);',
    'const QString now = TabSet1->tabText(TabOfWindow(w));\nif (text != now) TabSet1->setTabText(0, text);',
    'button->setObjectName("CloseButton");',
    '// if (tab.contains("Code")) an old way, in a comment',
    'const std::string text = "tabText(0).contains(\\"x\\")";',
    'if (grid->item(r, 0)->text() == "SOURCE") continue;',
    "if (c == '\"') return; // a quote in a character, then tabText(0).contains(x) in a comment",
    'Action(MenuItem::DockLeft)->setChecked(true);',
    'f_.ToolButton(ButtonId::Compile)->hide();',
    'for (MenuItem n : {MenuItem::TabBar, MenuItem::PopupTabBar}) Action(n)->setChecked(show);',
    'ToolButton(ladder ? ButtonId::LadderPointer : ButtonId::ScreenPointer)->setChecked(true);',
    'if (QAction* a = Action(c.item)) a->setText(a->text() + c.suffix);',
    'QAction* Action(MenuItem item) const;\nconst std::string name = "x";',
    'QMenu* menu = host_.LinksMenu();\nQAction* item = menu->addAction(platform::toQString(link.Caption));',
    'QAction* a = parentMenu->addAction(c.caption);\nm->menuAction()->setObjectName(QString(c.name) + "Item");',
    'auto* b = new QToolButton(parent);\nQMenu* m = new QMenu(this);',
    'connect(b, &QToolButton::clicked, this, [this, tool] { ladder_->PaletteButtonClick(tool); });',
    'window_.Host().ClickPaletteButton(k.tool);',
]


def self_test():
    wrong = 0
    for snippet in PLANTED:
        if not faults_in(snippet):
            print(f'missed: {snippet!r}')
            wrong += 1
    for snippet in PASSING:
        found = faults_in(snippet)
        if found:
            print(f'misfired ({found[0][1]}): {snippet!r}')
            wrong += 1
    print(f'name decisions self-test: {wrong} wrong')
    return 1 if wrong else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == '--self-test':
        return self_test()
    root = sys.argv[1]
    faults = 0
    for path in sources(root):
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, rule in faults_in(f.read()):
                print(f'{os.path.relpath(path, root)}:{number}: {rule}')
                faults += 1
    print(f'name decisions: {faults} fault(s)')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())

/*
 * Runs a modeless search dialog whose controls are a front for `SearchSteps`. A click, Enter in a
 * field or Find Again gathers the controls into `SearchInputs`, wraps an editor in an
 * `EditorSearchTarget` and hands both to `Steps`, which answers through the `SearchView`
 * overrides: message, Yes/No question, status text and matched line. In ladder mode the Search
 * button asks the host instead and shows the line it returns. `Steps` and `SearchTargetEditor`
 * carry the state from one click to the next. Close, No, Escape and closing the window all end in
 * `ResetForm`, which hides the form and keeps its widgets for the next `Open`.
 */
#include "qelmo/editor/forms/searchreplaceform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include "platform/qt/qtext.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/editor/forms/editorsearch.h"
#include "qelmo/editor/forms/fifsynedit.h"

namespace qelmo {
namespace {

// The three layouts: the window's height and where the groups and the buttons lie.
struct LayoutRow {
    const char* caption;
    int height;
    bool textGroups;   // the direction and options groups
    bool replaceRow;   // the replace label, field and buttons
    int groupsTop;
    int messagesTop;
    int buttonsTop;
    const char* searchCaption;
};
// `ApplyLayout` indexes this table with `int(layout)`, so the rows must stay in the order of the
// `Layout` enum: Find, Replace, Ladder. The second row makes room for the replace field by moving
// everything below it down 28 pixels: groups 40 to 68, messages 124 to 152, buttons 180 to 208.
constexpr LayoutRow kLayouts[] = {
    {"Search", 245, true, false, 40, 124, 180, "&Search Next"},
    {"Search & Replace", 278, true, true, 68, 152, 208, "&Search Next"},
    {"Search", 160, false, false, 40, 40, 96, "&Search"},
};
constexpr int kDialogWidth = 354;
constexpr int kMessageGroupWidth = 338;
// The frame's caption bar, which the heights above include.
constexpr int kCaptionHeight = 26;

// The texts searched for and put in are kept as Windows-1252 bytes: an edit
// that would put a character the code page lacks into a field (typed or
// pasted) is refused, and the field keeps what it had.
class CodePageValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Runs on the whole text after each edit. Returning Invalid makes the line edit drop the
    // change and emit `inputRejected`; the characters at fault are left in `refused`, which is
    // mutable because `validate` is const.
    State validate(QString& input, int&) const override {
        refused = platform::unkeptCharacters(input);
        return refused.isEmpty() ? Acceptable : Invalid;
    }
    // The characters of the last edit refused.
    mutable QString refused;
};

}  // namespace

TSearchAndReplaceForm::TSearchAndReplaceForm(SearchFormHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), host_(host) {
    setObjectName("SearchAndReplaceForm");
    setWindowTitle("Search & Replace");
    setModal(false);
    // The y of 0 is provisional: `ApplyLayout` moves the buttons to their row at the end of the
    // constructor. Auto-default is off so that Enter does not press a button; `eventFilter` gives
    // Enter its meaning in each field.
    auto button = [this](const char* name, const char* caption, int x) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setGeometry(x, 0, 80, 25);
        return b;
    };
    searchNextButton = button("searchNextButton", "&Search Next", 8);
    replaceButton = button("replaceButton", "&Replace", 94);
    replaceAllButton = button("replaceAllButton", "Replace &All", 180);
    closeButton = button("closeButton", "&Close", 266);
    Label1 = new QLabel("Find Text", this);
    Label1->setGeometry(8, 10, 80, 18);
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName("searchEdit");
    searchEdit->setGeometry(90, 8, 256, 22);
    replaceLabel = new QLabel("Replace With", this);
    replaceLabel->setObjectName("replaceLabel");
    replaceLabel->setGeometry(8, 38, 80, 18);
    replaceEdit = new QLineEdit(this);
    replaceEdit->setObjectName("replaceEdit");
    replaceEdit->setGeometry(90, 36, 256, 22);

    directionGroup = new QGroupBox("Direction", this);
    directionGroup->setObjectName("directionGroup");
    dirDownRadioButton = new QRadioButton("Down", directionGroup);
    dirDownRadioButton->setObjectName("dirDownRadioButton");
    dirDownRadioButton->setChecked(true);
    dirUpRadioButton = new QRadioButton("Up", directionGroup);
    dirUpRadioButton->setObjectName("dirUpRadioButton");
    dirGlobalRadioButton = new QRadioButton("Global", directionGroup);
    dirGlobalRadioButton->setObjectName("dirGlobalRadioButton");
    dirSelectedRadioButton = new QRadioButton("Selected", directionGroup);
    dirSelectedRadioButton->setObjectName("dirSelectedRadioButton");
    dirDownRadioButton->setGeometry(10, 22, 70, 20);
    dirUpRadioButton->setGeometry(10, 46, 70, 20);
    dirGlobalRadioButton->setGeometry(84, 22, 72, 20);
    dirSelectedRadioButton->setGeometry(84, 46, 72, 20);

    optionsGroup = new QGroupBox("Options", this);
    optionsGroup->setObjectName("optionsGroup");
    caseSensCheckBox = new QCheckBox("Match Case", optionsGroup);
    caseSensCheckBox->setObjectName("caseSensCheckBox");
    caseSensCheckBox->setGeometry(10, 22, 150, 20);
    wholeWordCheckBox = new QCheckBox("Match Whole Word", optionsGroup);
    wholeWordCheckBox->setObjectName("wholeWordCheckBox");
    wholeWordCheckBox->setGeometry(10, 46, 150, 20);

    msgGroup = new QGroupBox("Messages", this);
    msgGroup->setObjectName("msgGroup");
    msgLabel = new QLabel(msgGroup);
    msgLabel->setObjectName("msgLabel");
    // A label paints its background role only when it fills its own background; without this the
    // highlight behind notes would not show.
    msgLabel->setAutoFillBackground(true);
    msgLabel->setGeometry(8, 20, searchtext::MessageWidth, 20);
    yesButton = new QPushButton("&Yes", msgGroup);
    yesButton->setObjectName("yesButton");
    yesButton->setGeometry(164, 17, 70, 25);
    yesButton->setAutoDefault(false);
    noButton = new QPushButton("&No", msgGroup);
    noButton->setObjectName("noButton");
    noButton->setGeometry(240, 17, 70, 25);
    noButton->setAutoDefault(false);
    yesButton->hide();
    noButton->hide();

    connect(searchNextButton, &QPushButton::clicked, this, [this] { searchNextButtonClick(); });
    connect(replaceButton, &QPushButton::clicked, this, [this] { replaceButtonClick(); });
    connect(replaceAllButton, &QPushButton::clicked, this, [this] { replaceAllButtonClick(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { ResetForm(); });
    connect(noButton, &QPushButton::clicked, this, [this] { ResetForm(); });
    connect(yesButton, &QPushButton::clicked, this, [this] { yesButtonClick(); });
    searchEdit->installEventFilter(this);
    replaceEdit->installEventFilter(this);
    for (QLineEdit* field : {searchEdit, replaceEdit}) {
        // The field is the validator's parent, so the validator lives as long as the field and the
        // lambda below can hold a plain pointer to it.
        auto* validator = new CodePageValidator(field);
        field->setValidator(validator);
        // `inputRejected` can also come from limits other than the validator; `refused` is then
        // empty and the message line stays as it is.
        connect(field, &QLineEdit::inputRejected, this, [this, validator] {
            if (validator->refused.isEmpty()) return;
            ShowMessageText(RefusedCharactersNote(validator->refused, false), MessageLook::Note,
                            searchtext::MessageWidth);
        });
    }
    ApplyLayout(Layout::Find);
}

// Puts every position that depends on the layout back to its table value, so it can be called
// again on a form that is already open. Resetting the message group's width and the dialog's size
// also undoes any widening by `FitMessage`.
void TSearchAndReplaceForm::ApplyLayout(Layout layout) {
    const LayoutRow& r = kLayouts[int(layout)];
    setWindowTitle(r.caption);
    setFixedSize(kDialogWidth, r.height - kCaptionHeight);
    directionGroup->setVisible(r.textGroups);
    optionsGroup->setVisible(r.textGroups);
    directionGroup->setGeometry(184, r.groupsTop, 160, 76);
    optionsGroup->setGeometry(8, r.groupsTop, 168, 76);
    for (QWidget* w : std::initializer_list<QWidget*>{replaceLabel, replaceEdit, replaceButton, replaceAllButton})
        w->setVisible(r.replaceRow);
    msgGroup->setGeometry(8, r.messagesTop, kMessageGroupWidth, 50);
    // Only y changes here; each x was fixed when the button was made. Close is the exception and
    // gets its x below.
    for (QPushButton* b : {searchNextButton, replaceButton, replaceAllButton, closeButton})
        b->move(b->x(), r.buttonsTop);
    searchNextButton->setText(r.searchCaption);
    // Without the replace buttons, Close stands beside Search.
    closeButton->move(r.replaceRow ? 266 : 94, r.buttonsTop);
}

// The layout is applied before the form is shown. Outside ladder mode there must be an active
// editor: without one the method returns without showing anything. On a form that is already
// visible `show` raises no show event, so the replace text and the message survive a second call.
void TSearchAndReplaceForm::Open(bool replace) {
    if (host_.LadderTabActive()) {
        LadderSearchMode = true;
        ApplyLayout(Layout::Ladder);
    } else {
        ApplyLayout(replace ? Layout::Replace : Layout::Find);
        SearchTargetEditor = host_.ActiveCodeEditor();
        if (!SearchTargetEditor) return;
        // A non-empty selection becomes the text to search for; with no selection the field keeps
        // what it had.
        if (SearchTargetEditor->SelEnd() > SearchTargetEditor->SelStart())
            searchEdit->setText(platform::toQString(SearchTargetEditor->SelText()));
    }
    show();
    raise();
    activateWindow();
    SearchFormShown = isVisible();
    if (!SearchFormShown) SearchTargetEditor = nullptr;
}

// Runs after `Open` has filled the search field, so selecting all here lets the user type over the
// proposed text at once. The replace text and the last message do not carry over from one showing
// to the next.
void TSearchAndReplaceForm::showEvent(QShowEvent* e) {
    searchEdit->setFocus();
    searchEdit->selectAll();
    SetMessage("", MessageLook::Plain, searchtext::MessageWidth);
    replaceEdit->clear();
    Steps.Shown();
    QDialog::showEvent(e);
}

// Read afresh for every step, so a change to a control between two clicks takes effect on the next
// one. Down is the fallback when none of the other three direction buttons is checked.
SearchInputs TSearchAndReplaceForm::Inputs() const {
    SearchInputs in;
    in.SearchText = platform::fromQString(searchEdit->text());
    in.ReplaceText = platform::fromQString(replaceEdit->text());
    in.MatchCase = caseSensCheckBox->isChecked();
    in.WholeWord = wholeWordCheckBox->isChecked();
    in.Direction = dirUpRadioButton->isChecked()       ? SearchDirection::Up
                   : dirGlobalRadioButton->isChecked() ? SearchDirection::Global
                   : dirSelectedRadioButton->isChecked() ? SearchDirection::Selected
                                                         : SearchDirection::Down;
    in.WrapSearches = host_.Options().WrapSearches;
    return in;
}

// Null is accepted. `SearchTargetEditor` is a `QPointer`, so it also turns null by itself when the
// editor is destroyed, and the methods using it test it each time.
void TSearchAndReplaceForm::RememberActiveEditor(TFifSynEdit* editor) { SearchTargetEditor = editor; }

// A missing editor is still passed on, as a null target, so that `Steps` decides what to report.
// The target is a local wrapper around the editor and is valid only during the call.
int TSearchAndReplaceForm::SearchReplaceInEditor(bool replace) {
    if (!SearchTargetEditor) return Steps.Step(nullptr, replace, Inputs(), *this);
    EditorSearchTarget target(*SearchTargetEditor);
    return Steps.Step(&target, replace, Inputs(), *this);
}

// A ladder search does nothing when no ladder page is open. After a search the form is activated
// again so that the next key press reaches it.
void TSearchAndReplaceForm::searchNextButtonClick() {
    if (LadderSearchMode) {
        if (!host_.LadderPageOpen()) return;
        ShowLadderMessage(host_.LadderSearchNext(platform::fromQString(searchEdit->text())));
        activateWindow();
        return;
    }
    SearchReplaceInEditor(false);
}

// Takes the editor active now, not the remembered one, and stores it, so that a later Yes and the
// line reported by `MatchOnLine` refer to the editor the replacement worked in.
void TSearchAndReplaceForm::replaceButtonClick() {
    TFifSynEdit* e = host_.ActiveCodeEditor();
    if (!e) return;
    SearchTargetEditor = e;
    EditorSearchTarget target(*e);
    Steps.Replace(target, Inputs(), *this);
}

int TSearchAndReplaceForm::replaceAllButtonClick() {
    TFifSynEdit* e = host_.ActiveCodeEditor();
    if (!e) return 0;
    EditorSearchTarget target(*e);
    return Steps.ReplaceAll(target, Inputs(), *this);
}

// `SetQuestion` moved the focus to the Yes button; once the answer is handled, the focus returns
// to the field that belongs to the running mode, so Enter there continues the work.
void TSearchAndReplaceForm::yesButtonClick() {
    if (SearchTargetEditor) {
        EditorSearchTarget target(*SearchTargetEditor);
        Steps.Yes(&target, Inputs(), *this);
    } else {
        Steps.Yes(nullptr, Inputs(), *this);
    }
    (Steps.replaceMode ? replaceEdit : searchEdit)->setFocus();
}

// Repeats the last search without opening the form when it can. With no earlier text, no active
// editor or a question still waiting, it goes through `Find1Click`, which opens the form.
void TSearchAndReplaceForm::FindAgain1Click() {
    Steps.findAgain = true;
    // Copied first, because the calls below may change both the field and the state in `Steps`.
    const QString last = platform::toQString(Steps.lastSearchText);
    if (Steps.lastSearchText.empty()) {
        Find1Click();
        return;
    }
    SearchTargetEditor = host_.ActiveCodeEditor();
    if (!SearchTargetEditor || Steps.questionPending) {
        Find1Click();
    } else {
        searchEdit->setText(last);
        SearchReplaceInEditor(false);
    }
    // The repeated step may have raised a question while the form was hidden, and it can only be
    // answered with the form visible. The text is set again because `Open` may have replaced it
    // with the editor's selection.
    if (Steps.questionPending) {
        show();
        searchEdit->setText(last);
    }
}

// Leaves the form ready for the next `Open`: fields empty, buttons enabled again, status cleared
// and ladder mode off. The ladder marks are cleared whenever a ladder page is open, whichever mode
// was used.
void TSearchAndReplaceForm::ResetForm() {
    hide();
    searchEdit->clear();
    replaceEdit->clear();
    SearchFormShown = false;
    SetQuestion(false);
    Steps.Reset();
    host_.SetSearchStatus("");
    LadderSearchMode = false;
    if (host_.LadderPageOpen()) host_.LadderClearSearchMarks();
}

// The event is ignored so that Qt does not carry out the close itself; `ResetForm` hides the form
// and resets its state.
void TSearchAndReplaceForm::closeEvent(QCloseEvent* e) {
    e->ignore();
    ResetForm();
}

// Installed on the two text fields only. Enter in the search field acts like the Search button; in
// the replace field it makes a replace step on the remembered editor. Both Enter keys are
// consumed, so the dialog's own Enter handling never sees them.
bool TSearchAndReplaceForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier) {
        field->selectAll();
        return true;
    }
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(watched, e);
    if (watched == searchEdit) searchNextButtonClick();
    else if (watched == replaceEdit) SearchReplaceInEditor(true);
    return true;
}

// Relies on `SearchFormShown`, which `Open` sets and `ResetForm` clears.
QLineEdit* TSearchAndReplaceForm::FocusedField() const {
    if (!SearchFormShown) return nullptr;
    if (searchEdit->hasFocus()) return searchEdit;
    if (replaceEdit->hasFocus()) return replaceEdit;
    return nullptr;
}

// Bold also selects the highlighted background. If `visible` is false the label is hidden, and it
// stays so until another ladder message or `ShowMessageText` shows it.
void TSearchAndReplaceForm::ShowLadderMessage(const LadderSearchLine& m) {
    msgLabel->setText(platform::toQString(m.text));
    msgLabel->setVisible(m.visible);
    QFont f = msgLabel->font();
    f.setBold(m.bold);
    msgLabel->setFont(f);
    msgLabel->setBackgroundRole(m.bold ? QPalette::ToolTipBase : QPalette::Window);
}

// ---- what the steps show ----

void TSearchAndReplaceForm::SetStatus(const std::string& text) { host_.SetSearchStatus(text); }

void TSearchAndReplaceForm::SetMessage(const std::string& text, MessageLook look, int width) {
    ShowMessageText(platform::toQString(text), look, width);
}

// Takes a `QString` rather than the code page bytes of `SetMessage`, so that the note on refused
// characters can show those very characters. The font is set before the width is measured, because
// bold text is wider.
void TSearchAndReplaceForm::ShowMessageText(const QString& text, MessageLook look, int width) {
    msgLabel->setText(text);
    QFont f = msgLabel->font();
    f.setBold(look == MessageLook::Note);
    msgLabel->setFont(f);
    msgLabel->setBackgroundRole(look == MessageLook::Note ? QPalette::ToolTipBase : QPalette::Window);
    // The stated widths suit the dialog's classic font; a wider font still shows the whole text.
    width = std::max(width, QFontMetrics(f).horizontalAdvance(msgLabel->text()) + 6);
    msgLabel->resize(width, msgLabel->height());
    msgLabel->show();
    // Yes and No stand right of the question.
    yesButton->move(msgLabel->x() + width + 6, yesButton->y());
    noButton->move(yesButton->x() + yesButton->width() + 6, noButton->y());
    FitMessage();
}

// While a question waits, searching and replacing by button is blocked, but Close stays enabled.
// Yes takes the focus last, after the buttons are disabled, since disabling a focused button moves
// the focus elsewhere.
void TSearchAndReplaceForm::SetQuestion(bool asked) {
    yesButton->setVisible(asked);
    noButton->setVisible(asked);
    for (QPushButton* b : {replaceButton, replaceAllButton, searchNextButton}) b->setEnabled(!asked);
    if (asked) yesButton->setFocus();
    FitMessage();
}

// Uses `isVisibleTo` because `ResetForm` and Find Again can get here while the dialog is hidden,
// when `isVisible` would be false for every child.
void TSearchAndReplaceForm::FitMessage() {
    // A message that names long texts ("Every '...' replaced with '...'.")
    // widens the dialog rather than being cut off; the next layout narrows it.
    const int right = (yesButton->isVisibleTo(this) ? noButton->geometry().right() : msgLabel->geometry().right()) + 8;
    // For a label at x 8 and 400 wide with no question, the right edge is 407, the group becomes
    // 415 and the dialog 8 + 415 + 8 = 431. A short message gives 338 and 354 again, so the dialog
    // also shrinks without a new layout.
    const int group = std::max(kMessageGroupWidth, right);
    if (group == msgGroup->width()) return;
    msgGroup->resize(group, msgGroup->height());
    setFixedSize(std::max(kDialogWidth, msgGroup->x() + group + 8), height());
}

void TSearchAndReplaceForm::MessageBox(const std::string& text, const std::string& caption) {
    host_.Messages().Show(text, caption, DialogIcon::Information);
}

// The target may have gone by the time a match is reported; the line is then dropped.
void TSearchAndReplaceForm::MatchOnLine(int line) {
    if (SearchTargetEditor) host_.SetSearchLine(SearchTargetEditor, line);
}

}  // namespace qelmo

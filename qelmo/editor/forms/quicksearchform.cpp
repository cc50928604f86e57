/*
 * Finds functions by name in the checked hint files and shows the hint of one match in a floating
 * window. Changes to the text, the case box or a check lead to UpdateMatchList, which refills the
 * list and MatchSource, the table from list row to index in HintWords. The preview, the category
 * text and the bounds checks go through that table, so list and table must be filled together. The
 * dialog ends with 1 for Insert and 2 for Close, and ChosenName can still be read once it is
 * hidden.
 */
#include "qelmo/editor/forms/quicksearchform.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/fontcheck.h"
#include "platform/qt/qtext.h"
#include "qelmo/editor/functionsearch.h"

namespace qelmo {
namespace {

// Pixels counted for each list row and each hint line when the preview is placed and sized.
constexpr int kItemHeight = 13;

QString JoinLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines) out << platform::toQString(l);
    return out.join('\n');
}

}  // namespace

TQuickSearchForm::TQuickSearchForm(const CodeHints& hints, std::function<bool(int)> isCategoryOn, QWidget* owner)
    : QDialog(owner), hints_(hints), isCategoryOn_(std::move(isCategoryOn)) {
    setObjectName("QuickSearchForm");
    setWindowTitle("Function Search");
    platform::EnsureFormFontAvailable(*this);
    resize(369, 275);

    MainListBox = new QListWidget(this);
    MainListBox->setObjectName("MainListBox");
    MainListBox->setUniformItemSizes(true);
    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName("SearchEdit");
    CaseCheckBox = new QCheckBox("Ignore Case", this);
    CaseCheckBox->setObjectName("CaseCheckBox");
    Button1 = new QPushButton("Close", this);
    Button1->setObjectName("Button1");
    HintCheckListBox = new QListWidget(this);
    HintCheckListBox->setObjectName("HintCheckListBox");
    HintCheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    StatPanel = new QLabel(this);
    StatPanel->setObjectName("StatPanel");
    StatPanel->setFrameShape(QFrame::StyledPanel);
    StatPanel->setFrameShadow(QFrame::Sunken);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    CheckAll1 = PopupMenu1->addAction("Check All");
    CheckAll1->setObjectName("CheckAll1");
    UncheckAll1 = PopupMenu1->addAction("Uncheck All");
    UncheckAll1->setObjectName("UncheckAll1");
    InsertButton = new QPushButton("Insert", this);
    InsertButton->setObjectName("InsertButton");
    InsertButton->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Function name:", this), 0, 0);
    grid->addWidget(new QLabel("Hint files:", this), 0, 1);
    grid->addWidget(SearchEdit, 1, 0);
    grid->addWidget(CaseCheckBox, 1, 1);
    grid->addWidget(MainListBox, 2, 0);
    grid->addWidget(HintCheckListBox, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(InsertButton);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatPanel);

    // The ToolTip flag makes this label a window of its own, so it may reach beyond the form and
    // is placed in screen coordinates. Such a window does not inherit the form's font, which is
    // why the font is passed on.
    HintPreviewWindow = new QLabel(this, Qt::ToolTip);
    HintPreviewWindow->setObjectName("HintPreviewWindow");
    HintPreviewWindow->setFont(font());
    HintPreviewWindow->setFrameShape(QFrame::Box);
    HintPreviewWindow->setAutoFillBackground(true);
    HintPreviewWindow->setBackgroundRole(QPalette::ToolTipBase);
    HintPreviewWindow->setForegroundRole(QPalette::ToolTipText);
    HintPreviewWindow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HintPreviewWindow->hide();

    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChange(); });
    connect(CaseCheckBox, &QCheckBox::clicked, this, [this] { SearchEditChange(); });
    // This signal also fires when code sets a check, not only on a click, so the methods that
    // change many items block it.
    connect(HintCheckListBox, &QListWidget::itemChanged, this, [this] { SearchEditChange(); });
    connect(HintCheckListBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(HintCheckListBox->viewport()->mapToGlobal(p)); });
    connect(CheckAll1, &QAction::triggered, this, [this] { CheckEveryFound(); });
    connect(UncheckAll1, &QAction::triggered, this, [this] { UncheckEveryFound(); });
    connect(MainListBox, &QListWidget::itemClicked, this, [this] { MainListBoxClick(); });
    connect(MainListBox, &QListWidget::itemDoubleClicked, this, [this] { InsertButtonClick(); });
    connect(InsertButton, &QPushButton::clicked, this, [this] { InsertButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { done(2); });
}

// The category number is also the row in the check list, because showEvent adds the files in the
// order of HintFileNames; sorting that list would break this. Numbers out of range count as
// unchecked.
bool TQuickSearchForm::CategoryChecked(int category) const {
    const QListWidgetItem* item = category >= 0 ? HintCheckListBox->item(category) : nullptr;
    return item && item->checkState() == Qt::Checked;
}

void TQuickSearchForm::SetAllChecks(bool on) {
    {
        // Without the block each item would rebuild the match list; now it is rebuilt once, after
        // the loop.
        const QSignalBlocker block(HintCheckListBox);
        for (int i = 0; i < HintCheckListBox->count(); ++i)
            HintCheckListBox->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    UpdateMatchList(SearchEdit->text());
}

// Reads the checks afresh from isCategoryOn_, so those changed by the user last until the next
// show. The search text is kept and matched again by SearchEditChange.
void TQuickSearchForm::showEvent(QShowEvent* e) {
    {
        const QSignalBlocker block(HintCheckListBox);
        HintCheckListBox->clear();
        for (size_t c = 0; c < hints_.HintFileNames.size(); ++c) {
            auto* item = new QListWidgetItem(platform::toQString(hints_.HintFileNames[c]), HintCheckListBox);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(isCategoryOn_(int(c)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    UpdateMatchList(QString());
    SearchEdit->setFocus();
    PreviewIndex = -1;
    SearchEditChange();
    QDialog::showEvent(e);
}

void TQuickSearchForm::hideEvent(QHideEvent* e) {
    // The previewed row stays: it is the chosen one after Insert.
    HintPreviewWindow->hide();
    PreviewShown = false;
    QDialog::hideEvent(e);
}

void TQuickSearchForm::SearchEditChange() { UpdateMatchList(SearchEdit->text()); }

// Forgets the previewed row as well, so ChosenName falls back to the list's current row.
void TQuickSearchForm::HidePreview() {
    if (PreviewShown) HintPreviewWindow->hide();
    PreviewShown = false;
    PreviewIndex = -1;
}

// Rows without a match hold -1 in MatchSource. The old preview is dropped before a new one may be
// shown for row 0, and BuildHintPreview refuses when that row has no match.
void TQuickSearchForm::UpdateMatchList(const QString& text) {
    if (MatchSource.empty()) MatchSource.assign(hints_.HintWords.size(), -1);
    const std::string t = platform::fromQString(text);
    const bool ignoreCase = CaseCheckBox->isChecked();
    const std::vector<int> rows =
        FunctionMatches(hints_, t, ignoreCase, [this](int c) { return CategoryChecked(c); });
    MainListBox->clear();
    std::fill(MatchSource.begin(), MatchSource.end(), -1);
    std::vector<std::string> words;
    for (size_t r = 0; r < rows.size() && r < MatchSource.size(); ++r) {
        words.push_back(hints_.HintWords[size_t(rows[r])].Word);
        MainListBox->addItem(platform::toQString(words.back()));
        MatchSource[r] = rows[r];
    }
    StatPanel->clear();
    HidePreview();
    if (!AutoPreview(words, t, ignoreCase)) return;
    if (!BuildHintPreview(0, PreviewLines)) return;
    const int n = int(words.size()), l = int(PreviewLines.size());
    const int w = PreviewWidth();
    // Top and bottom both move down one row per match, so the height stays l * 13 + 3. Three hint
    // lines give 42 pixels with one match (17 to 59) and with two (30 to 72).
    const int bottom = n >= 2 ? l * kItemHeight + (n - 1) * kItemHeight + 20 : l * kItemHeight + 20;
    ShowPreview(0, 8, n * kItemHeight + 4, w + 20, bottom);
}

// The widest line in the preview window's own font, or 0 without lines.
int TQuickSearchForm::PreviewWidth() const {
    int w = 0;
    for (const std::string& line : PreviewLines)
        w = std::max(w, HintPreviewWindow->fontMetrics().horizontalAdvance(platform::toQString(line)));
    return w;
}

// Takes edges relative to the list's viewport and maps them to the screen. PreviewLines must be
// filled beforehand, and the row is remembered for ChosenName.
void TQuickSearchForm::ShowPreview(int row, int left, int top, int right, int bottom) {
    const QPoint origin = MainListBox->viewport()->mapToGlobal(QPoint(0, 0));
    HintPreviewWindow->setText(JoinLines(PreviewLines));
    // The text sets the least size the window needs to show every line.
    const QSize least = HintPreviewWindow->sizeHint();
    HintPreviewWindow->setGeometry(origin.x() + left, origin.y() + top, std::max(right - left, least.width()),
                                   std::max(bottom - top, least.height()));
    HintPreviewWindow->show();
    PreviewShown = true;
    PreviewIndex = row;
    ShowCategory(row);
}

// Leaves the panel as it is when the row or category is out of range, so callers clear it first.
void TQuickSearchForm::ShowCategory(int row) {
    const int source = row >= 0 && row < int(MatchSource.size()) ? MatchSource[size_t(row)] : -1;
    if (source < 0) return;
    const int category = hints_.HintWords[size_t(source)].Def.CategoryIndex;
    if (category >= 0 && category < int(hints_.HintFileNames.size()))
        StatPanel->setText(" Category: " + platform::toQString(hints_.HintFileNames[size_t(category)]));
}

// On failure the lines keep their old content, so the result has to be checked before they are
// used.
bool TQuickSearchForm::BuildHintPreview(int row, std::vector<std::string>& lines) const {
    if (row < 0 || row >= int(MatchSource.size()) || MatchSource[size_t(row)] < 0) return false;
    lines = HintTextLines(hints_, hints_.HintWords[size_t(MatchSource[size_t(row)])].Def.TextIndex);
    return true;
}

void TQuickSearchForm::MainListBoxClick() {
    StatPanel->clear();
    HidePreview();
    const int s = MainListBox->currentRow();
    if (s < 0 || MainListBox->count() == 0 || !BuildHintPreview(s, PreviewLines)) return;
    // Distance of the clicked row from the first visible one, which allows for scrolling. With row
    // 5 at the top and row 7 clicked, d is 26 and the preview starts at 13 + 26 + 4 = 43, just
    // below the row.
    const int d = (s - MainListBox->indexAt(QPoint(1, 1)).row()) * kItemHeight;
    ShowPreview(s, 8, kItemHeight + d + 4, PreviewWidth() + 18, int(PreviewLines.size()) * kItemHeight + d + 20);
}

// A previewed row is enough without a selection, so Enter in the search box, which presses this
// default button, accepts a match shown automatically. With neither, the dialog stays open.
void TQuickSearchForm::InsertButtonClick() {
    if (MainListBox->currentRow() < 0 && !(PreviewIndex >= 0 && PreviewIndex < MainListBox->count())) return;
    done(1);
}

// The previewed row wins over the current one, since an automatic preview selects nothing in the
// list. The result is empty when there is no row to take.
std::string TQuickSearchForm::ChosenName() const {
    int row = PreviewIndex >= 0 && PreviewIndex < MainListBox->count() ? PreviewIndex : MainListBox->currentRow();
    if (row < 0 || row >= MainListBox->count()) return {};
    return platform::fromQString(MainListBox->item(row)->text());
}

}  // namespace qelmo

/*
 * Builds the monitor page and keeps its panels exactly as tall as their rows. One index, from 0 to
 * kGridCount - 1, names a grid, its panel and its place in the splitter. showRows replaces a
 * grid's rows, and showValue then changes single values in them. Whatever alters row counts or
 * visibility ends in fitPanels, which works out the heights afresh. styleValue reads valuesLive_,
 * so new cells take the current look and setValuesLive only has to restyle the cells already
 * there.
 */
#include "qelmo/monitor/forms/monitorpage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/qtext.h"

namespace qelmo {

namespace {

struct GridLook {
    const char* name;
    const char* caption;  // the fixed row; none for the memory grid
};
// Indexed by grid number: the order must match the arrays in the constructor, grid() and panel(),
// or a grid gets another's caption.
constexpr GridLook kGrids[kGridCount] = {
    {"GridSDI", "Digital Input"},   {"GridSDC", "Digital Output"}, {"GridTP", "Temperature"},
    {"GridPR", "Protocol Register"}, {"memoryGrid", nullptr},
};

}  // namespace

MonitorPage::MonitorPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    infoPanel = new QWidget(this);
    auto* info = new QVBoxLayout(infoPanel);
    auto* buttons = new QHBoxLayout;
    startButton = new QPushButton(tr("Start"), infoPanel);
    stopButton = new QPushButton(tr("Stop"), infoPanel);
    clearButton = new QPushButton(tr("Clear values"), infoPanel);
    for (auto* b : {startButton, stopButton, clearButton}) buttons->addWidget(b);
    info->addLayout(buttons);
    progNamePanel = new QWidget(infoPanel);
    auto* nameLayout = new QHBoxLayout(progNamePanel);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    progNameLabel = new QLabel(progNamePanel);
    progNameLabel->setObjectName("progNameLabel");
    // The panel is narrow; a long state ("No reply ...") takes two lines.
    progNameLabel->setWordWrap(true);
    nameLayout->addWidget(progNameLabel);
    info->addWidget(progNamePanel);
    layout->addWidget(infoPanel);

    bottomSplitter = new QSplitter(Qt::Vertical, this);
    // Addresses of the fields, so that the loop can store each new widget in its own member.
    QTableWidget** grids[kGridCount] = {&GridSDI, &GridSDC, &GridTP, &GridPR, &memoryGrid};
    QWidget** panels[kGridCount] = {&sdiPanel, &sdcPanel, &tpPanel, &prPanel, &memoryPanel};
    for (int g = 0; g < kGridCount; ++g) {
        auto* panel = new QWidget(bottomSplitter);
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        // One blank row to start with, as showRows leaves for an empty list.
        auto* table = new QTableWidget(1, 2, panel);
        table->setObjectName(kGrids[g].name);
        table->verticalHeader()->hide();
        // Rows of one text line: a long watch list shows as many rows as the
        // page has room for.
        const int rowHeight = table->fontMetrics().height() + 6;
        // The minimum is set as well, since the style's own minimum may be taller than this row.
        table->verticalHeader()->setMinimumSectionSize(rowHeight);
        table->verticalHeader()->setDefaultSectionSize(rowHeight);
        table->setWordWrap(false);
        // The items take the width the values leave them, so that no
        // horizontal scroll bar covers the last row.
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (kGrids[g].caption) {
            table->setHorizontalHeaderLabels({QString::fromLatin1(kGrids[g].caption), tr("Value")});
        } else {
            table->horizontalHeader()->hide();
        }
        panelLayout->addWidget(table);
        bottomSplitter->addWidget(panel);
        *grids[g] = table;
        *panels[g] = panel;
        // Hidden until setGridShown; fitPanels gives a hidden panel no room.
        panel->hide();
    }
    // Under the buttons; the page's room beyond what the grids need stays
    // below them.
    layout->addWidget(bottomSplitter, 1, Qt::AlignTop);
}

// Null for an index out of range, which showRows and showValue take as nothing to do.
QTableWidget* MonitorPage::grid(int g) const {
    QTableWidget* const grids[kGridCount] = {GridSDI, GridSDC, GridTP, GridPR, memoryGrid};
    return g >= 0 && g < kGridCount ? grids[g] : nullptr;
}

QWidget* MonitorPage::panel(int g) const {
    QWidget* const panels[kGridCount] = {sdiPanel, sdcPanel, tpPanel, prPanel, memoryPanel};
    return g >= 0 && g < kGridCount ? panels[g] : nullptr;
}

void MonitorPage::showRows(int g, const std::vector<MonitorGridRow>& rows) {
    QTableWidget* table = grid(g);
    if (!table) return;
    table->clearContents();
    // With no items one row stays, without cells. That is why showValue may have to create a cell
    // and setValuesLive tests for a missing one.
    table->setRowCount(rows.empty() ? 1 : static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        table->setItem(static_cast<int>(r), 0, new QTableWidgetItem(platform::toQString(rows[r].item)));
        auto* value = new QTableWidgetItem(platform::toQString(rows[r].value));
        styleValue(*value);
        table->setItem(static_cast<int>(r), 1, value);
    }
    // The row count may have changed, and with it the height the panel needs.
    fitPanels();
}

void MonitorPage::showValue(int g, int row, const std::string& value) {
    QTableWidget* table = grid(g);
    if (!table || row < 0 || row >= table->rowCount()) return;
    auto* item = table->item(row, 1);
    if (!item) table->setItem(row, 1, item = new QTableWidgetItem);
    item->setText(platform::toQString(value));
    styleValue(*item);
}

void MonitorPage::setValuesLive(bool live) {
    // Stored before the loop, because styleValue reads it.
    valuesLive_ = live;
    for (int g = 0; g < kGridCount; ++g) {
        QTableWidget* table = grid(g);
        for (int r = 0; r < table->rowCount(); ++r)
            if (QTableWidgetItem* item = table->item(r, 1)) styleValue(*item);
    }
}

// Sets both font and colour for either state, so a stale cell returns fully to the live look. The
// colours come from the palette and so follow the theme.
void MonitorPage::styleValue(QTableWidgetItem& item) const {
    QFont font = item.font();
    font.setItalic(!valuesLive_);
    item.setFont(font);
    item.setForeground(palette().brush(valuesLive_ ? QPalette::Active : QPalette::Disabled, QPalette::Text));
}

void MonitorPage::setGridShown(int g, bool shown) {
    // Visibility is changed first, because fitPanels reads it.
    if (QWidget* p = panel(g)) p->setVisible(shown);
    fitPanels();
}

// Needs a valid index, as the table is not tested for null. With a frame of 1, a header of 24 and
// three rows of 20 the result is 2 + 24 + 60 = 86.
int MonitorPage::heightForRows(int g) const {
    QTableWidget* table = grid(g);
    const QHeaderView* header = table->horizontalHeader();
    int height = 2 * table->frameWidth() + (header->isHidden() ? 0 : header->sizeHint().height());
    for (int r = 0; r < table->rowCount(); ++r) height += table->rowHeight(r);
    return height;
}

void MonitorPage::fitPanels() {
    // Each panel is as tall as its rows need and no taller: a short list
    // leaves no empty grid, a long one shares the page with the others.
    QList<int> sizes;
    int total = 0, shown = 0;
    for (int g = 0; g < kGridCount; ++g) {
        const int need = heightForRows(g);
        panel(g)->setMaximumHeight(need);
        // isHidden tells the panel's own state even while the whole page is off screen, where
        // isVisible would be false for each panel. A hidden panel still gets an entry, 0, because
        // setSizes matches sizes to widgets by position.
        sizes.append(panel(g)->isHidden() ? 0 : need);
        // Each shown panel after the first adds a handle: needs of 86 and 60 with a handle of 5
        // make 151.
        if (!panel(g)->isHidden()) total += need + (shown++ ? bottomSplitter->handleWidth() : 0);
    }
    // A splitter shows above each shown panel but the first, and only when
    // the splitters are shown at all.
    bool first = true;
    for (int i = 0; i < bottomSplitter->count(); ++i) {
        const bool panelShown = !bottomSplitter->widget(i)->isHidden();
        // Handle i lies before widget i, so it goes with the panel below it.
        bottomSplitter->handle(i)->setVisible(splittersShown_ && panelShown && !first);
        if (panelShown) first = false;
    }
    // With nothing shown the total is 0, so the limit is lifted rather than set to that.
    bottomSplitter->setMaximumHeight(shown ? total : QWIDGETSIZE_MAX);
    bottomSplitter->setSizes(sizes);
}

void MonitorPage::setSplittersShown(bool shown) {
    splittersShown_ = shown;
    fitPanels();
}

}  // namespace qelmo

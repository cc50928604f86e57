// The Monitor page of the project manager: Start, Stop and "Clear values",
// the program name label, and the five grids of watched items and values.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "qelmo/monitor/monitor.h"

class QLabel;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTableWidgetItem;

namespace qelmo {

class MonitorPage : public QWidget {
    Q_OBJECT
public:
    explicit MonitorPage(QWidget* parent = nullptr);

    QWidget* infoPanel = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* clearButton = nullptr;
    QWidget* progNamePanel = nullptr;
    QLabel* progNameLabel = nullptr;
    QTableWidget* GridSDI = nullptr;
    QTableWidget* GridSDC = nullptr;
    QTableWidget* GridTP = nullptr;
    QTableWidget* GridPR = nullptr;
    QTableWidget* memoryGrid = nullptr;
    QWidget* sdiPanel = nullptr;
    QWidget* sdcPanel = nullptr;
    QWidget* tpPanel = nullptr;
    QWidget* prPanel = nullptr;
    QWidget* memoryPanel = nullptr;
    // Holds the five panels; its handles stand for the panels' splitters.
    QSplitter* bottomSplitter = nullptr;

    QTableWidget* grid(int g) const;
    QWidget* panel(int g) const;

    // Grid filling: one row per item (one empty row when there is none), and
    // the value column of one row.
    void showRows(int g, const std::vector<MonitorGridRow>& rows);
    void showValue(int g, int row, const std::string& value);
    // Live values are drawn as text is; old ones (the controller silent,
    // polling stopped) grey and slanted.
    void setValuesLive(bool live);
    bool valuesLive() const { return valuesLive_; }
    // Shows or hides a grid with its panel.
    void setGridShown(int g, bool shown);
    void setSplittersShown(bool shown);

private:
    void styleValue(QTableWidgetItem& item) const;
    // The height that shows every row of a grid, with its header.
    int heightForRows(int g) const;
    void fitPanels();
    bool valuesLive_ = true;
    bool splittersShown_ = true;
};

}  // namespace qelmo

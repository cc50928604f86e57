// The define picker of a screen field: the define tables the property may
// name, and the named entries of the chosen one. It serves
// `PickDefineForScreenItem` until the name picker shared with the ladder
// takes its place.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "qelmo/hmi/screenpick.h"
#include "qelmo/project/messagebox.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qelmo {

class TScreenDefinePicker : public QDialog {
    Q_OBJECT
public:
    // `kinds`: the define tables offered; `kind` the one chosen at first.
    TScreenDefinePicker(DefineLookups& lookups, std::vector<int> kinds, int kind, QWidget* parent = nullptr);

    QComboBox* cbKinds = nullptr;
    QListWidget* lbDefines = nullptr;
    QLabel* lbNotice = nullptr;  // "None <table> Defined!!" for a table without names
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // The named entries of the chosen table.
    void FillDefines();
    // The entry chosen; kind 19 (none) when there is none.
    DefinePick Choice() const;

private:
    DefineLookups& lookups_;
    std::vector<int> kinds_;
};

// `PickDefineForScreenItem` with this picker, for a field's property (row -1:
// its SOURCE): a kind the picker cannot offer shows its name in a box
// captioned "OPEN Define in Screen"; true when a define was stored.
bool PickScreenDefine(FCommand& field, int row, DefineLookups& lookups, MessageBoxService& messages,
                      const std::function<int(QDialog&)>& exec, QWidget* parent);

}  // namespace qelmo

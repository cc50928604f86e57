// `TScreenEditForm`: the editor page of one screen, in one tab of the Screen
// window. It draws the display in its bezel and the two keypads, shows each
// field of the screen as a label on the display's character grid, and turns
// the palette, the mouse, the keys and its pop-up menu into calls on the
// page's model (`ScreenPage`), which keeps every rule.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

#include "qelmo/hmi/screenpage.h"

class QLineEdit;
class QMenu;
class QAction;

namespace qelmo {

class TScreenForm;
class TScreenEditForm;

// One field on the page: the label of an `FCommand`, one character per grid
// cell, in the field colour (the selected colour while selected).
class TScreenFieldLabel : public QWidget {
    Q_OBJECT
public:
    TScreenFieldLabel(TScreenEditForm& page, FCommand& field);
    FCommand& Field() const { return *field_; }
    // Place, size, colours and text from the field.
    void Sync(int fontColor);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TScreenEditForm& page_;
    FCommand* field_;
    QColor fontColor_;
};

class TScreenEditForm : public QWidget {
    Q_OBJECT
public:
    TScreenEditForm(TScreenForm& window, ScreenPage& page, QWidget* parent = nullptr);

    ScreenPage& Page() const { return *page_; }
    // The widgets follow the model: a label per field, the entry colours, the
    // page's size around its pictures.
    void Sync();
    TScreenFieldLabel* LabelOf(const FCommand* field) const;

    // Components (names as the form gives them).
    QLineEdit* NewLabel = nullptr;   // the text of a new TEXT field
    QLineEdit* EditLabel = nullptr;  // a field's text, in place
    QMenu* CtrlPopup = nullptr;      // "Copy", "Delete"
    QAction* Copy1 = nullptr;
    QAction* Delete1 = nullptr;

    // Handlers.
    void LCDMouseDown(QPoint atDisplay);
    void FieldMouseDown(FCommand& field, QMouseEvent* e);
    void FieldMouseMove(FCommand& field, QMouseEvent* e);
    void FieldDblClick(FCommand& field);
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void CopySelection();
    void DeleteSelection();
    // Edit > Paste: a field made of the clip, on a free place, selected.
    void PasteField(const ScreenClip& clip);
    void BringToFront();
    void SendToBack();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Editing acts on the page of the active tab only.
    bool Active() const;
    // A field changed: the labels, the captions and the property page follow.
    void Changed();
    void HideEntries();
    void NewLabelKey(QKeyEvent* e);
    void EditLabelKey(QKeyEvent* e);
    void ShowEntryHint(QLineEdit* edit);
    // The keypad under a page point (1 primary, 2 secondary), 0 for none.
    int KeypadAt(QPoint at) const;
    PixelRect& Keypad(int which) const;

    TScreenForm& window_;
    ScreenPage* page_;
    std::map<const FCommand*, QPointer<TScreenFieldLabel>> labels_;
    QPoint grab_;         // where the pointer holds the selected field, from its corner
    int keypadDrag_ = 0;  // the keypad being moved or sized
    QPoint keypadGrab_;
    QPoint copyAt_;       // where Copy puts the copy (`EditLabel`'s corner)
};

}  // namespace qelmo

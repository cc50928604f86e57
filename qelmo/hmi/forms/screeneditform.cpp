/*
 * Shows one screen page and turns mouse and key input into calls on its `ScreenPage`, which holds
 * the fields, the selection and the places of the pictures. The frame, display and keypads are
 * painted by the widget itself, while the fields from index 1 on are child labels found through
 * `labels_`. Steps that change fields end in `Changed`, which brings the labels in line through
 * `Sync` and then tells the window. Text is typed in two floating line edits, one for new text and
 * one for an existing caption, whose keys come through `eventFilter`.
 */
#include "qelmo/hmi/forms/screeneditform.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "platform/qt/qtext.h"
#include "qelmo/hmi/forms/screenform.h"
#include "qelmo/hmi/forms/screenkeyadapter.h"
#include "qelmo/hmi/forms/screenpictures.h"
#include "qelmo/hmi/screenpick.h"
#include "qelmo/hmi/screentexts.h"

namespace qelmo {

namespace {

constexpr QColor kPageColor(166, 166, 166);
// The room left around the pictures of a page.
constexpr int kPageMargin = 20;
// A keypad is never sized below this.
constexpr int kMinKeypad = 40;

QRect RectOf(const PixelRect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }

// Rounds down to a multiple of a positive `step`, also below zero, where `%` gives a negative
// remainder. With step 8, 13 gives 8; for -3 the remainder -3 becomes 5 and the result is -8.
int FloorTo(int value, int step) {
    int r = value % step;
    if (r < 0) r += step;
    return value - r;
}

const std::pair<int, ScreenArrow> kArrows[] = {
    {Qt::Key_Up, ScreenArrow::Up},
    {Qt::Key_Down, ScreenArrow::Down},
    {Qt::Key_Left, ScreenArrow::Left},
    {Qt::Key_Right, ScreenArrow::Right},
};

}  // namespace

// ---- A field's label -------------------------------------------------------------------

TScreenFieldLabel::TScreenFieldLabel(TScreenEditForm& page, FCommand& field)
    : QWidget(&page), page_(page), field_(&field) {
    setObjectName("Field");
    setFont(ScreenFont());
    setCursor(Qt::PointingHandCursor);
}

void TScreenFieldLabel::Sync(int fontColor) {
    fontColor_ = ModelColor(fontColor);
    setGeometry(field_->Left, field_->Top, field_->Width, field_->Height);
    setToolTip(platform::toQString(field_->Type));
    update();
}

void TScreenFieldLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ModelColor(field_->Color));
    p.setPen(fontColor_);
    p.setFont(font());
    const std::string& text = field_->Caption;
    // Each byte of the caption gets a cell of its own, so the third one starts at twice
    // `kPixelsPerColumn` whatever the width of its glyph.
    for (size_t i = 0; i < text.size(); ++i) {
        const QRect cell(int(i) * kPixelsPerColumn, 0, kPixelsPerColumn, kPixelsPerLine);
        p.drawText(cell, Qt::AlignCenter, platform::toQString(std::string_view(&text[i], 1)));
    }
}

void TScreenFieldLabel::mousePressEvent(QMouseEvent* e) { page_.FieldMouseDown(*field_, e); }
void TScreenFieldLabel::mouseMoveEvent(QMouseEvent* e) { page_.FieldMouseMove(*field_, e); }
void TScreenFieldLabel::mouseDoubleClickEvent(QMouseEvent*) { page_.FieldDblClick(*field_); }

// ---- The page ------------------------------------------------------------------------------

TScreenEditForm::TScreenEditForm(TScreenForm& window, ScreenPage& page, QWidget* parent)
    : QWidget(parent), window_(window), page_(&page) {
    setObjectName("ScreenEditForm");
    setFocusPolicy(Qt::ClickFocus);
    setFont(ScreenFont());
    setMouseTracking(false);
    for (QLineEdit** edit : {&NewLabel, &EditLabel}) {
        *edit = new QLineEdit(this);
        (*edit)->setFont(ScreenFont());
        (*edit)->setFrame(false);
        (*edit)->hide();
        (*edit)->setEnabled(false);
        (*edit)->installEventFilter(this);
    }
    NewLabel->setObjectName("NewLabel");
    EditLabel->setObjectName("EditLabel");
    CtrlPopup = new QMenu(this);
    CtrlPopup->setObjectName("CtrlPopup");
    Copy1 = CtrlPopup->addAction("Copy");
    Copy1->setObjectName("Copy1");
    CtrlPopup->addSeparator();
    Delete1 = CtrlPopup->addAction("Delete");
    Delete1->setObjectName("Delete1");
    connect(Copy1, &QAction::triggered, this, [this] { CopySelection(); });
    connect(Delete1, &QAction::triggered, this, [this] { DeleteSelection(); });
    Sync();
}

TScreenFieldLabel* TScreenEditForm::LabelOf(const FCommand* field) const {
    auto it = labels_.find(field);
    return it == labels_.end() ? nullptr : it->second.data();
}

// Matches labels to fields by the field's address. Labels still needed move from `labels_` to
// `kept`; those left over belong to fields that are gone and are deleted, without their key being
// dereferenced. Keeping a field's label also matters because this runs inside the labels' own
// mouse handlers: the label under a drag must outlive the call.
void TScreenEditForm::Sync() {
    ScreenPage& page = *page_;
    std::map<const FCommand*, QPointer<TScreenFieldLabel>> kept;
    for (int i = 1; i < page.FieldCount(); ++i) {
        FCommand& f = *page.Fields()[size_t(i)];
        // A field without a width has to be sized before its label copies the geometry.
        if (f.Width <= 0) page.SizeField(f);
        QPointer<TScreenFieldLabel> label = LabelOf(&f);
        if (!label) label = new TScreenFieldLabel(*this, f);
        label->Sync(page.FontColor);
        label->show();
        // Raising in field order stacks later fields over earlier ones.
        label->raise();
        kept[&f] = label;
        labels_.erase(&f);
    }
    for (auto& [field, label] : labels_) delete label.data();
    labels_ = std::move(kept);
    // The selected field is drawn over any field it overlaps.
    if (page.FieldSet.SelectedIndex >= 1)
        if (TScreenFieldLabel* selected = LabelOf(page.FieldSet.SelectedField)) selected->raise();
    // The entry boxes stay over the fields.
    for (QLineEdit* edit : {NewLabel, EditLabel}) {
        edit->setStyleSheet(QString("QLineEdit { background: %1; color: %2; }")
                                .arg(ModelColor(page.EntryColor).name(), ModelColor(page.FontColor).name()));
        edit->raise();
    }
    // The minimum size covers all four pictures, visible or not: if they reach to 400 by 300, it
    // becomes 420 by 320.
    int right = 0, bottom = 0;
    for (const PixelRect* r : {&page.Frame, &page.Display, &page.KeyboardPrimary, &page.KeyboardSecondary}) {
        right = std::max(right, r->Left + r->Width);
        bottom = std::max(bottom, r->Top + r->Height);
    }
    setMinimumSize(right + kPageMargin, bottom + kPageMargin);
    update();
}

bool TScreenEditForm::Active() const { return window_.GetActiveScreenEditor() == this; }

void TScreenEditForm::Changed() {
    Sync();
    window_.PageChanged(*this);
}

void TScreenEditForm::HideEntries() {
    for (QLineEdit* edit : {NewLabel, EditLabel}) {
        edit->hide();
        edit->setEnabled(false);
    }
}

void TScreenEditForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kPageColor);
    const ScreenPage& page = *page_;
    if (page.Frame.Visible) DrawDisplayFrame(p, RectOf(page.Frame));
    if (page.Display.Visible) {
        // The character grid starts on a whole cell counted from the page's corner, even when the
        // display picture lies between two cells.
        const QPoint origin(FloorTo(page.Display.Left, kPixelsPerColumn), FloorTo(page.Display.Top, kPixelsPerLine));
        DrawDisplay(p, RectOf(page.Display), page.DisplayPicture, origin, page.Columns, page.Lines);
    }
    if (page.KeyboardPrimary.Visible) DrawPrimaryKeypad(p, RectOf(page.KeyboardPrimary));
    if (page.KeyboardSecondary.Visible) DrawSecondaryKeypad(p, RectOf(page.KeyboardSecondary));
}

// ---- Mouse -------------------------------------------------------------------------------

PixelRect& TScreenEditForm::Keypad(int which) const {
    return which == 1 ? page_->KeyboardPrimary : page_->KeyboardSecondary;
}

// The primary keypad is tested first and so wins where the two overlap. A hidden keypad is not
// hit; 0 means none.
int TScreenEditForm::KeypadAt(QPoint at) const {
    for (int which : {1, 2})
        if (Keypad(which).Visible && RectOf(Keypad(which)).contains(at)) return which;
    return 0;
}

void TScreenEditForm::mousePressEvent(QMouseEvent* e) {
    setFocus();
    window_.PageActivated(*this);
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        if (int which = KeypadAt(at)) {
            keypadDrag_ = which;
            // The distance from the keypad's corner to the pointer, which a Shift drag keeps
            // constant.
            keypadGrab_ = at - QPoint(Keypad(which).Left, Keypad(which).Top);
            return;
        }
    }
    // A left press on a keypad has returned above, so a keypad lying over the display keeps the
    // click.
    if (e->button() != Qt::RightButton && page_->Display.Visible && RectOf(page_->Display).contains(at))
        LCDMouseDown(at - QPoint(page_->Display.Left, page_->Display.Top));
}

void TScreenEditForm::mouseMoveEvent(QMouseEvent* e) {
    if (!keypadDrag_ || !(e->buttons() & Qt::LeftButton)) return;
    PixelRect& r = Keypad(keypadDrag_);
    const QPoint at = e->position().toPoint();
    // Shift moves and Ctrl sizes, with Shift winning if both are down. Grabbed at (10, 5) and
    // dragged to (110, 65), the keypad's corner goes to (100, 60). Sizing measures from the corner
    // to the pointer: with Left 100 and the pointer at 120 the width would be 20, so it becomes
    // 40. The modifiers are read at each move and may change during a drag.
    if (e->modifiers() & Qt::ShiftModifier) {
        r.Left = at.x() - keypadGrab_.x();
        r.Top = at.y() - keypadGrab_.y();
    } else if (e->modifiers() & Qt::ControlModifier) {
        r.Width = std::max(kMinKeypad, at.x() - r.Left);
        r.Height = std::max(kMinKeypad, at.y() - r.Top);
    } else {
        return;
    }
    Sync();
}

void TScreenEditForm::mouseReleaseEvent(QMouseEvent*) { keypadDrag_ = 0; }

void TScreenEditForm::LCDMouseDown(QPoint atDisplay) {
    if (!Active()) return;
    ScreenWindowHost& host = window_.Host();
    window_.HidePropertyEditors();
    HideEntries();
    // Fields and entry boxes are placed in page coordinates, so the display's corner is added
    // back: a click 15 pixels into a display at 40 lies at 55.
    const QPoint at(page_->Display.Left + atDisplay.x(), page_->Display.Top + atDisplay.y());
    const ScreenFieldKind* kind = host.PaletteKind();
    // With no kind chosen in the palette, or one not made by the editor, the click has only closed
    // the open editors.
    if (!kind || !kind->MadeByEditor()) return;
    // For text no field exists yet. The box is opened at the click, and `NewLabelKey` makes the
    // field from the box's text and position on Enter.
    if (kind->Has(kFieldTextEntry)) {
        NewLabel->move(at);
        NewLabel->resize(std::max(120, kPixelsPerColumn * 12), kPixelsPerLine + 6);
        NewLabel->setEnabled(true);
        NewLabel->show();
        NewLabel->raise();
        NewLabel->setFocus();
        ShowEntryHint(NewLabel);
        return;
    }
    // The field is shown through `Changed` before the define is asked for, so it is already on the
    // page meanwhile.
    FCommand& field = page_->CreateField(*kind, at.x(), at.y());
    Changed();
    // A field that shows a define asks for it at once, and goes again when
    // none is chosen; the page stays modified.
    const bool keep = !PropertyToPick(field) || host.PickDefineForScreenItem(field, -1);
    // `DeleteSelected` works on the selection, so the new field must be the selected one before it
    // may be removed.
    page_->SelectField(&field);
    if (!keep) page_->DeleteSelected();
    Changed();
}

void TScreenEditForm::FieldMouseDown(FCommand& field, QMouseEvent* e) {
    if (!Active()) return;
    window_.HidePropertyEditors();
    window_.PageActivated(*this);
    HideEntries();
    page_->SelectField(&field);
    setFocus();
    // Relative to the label, which is the same as relative to the field's corner; `FieldMouseMove`
    // relies on this.
    grab_ = e->position().toPoint();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (e->button() == Qt::LeftButton && (mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier)) {
        // Ctrl+click: a copy lies on the field and is the selection; a drag
        // then moves the copy.
        copyAt_ = QPoint(field.Left, field.Top);
        // `CopySelection` calls `Changed` itself when a copy was made.
        CopySelection();
        return;
    }
    Changed();
}

// Qt keeps sending moves to the label that was pressed, but after a Ctrl+click the selected field
// is the copy. So `field` serves only to map the pointer to the page, and the distance is taken
// from the selected field. Grabbed at (5, 3), with that field at (80, 32) and the pointer at (101,
// 51), the drag asked for is (16, 16). The distance is measured from the field's current place
// each time, so a move too small to take effect is not lost.
void TScreenEditForm::FieldMouseMove(FCommand& field, QMouseEvent* e) {
    if (!Active() || !(e->buttons() & Qt::LeftButton)) return;
    if (!(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) return;
    const FCommand* selected = page_->FieldSet.SelectedField;
    TScreenFieldLabel* label = LabelOf(&field);
    if (!selected || !label) return;
    const QPoint at = label->mapTo(this, e->position().toPoint());
    if (page_->DragSelected(at.x() - (selected->Left + grab_.x()), at.y() - (selected->Top + grab_.y()))) Changed();
}

void TScreenEditForm::FieldDblClick(FCommand& field) {
    if (!Active() || field.Has(kFieldOwnCaption)) return;
    // Enter writes the caption through `SetSelectedCaption`, so the field being edited has to be
    // the selection.
    page_->SelectField(&field);
    EditLabel->move(field.Left, field.Top);
    EditLabel->resize(std::max(field.Width + 4 * kPixelsPerColumn, 120), kPixelsPerLine + 6);
    EditLabel->setText(platform::toQString(page_->EditableCaption(field)));
    EditLabel->setEnabled(true);
    EditLabel->show();
    EditLabel->raise();
    EditLabel->setFocus();
    ShowEntryHint(EditLabel);
}

void TScreenEditForm::contextMenuEvent(QContextMenuEvent* e) {
    if (!Active()) return;
    const auto [x, y] = page_->CopyPlace(e->pos().x(), e->pos().y());
    // The Copy action runs later and carries no position, so the place is kept here for
    // `CopySelection`.
    copyAt_ = QPoint(x, y);
    CtrlPopup->popup(e->globalPos());
}

// ---- Keys ----------------------------------------------------------------------------------

void TScreenEditForm::keyPressEvent(QKeyEvent* e) {
    if (!Active()) {
        QWidget::keyPressEvent(e);
        return;
    }
    FormKeyDown(e->key(), e->modifiers());
}

void TScreenEditForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Delete) {
        DeleteSelection();
        return;
    }
    // Shift with an arrow moves the selected field, Ctrl with an arrow moves the selection to
    // another one. An arrow with neither or both does nothing.
    for (const auto& [k, arrow] : kArrows) {
        if (key != k) continue;
        const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
        if (shift && !ctrl && page_->NudgeSelected(arrow)) Changed();
        if (ctrl && !shift && page_->SelectNearestField(arrow)) Changed();
        return;
    }
}

bool TScreenEditForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched != NewLabel && watched != EditLabel) return QWidget::eventFilter(watched, e);
    auto* edit = static_cast<QLineEdit*>(watched);
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::KeyPress) {
        // Runs before the key reaches the edit, so the number shown is the place of the character
        // about to be typed: with 4 characters in the box it is 5.
        ShowEntryHint(edit);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            if (edit == NewLabel) NewLabelKey(key);
            else EditLabelKey(key);
            return true;
        }
    }
    // The text is checked once a key has done its work on it.
    if (e->type() == QEvent::KeyRelease) {
        // New text is checked as "TEXT". A caption is checked so only when the selected field's
        // caption is its source, otherwise as "PIC"; the selection counts only from index 1 on.
        const FCommand* selected = page_->FieldSet.SelectedIndex >= 1 ? page_->FieldSet.SelectedField : nullptr;
        const bool text = edit == NewLabel || (selected && selected->Has(kFieldCaptionIsSource));
        CheckScreenTextKey(*edit, text ? "TEXT" : "PIC", *key, "", window_.Host().Messages());
    }
    return false;
}

void TScreenEditForm::ShowEntryHint(QLineEdit* edit) {
    const QString hint = QString(kTextEntryHint) + QString::number(edit->text().size() + 1);
    edit->setToolTip(hint);
    if (edit->isVisible()) QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), hint, edit);
}

void TScreenEditForm::NewLabelKey(QKeyEvent* e) {
    if (!NewLabel->isVisible()) return;
    if (e->key() == Qt::Key_Escape) {
        // The text stays for the next entry.
        HideEntries();
        setFocus();
        return;
    }
    // The box's position is still the one `LCDMouseDown` gave it at the click, and it becomes the
    // place of the text.
    page_->AddText(platform::fromQString(NewLabel->text()), NewLabel->x(), NewLabel->y());
    NewLabel->clear();
    HideEntries();
    // The focus returns to the page, so that arrows and Delete reach `FormKeyDown` again.
    setFocus();
    Changed();
}

void TScreenEditForm::EditLabelKey(QKeyEvent* e) {
    // Escape leaves the caption alone and skips the refresh as well, since nothing on the page has
    // changed.
    if (e->key() != Qt::Key_Escape) page_->SetSelectedCaption(platform::fromQString(EditLabel->text()));
    HideEntries();
    setFocus();
    if (e->key() != Qt::Key_Escape) Changed();
}

// ---- Commands ------------------------------------------------------------------------------

void TScreenEditForm::CopySelection() {
    // `copyAt_` must hold the target place beforehand; a Ctrl+click on a field and the opening of
    // the popup menu both set it.
    if (!page_->CopySelected(copyAt_.x(), copyAt_.y())) return;
    Changed();
}

void TScreenEditForm::DeleteSelection() {
    // A refused deletion is answered with a message, and the page is neither refreshed nor
    // reported as changed.
    if (!page_->DeleteSelected()) {
        window_.Host().Messages().Show(kTextCantDelete);
        return;
    }
    Changed();
}

void TScreenEditForm::PasteField(const ScreenClip& clip) {
    page_->Paste(clip);
    Changed();
}

void TScreenEditForm::BringToFront() {
    // No label is raised here: `Sync` restacks them in field order, with the selected one on top.
    if (page_->BringSelectedToFront()) Changed();
}

void TScreenEditForm::SendToBack() {
    if (page_->SendSelectedToBack()) Changed();
}


}  // namespace qelmo

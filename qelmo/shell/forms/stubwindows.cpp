/*
 * Keeps the open files as two parallel sequences, the pages of the tab control and the names in
 * files_, where an index must mean the same file in both. Opening appends to both and closing
 * removes from both; full names come from files_, while the tabs show the last path part.
 */
#include "qelmo/shell/forms/stubwindows.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/path.h"
#include "platform/qt/qtext.h"

namespace qelmo {

TStubChildForm::TStubChildForm(const QString& caption, const QString& pagesName, QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(caption);
    setObjectName(caption + "Form");
    pages_ = new QTabWidget(this);
    pages_->setObjectName(pagesName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
}

int TStubChildForm::TabCount() const { return static_cast<int>(files_.size()); }

std::string TStubChildForm::GetFileName(int tab) const {
    return tab >= 0 && tab < TabCount() ? files_[size_t(tab)] : std::string();
}

// An index outside the list is ignored.
void TStubChildForm::SetFileName(int tab, const std::string& fileName) {
    if (tab < 0 || tab >= TabCount()) return;
    files_[size_t(tab)] = fileName;
    UpdateCaption(tab);
}

int TStubChildForm::ActiveTab() const { return files_.empty() ? -1 : pages_->currentIndex(); }

void TStubChildForm::ActivateTab(int tab) {
    if (tab >= 0 && tab < TabCount()) pages_->setCurrentIndex(tab);
}

int TStubChildForm::CloseTab(bool keep) {
    int tab = ActiveTab();
    if (tab < 0 || keep) return kAnswerNo;
    files_.erase(files_.begin() + tab);
    // Deleting the page also removes its tab, which keeps the pages in step with the name erased
    // above.
    delete pages_->widget(tab);
    return kAnswerNo;
}

void TStubChildForm::OpenFile(const std::string& fileName) {
    for (int i = 0; i < TabCount(); ++i) {
        // A file already open is brought to the front, whatever the case of its name, so it never
        // gets a second page.
        if (platform::path::equalNoCase(files_[size_t(i)], fileName)) {
            pages_->setCurrentIndex(i);
            return;
        }
    }
    auto* page = new QLabel(platform::toQString(fileName), pages_);
    page->setAlignment(Qt::AlignCenter);
    files_.push_back(fileName);
    pages_->addTab(page, platform::toQString(platform::path::fileName(fileName)));
    pages_->setCurrentIndex(TabCount() - 1);
}

void TStubChildForm::UpdateCaption(int tab) {
    // A negative index means the active tab, which is again -1 without files.
    if (tab < 0) tab = ActiveTab();
    if (tab < 0 || tab >= TabCount()) return;
    pages_->setTabText(tab, platform::toQString(platform::path::fileName(files_[size_t(tab)])));
}

}  // namespace qelmo

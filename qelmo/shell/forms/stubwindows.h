// The stand-in for the Screen window until its subsystem brings the real
// one: an MDI child with a page per open file that shows nothing and saves
// nothing. The template also serves the tests' fakes of the child windows.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "qelmo/hmi/forms/screenservice.h"

class QTabWidget;

namespace qelmo {

// One window kind: a page control with a page per file, nothing to edit.
class TStubChildForm : public QWidget {
    Q_OBJECT
public:
    TStubChildForm(const QString& caption, const QString& pagesName, QWidget* parent = nullptr);
    QTabWidget* Pages() const { return pages_; }

    int TabCount() const;
    std::string GetFileName(int tab) const;
    void SetFileName(int tab, const std::string& fileName);
    int ActiveTab() const;
    void ActivateTab(int tab);
    int CloseTab(bool keep);
    void OpenFile(const std::string& fileName);
    void UpdateCaption(int tab);

private:
    QTabWidget* pages_;
    std::vector<std::string> files_;
};

// A child window service over one `TStubChildForm`: the tab
// operations go to the form; there is nothing to edit or save.
template <class Service>
class TStubChildWindow : public Service {
public:
    TStubChildWindow(const QString& caption, const QString& pagesName) : form_(new TStubChildForm(caption, pagesName)) {}
    // Once the window sits in the MDI area the area owns it.
    ~TStubChildWindow() override {
        if (form_ && !form_->parentWidget()) delete form_;
    }
    QWidget* Widget() override { return form_; }
    int TabCount() const override { return form_->TabCount(); }
    std::string GetFileName(int tab) const override { return form_->GetFileName(tab); }
    void SetFileName(int tab, const std::string& f) override { form_->SetFileName(tab, f); }
    int ActiveTab() const override { return form_->ActiveTab(); }
    void ActivateTab(int tab) override { form_->ActivateTab(tab); }
    bool HasEditor(int) const override { return true; }
    bool IsModified(int) const override { return false; }
    void SetModified(int, bool) override {}
    int SaveTab(int, bool) override { return kAnswerNo; }
    int CloseTab(bool keep) override { return form_->CloseTab(keep); }
    void OpenFile(const std::string& f) override { form_->OpenFile(f); }
    void UpdateCaption(int tab) override { form_->UpdateCaption(tab); }
    void UpdateStatus(int) override {}
    bool WritesFiles() const override { return false; }

private:
    QPointer<TStubChildForm> form_;
};

class TStubScreenWindow : public TStubChildWindow<ScreenWindowService> {
public:
    TStubScreenWindow() : TStubChildWindow("Screen", "FormPageControl") {}
};

}  // namespace qelmo

// What the Code window's benchmarks share: a host that answers every
// question with nothing, the timing helpers and their main.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/project/documents.h"

namespace qelmo::bench {

// Each call returns at once, refusing or cancelling, so that no dialog can hold up a timed run.
class NullDialogs : public DialogService {
public:
    bool SaveFileDialog(std::string&) override { return false; }
    int ExecDialog(QDialog&) override { return kAnswerCancel; }
    bool PrintDialog(TSourcePrint&, int, int) override { return false; }
    void PrinterSetup(TSourcePrint&) override {}
};

class BenchHost : public TextEditHost {
public:
    NullDialogs dialogs;
    EditorOptions options;
    // Indexed by panel without a check, so a panel must be 0 to 5.
    QString status[6], tab;
    MessageBoxService& Messages() override { return SilentMessageBoxes(); }
    DialogService& Dialogs() override { return dialogs; }
    QString StatusText(int panel) const override { return status[panel]; }
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    void SetCodeTabText(const QString& text) override { tab = text; }
    void SelectCodeTab() override {}
    void CodeWindowActivated() override {}
    void RememberActiveEditor(TFifSynEdit*) override {}
    void CheckLanguageMenu(LanguageMenuItem) override {}
    QString ApplicationTitle() const override { return "Qelmo"; }
    bool StartFailed() const override { return false; }
    const EditorOptions& Options() const override { return options; }
    int ProjectTabSizeOverride() const override { return 0; }
    std::string TempFolder() const override { return {}; }
    QString ShortenPath(const std::string& path, int) const override { return QString::fromStdString(path); }
    bool IsFileToCopyIntoProject(const std::string&) override { return false; }
    class Services : public DocumentServices {
    public:
        MessageBoxService& Messages() override { return SilentMessageBoxes(); }
        bool NameDialog(std::string&) override { return false; }
    } services;
    // Must stay declared after `services`: members are built in declaration order, and the
    // registry is given `services` as it is built.
    DocumentRegistry documents{services};
    DocumentRegistry& Documents() override { return documents; }
    bool IsProjectSourceFile(const std::string&) override { return false; }
    ClosedFileList* ClosedFileInfos() override { return nullptr; }
};

// Sorts its own copy, so the caller's samples keep their order. With an even count the upper of
// the two middle values is returned, not their mean: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and index 4 /
// 2 gives 3. No samples give 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds `work` takes.
template <class Work>
double Milliseconds(Work work) {
    // A steady clock, as a change of the system time during `work` would falsify the difference.
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The benchmarks' main: the named benchmarks run with an application of
// the offscreen platform (unless one is chosen).
inline int RunBenchmarks(int argc, char** argv) {
    // The 0 keeps a platform already set in the environment. This must come before the application
    // is made, which picks its platform then.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Takes Qt's own options out of argc and argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qelmo::bench

// Replace All in the Code window: a file of N lines with one match on each,
// "VALUE_" replaced by "V_" over the whole text (Global), as the search
// dialog's Replace All does it, then the one undo step that brings the text
// back. Goal: 50,000 replacements in under 0.5 s. Run by hand:
//   build/bin/replace_all_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "codewindowbench.h"
#include "qelmo/editor/forms/editorsearch.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"

using namespace qelmo;
using namespace qelmo::bench;

namespace {

std::string Lines(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "\tVALUE_" + std::to_string(i) + " = " + std::to_string(i * 7) + " // set\r\n";
    return t;
}

class QuietView : public SearchView {
public:
    bool DialogVisible() const override { return true; }
    void ShowDialog() override {}
    void SetStatus(const std::string&) override {}
    void SetMessage(const std::string&, MessageLook, int) override {}
    void SetQuestion(bool) override {}
    void MessageBox(const std::string&, const std::string&) override {}
    void MatchOnLine(int) override {}
};

void BM_ReplaceAll(benchmark::State& state) {
    const int lines = int(state.range(0));
    const std::string text = Lines(lines);
    BenchHost host;
    TTextEditForm form(host);
    form.resize(1000, 700);
    form.show();
    TFifSynEdit* e = form.OpenUntitled("Values.qv", text);
    QApplication::processEvents();
    SearchInputs in;
    in.SearchText = "VALUE_";
    in.ReplaceText = "V_";
    in.Direction = SearchDirection::Global;
    std::vector<double> replaceMs, undoMs;
    for (auto _ : state) {
        SearchSteps steps;
        QuietView view;
        EditorSearchTarget target(*e);
        int replaced = 0;
        const double ms = Milliseconds([&] {
            replaced = steps.ReplaceAll(target, in, view);
            QApplication::processEvents();  // the repaint that follows
        });
        if (replaced != lines) {
            state.SkipWithError("not every line was replaced");
            break;
        }
        state.SetIterationTime(ms / 1000);
        replaceMs.push_back(ms);
        undoMs.push_back(Milliseconds([&] {
            e->undo();
            QApplication::processEvents();
        }));
        if (e->TextView() != text) {
            state.SkipWithError("one undo did not bring the text back");
            break;
        }
    }
    state.counters["lines"] = lines;
    state.counters["replace_ms"] = Median(replaceMs);
    state.counters["undo_ms"] = Median(undoMs);
}
BENCHMARK(BM_ReplaceAll)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(50000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

// Opening a large QV file in the Code window: reading it, giving it to the
// editor widget and styling the first screen, then jumping to the end (which
// styles the last screen); beside it, in the same rounds, a bare QScintilla
// editor without a lexer loading the same file the same way, and the median
// of the paired ratios (goal: at most 1.5); apart, the time the Code window
// takes afterwards to style the lines the jump skipped. Also the QV scanner alone over
// every line, which is the cost a full restyle would have. Run by hand:
//   build/bin/editor_open_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/editor/synqv.h"
#include "codewindowbench.h"

using namespace qelmo;
using namespace qelmo::bench;

namespace {

constexpr int kLines = 100000;

// A machine of many states with comments, strings, calls and numbers.
const std::string& BigSource() {
    static const std::string text = [] {
        std::string t = "/* generated for the open benchmark\r\n   spanning lines */\r\nMACHINE (MAIN)\r\n";
        int line = 3;
        for (int state = 0; line < kLines; ++state) {
            t += "STATE " + std::to_string(state) + ":\r\n";
            t += "\tIF DIGIN(" + std::to_string(state % 64) + ") AND timer5 > 0x1F THEN\r\n";
            t += "\t\t$wstr(\"state " + std::to_string(state) + "\") // show it\r\n";
            t += "\t\tx = PID7(1.5e+3, 017) + 12\r\n";
            t += "\t\tGOTO " + std::to_string(state + 1) + "\r\n";
            t += "\tENDIF\r\n";
            line += 6;
        }
        t += "ENDMACHINE\r\n";
        return t;
    }();
    return text;
}

std::string BigFile() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() /
                          ("qelmo_bench_big_" + std::to_string(getpid()) + ".qv")).string();
        std::string error;
        platform::text::writeFileAtomic(p, BigSource(), error);
        return p;
    }();
    return path;
}

// Shows the end of the text and lets the editor paint and style it.
void ShowTheEnd(QsciScintilla& e) {
    QApplication::processEvents();  // paints and styles the first screen
    e.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    e.ensureLineVisible(e.lines() - 1);
    QApplication::processEvents();  // and the last one
}

// The Code window styles the lines a jump skips at the next turns of the
// event loop; that time is measured apart, after its open (`later_ms`), so
// that neither side's open is charged with it.
void StyleWhatWasLeft() {
    for (int i = 0; i < 50; ++i) QApplication::processEvents();
}

// Each round opens the file in the Code window and in a bare editor (the
// order changing from round to round); the time kept is the Code window's.
void BM_OpenLargeQvFile(benchmark::State& state) {
    const std::string file = BigFile();
    BenchHost host;
    TTextEditForm form(host);
    form.resize(1000, 700);
    form.show();
    QsciScintilla bare;
    bare.resize(1000, 700);
    bare.show();
    auto ours = [&] {
        form.OpenFile(file);
        TFifSynEdit* e = form.GetActiveEditor();
        ShowTheEnd(*e);
        benchmark::DoNotOptimize(e->LineCount());
    };
    auto baseline = [&] {
        std::string bytes, error;
        platform::text::readFile(file, bytes, error);
        bare.SendScintilla(QsciScintilla::SCI_CLEARALL);
        bare.SendScintilla(QsciScintilla::SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.data());
        bare.SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        ShowTheEnd(bare);
        benchmark::DoNotOptimize(bare.lines());
    };
    std::vector<double> oursMs, bareMs, ratios, laterMs;
    for (auto _ : state) {
        double o = 0, b = 0, l = 0;
        if (ratios.size() % 2) {
            b = Milliseconds(baseline);
            StyleWhatWasLeft();
            o = Milliseconds(ours);
            l = Milliseconds(StyleWhatWasLeft);
        } else {
            o = Milliseconds(ours);
            l = Milliseconds(StyleWhatWasLeft);
            b = Milliseconds(baseline);
            StyleWhatWasLeft();
        }
        TFifSynEdit* e = form.GetActiveEditor();
        const long middle = e->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(kLines / 2));
        if (e->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, middle) == 0) {
            state.SkipWithError("the lines a jump skipped were not styled");
            break;
        }
        laterMs.push_back(l);
        state.SetIterationTime(o / 1000);
        oursMs.push_back(o);
        bareMs.push_back(b);
        ratios.push_back(o / b);
        form.CloseActiveTab();
        bare.SendScintilla(QsciScintilla::SCI_CLEARALL);
        QApplication::processEvents();
    }
    state.counters["lines"] = kLines;
    state.counters["code_window_ms"] = Median(oursMs);
    state.counters["bare_editor_ms"] = Median(bareMs);
    state.counters["later_ms"] = Median(laterMs);
    state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_OpenLargeQvFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// Opening many small QV files one after another and then showing the window,
// as a project that lists them opens at start: the time per file should not
// grow with the files already open (each open styles its own editor, not
// every open one).
void BM_OpenManyQvFiles(benchmark::State& state) {
    const int files = int(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qelmo_bench_many_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    const std::string text = BigSource().substr(0, 4000);
    for (int i = 0; i < files; ++i) {
        paths.push_back((folder / ("unit" + std::to_string(i) + ".qv")).string());
        std::string error;
        platform::text::writeFileAtomic(paths.back(), text, error);
    }
    std::vector<double> perFile;
    for (auto _ : state) {
        BenchHost host;
        TTextEditForm form(host);
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        double ms = Milliseconds([&] {
            for (const std::string& p : paths) form.OpenFile(p);
            QApplication::processEvents();
        });
        state.SetIterationTime(ms / 1000);
        perFile.push_back(ms / files);
    }
    std::filesystem::remove_all(folder);
    state.counters["files"] = files;
    state.counters["ms_per_file"] = Median(perFile);
}
BENCHMARK(BM_OpenManyQvFiles)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3);


void BM_ScanEveryLine(benchmark::State& state) {
    const std::string& text = BigSource();
    const auto lines = platform::text::splitLines(text);
    TSynQVSyn syn;
    for (auto _ : state) {
        syn.ResetRange();
        size_t tokens = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            syn.SetLine(lines[i], int(i));
            while (!syn.GetEol()) {
                ++tokens;
                syn.Next();
            }
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScanEveryLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = RunBenchmarks(argc, argv);
    std::filesystem::remove(BigFile());
    return result;
}

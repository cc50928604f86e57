// The IDE started as `qelmo Mixer.qpj f0000.qv ... f(N-1).qv`: the main
// window made and shown until every file stands open in the Code window,
// beside a start with the project alone in the same rounds; the time per
// file is the difference over N. Goal: constant work per file (at N = 1600
// at most 1.25 x the time per file at N = 200). Run by hand:
//   build/bin/open_many_files_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codewindowbench.h"
#include "platform/text.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/shell/forms/mainform.h"

using namespace qelmo;
using namespace qelmo::bench;
namespace fs = std::filesystem;

namespace {

// A folder of its own for the settings, the temporary files, the program
// (the build's templates and config/ without a compiler list), the example
// project and the files.
struct Place {
    fs::path root = fs::temp_directory_path() / ("qelmo_bench_open_many_" + std::to_string(getpid()));
    std::string program, project;
    Place() {
        fs::create_directories(root / "config/user");
        fs::create_directories(root / "config/machine");
        fs::create_directories(root / "temp");
        fs::create_directories(root / "home");
        setenv("QELMO_CONFIG_DIR", (root / "config").c_str(), 1);
        setenv("TMPDIR", (root / "temp").c_str(), 1);
        setenv("HOME", (root / "home").c_str(), 1);
        const fs::path bin = QELMO_BIN_DIR;
        fs::create_directories(root / "program/config");
        for (const char* f : {"CodeBlocks.sml", "IHMBlocks.sml"}) fs::copy_file(bin / f, root / "program" / f);
        for (const auto& f : fs::directory_iterator(bin / "config"))
            if (f.path().filename() != "compilers.ini")
                fs::copy(f.path(), root / "program/config" / f.path().filename(), fs::copy_options::recursive);
        program = (root / "program").string();
        fs::copy(fs::path(QELMO_SOURCE_DIR) / "examples/Mixer", root / "Mixer", fs::copy_options::recursive);
        project = (root / "Mixer/Mixer.qpj").string();
    }
    ~Place() { fs::remove_all(root); }
    std::vector<std::string> Files(int n) const {
        std::vector<std::string> files;
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%04d.qv", i);
            files.push_back((root / name).string());
            if (!fs::exists(files.back())) {
                std::string error;
                platform::text::writeFileAtomic(files.back(), "MACHINE (MAIN)\r\nSTATE 0:\r\n\tGOTO 0\r\nENDMACHINE\r\n",
                                                error);
            }
        }
        return files;
    }
};

// Milliseconds from making the main window to its first showing done (the
// command line's files open there); the Code window's pages are counted.
double Start(const Place& place, const std::vector<std::string>& files, int& pages) {
    MainFormSetup setup;
    setup.programDir = place.program;
    setup.args.push_back(place.project);
    setup.args.insert(setup.args.end(), files.begin(), files.end());
    setup.messages = &SilentMessageBoxes();
    setup.showSplash = false;
    std::unique_ptr<TMainForm> form;
    const double ms = Milliseconds([&] {
        form = std::make_unique<TMainForm>(std::move(setup));
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
    });
    // The Code window found by its name, as a user-level tool finds it.
    const auto* code = form->findChild<TTextEditForm*>("TextEditForm");
    if (!code) {
        std::fprintf(stderr, "the main window has no Code window named TextEditForm\n");
        std::abort();
    }
    pages = code->PageCount();
    return ms;
}

void BM_OpenManyFilesAtStart(benchmark::State& state) {
    static const Place place;
    const int n = int(state.range(0));
    const std::vector<std::string> files = place.Files(n);
    std::vector<double> perFile, totals;
    for (auto _ : state) {
        int pages = 0, projectPages = 0;
        const double alone = Start(place, {}, projectPages);
        const double ms = Start(place, files, pages);
        if (pages != projectPages + n) {
            state.SkipWithError("not every file was opened");
            break;
        }
        state.SetIterationTime(ms / 1000);
        totals.push_back(ms);
        perFile.push_back((ms - alone) / n);
    }
    state.counters["files"] = n;
    state.counters["start_ms"] = Median(totals);
    state.counters["ms_per_file"] = Median(perFile);
}
BENCHMARK(BM_OpenManyFilesAtStart)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

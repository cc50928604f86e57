// Reading and writing the IDE settings with many extra entries in the user's
// settings file (as a file that has grown, or was filled by something else):
// the start reads every value the IDE knows, the exit writes them back.
// Both must grow with the file's size, not its square: the benchmark fits the
// times to N and reports the complexity. Run by hand:
//   build/bin/settings_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/settings.h"
#include "platform/text.h"
#include "qelmo/shell/idesettings.h"

using namespace qelmo;

namespace {

// A private settings store with `extra` entries beside the IDE's own values.
struct Store {
    std::string root;
    explicit Store(int extra) {
        root = (std::filesystem::temp_directory_path() / ("qelmo-settings-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(root);
        setenv("QELMO_CONFIG_DIR", root.c_str(), 1);
        std::filesystem::create_directories(root + "/user");
        std::filesystem::create_directories(root + "/machine");
        TVeskOptions options;
        ShellSettings fields;
        WindowStateForSettings window;
        SaveSettings(options, fields, window, "");
        std::string bytes, error;
        const std::string file = root + "/user/Kavrith/Qelmo2/values.reg";
        platform::text::readFile(file, bytes, error);
        for (int i = 0; i < extra; ++i)
            bytes += "sz Extra entry " + std::to_string(i) + "=C:\\Projects\\Plant " + std::to_string(i) + "\\Main.qpj\n";
        platform::text::writeFileAtomic(file, bytes, error);
    }
    ~Store() {
        std::filesystem::remove_all(root);
        unsetenv("QELMO_CONFIG_DIR");
    }
};

void BM_LoadSettings(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TVeskOptions options;
        ShellSettings fields;
        benchmark::DoNotOptimize(LoadSettings(options, fields, "/opt/qelmo"));
    }
    state.SetComplexityN(state.range(0) + 100);  // the IDE's own values besides
}

// A save that changes every value the IDE writes (the file is written once).
void BM_SaveSettings(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    TVeskOptions options;
    ShellSettings fields;
    LoadSettings(options, fields, "/opt/qelmo");
    WindowStateForSettings window;
    int round = 0;
    for (auto _ : state) {
        options.TabSize = 1 + (++round % 60);
        fields.ReopenFile[0] = "/p/" + std::to_string(round) + ".qv";
        benchmark::DoNotOptimize(SaveSettings(options, fields, window, ""));
    }
    state.SetComplexityN(state.range(0) + 100);  // the IDE's own values besides
}

}  // namespace

BENCHMARK(BM_LoadSettings)->Arg(0)->Arg(2000)->Arg(10000)->Arg(20000)->Arg(50000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettings)->Arg(0)->Arg(2000)->Arg(10000)->Arg(20000)->Arg(50000)->Complexity()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

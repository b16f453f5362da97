// Speed of the core against plain floors: loading against reading and decoding the same files, completion
// against a bare ordered-map range walk, and the per-line cost of classifying a command.
#include "common/Text.h"
#include "config/AliasTable.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Completion.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "support/RecordingHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// A 10,000-entry configuration: main file with comments and groups, two includes and a learned base.
struct ConfigFolder {
    fs::path root = fs::temp_directory_path() / ("malvory-bench-" + std::to_string(::getpid()));
    std::vector<fs::path> files;

    ConfigFolder()
    {
        fs::create_directories(root / "conf");
        auto write = [&](const std::string& name, const std::string& content) {
            std::ofstream(root / "conf" / name, std::ios::binary) << content;
            files.push_back(root / "conf" / name);
        };
        std::string main = "# benchmark configuration\n@include( skin.xcfg );\n@include( more.xcfg );\n(RUN {\n";
        for (int i = 0; i < 4000; ++i) {
            main += "[программа" + std::to_string(i) + "|app" + std::to_string(i) + "] = /usr/bin/app" +
                    std::to_string(i) + " --flag; # note\n";
            if (i % 50 == 0)
                main += "/* a block\n   comment */\n";
        }
        main += "})\n";
        std::string more = "(SEARCH {\n";
        for (int i = 0; i < 1000; ++i)
            more +=
                "[engine" + std::to_string(i) + "] = https://e" + std::to_string(i) + ".example/?q=%search_word%;\n";
        more += "})\n";
        for (int i = 0; i < 2000; ++i)
            more += "[STOP_остановка" + std::to_string(i) + "] = pkill -x app" + std::to_string(i) + ";\n";
        std::string skin = "(SKIN_COLOR {\n";
        for (int i = 0; i < 500; ++i)
            skin += "[APP_BG] = RGB(" + std::to_string(i % 256) + ", 45, 48);\n[APP_BORDER] = #007ACC;\n";
        skin += "})\n";
        std::string learned;
        for (int i = 0; i < 2000; ++i)
            learned += "\n[run_выученная" + std::to_string(i) + "] = /usr/bin/learned" + std::to_string(i) + ";";
        write("xConfig.xcfg", main);
        write("more.xcfg", more);
        write("skin.xcfg", skin);
        write("xConfig.learnbase.xcfg", learned);
    }
    ~ConfigFolder() { fs::remove_all(root); }
};

// Pages the kernel had to provide, per iteration: fresh memory costs more than the instructions that fill it.
class PageFaults {
public:
    PageFaults() : m_start(Now()) {}
    void Report(benchmark::State& state) const
    {
        state.counters["faults"] =
            benchmark::Counter(static_cast<double>(Now() - m_start), benchmark::Counter::kAvgIterations);
    }

private:
    static long Now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }
    long m_start;
};

ConfigFolder& Folder()
{
    static ConfigFolder folder;
    return folder;
}

size_t ReadAndDecodeOnce()
{
    size_t characters = 0;
    for (const auto& path : Folder().files) {
        auto content = DiskFiles().Read(DecodeUtf8(path.string()), kMaxConfigFileBytes);
        characters += DecodeUtf8(*content).size();
    }
    return characters;
}

void BM_LoadFloorReadAndDecode(benchmark::State& state)
{
    Folder();
    const PageFaults faults;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndDecodeOnce());
    faults.Report(state);
}
// The least time of the repetitions: on a shared machine the floor's own time moves by a factor of two, and the
// least is the least disturbed.
double Least(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_LoadFloorReadAndDecode)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);

void BM_LoadConfiguration10k(benchmark::State& state)
{
    Configuration settings;
    ConfigPaths paths;
    LocateConfigFiles(paths, DecodeUtf8((Folder().root / "malvory").string()));
    ConfigLoader loader(settings, paths);
    const PageFaults faults;
    for (auto _ : state) {
        bool loaded = loader.Load();
        benchmark::DoNotOptimize(loaded);
    }
    faults.Report(state);
    state.counters["runAliases"] = static_cast<double>(settings.vocabulary.runTargets.Size());
}
BENCHMARK(BM_LoadConfiguration10k)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);

// Sorting a load's aliases into a table: the phrases of the 10,000-entry configuration, in file order.
void BM_BuildAliasTable10k(benchmark::State& state)
{
    std::vector<std::wstring> phrases;
    for (int i = 0; i < 4000; ++i) {
        phrases.push_back(L"программа" + std::to_wstring(i));
        phrases.push_back(L"app" + std::to_wstring(i));
    }
    for (int i = 0; i < 2000; ++i)
        phrases.push_back(L"выученная" + std::to_wstring(i));
    const std::wstring target = L"/usr/bin/app --flag";
    for (auto _ : state) {
        AliasTable::Builder builder;
        for (const auto& phrase : phrases)
            builder.Add(phrase, target);
        auto storage = builder.Finish();
        benchmark::DoNotOptimize(storage.entries.data());
    }
}
BENCHMARK(BM_BuildAliasTable10k)->Unit(benchmark::kMicrosecond);

// 100,000 run aliases; the typed prefix matches 111 of them.
std::vector<std::wstring> CompletionKeys()
{
    std::vector<std::wstring> keys;
    for (int i = 0; i < 100000; ++i)
        keys.push_back(L"программа" + std::to_wstring(i));
    return keys;
}

constexpr const wchar_t* kTyped = L"открыть программа123";
constexpr const wchar_t* kPrefix = L"программа123";

void BM_CompletionFloorMapRangeWalk(benchmark::State& state)
{
    std::map<std::wstring, std::wstring> map;
    for (const auto& key : CompletionKeys())
        map.emplace(key, L"/usr/bin/x");
    const std::wstring prefix = kPrefix;
    for (auto _ : state) {
        std::wstring list;
        for (auto it = map.lower_bound(prefix); it != map.end() && it->first.starts_with(prefix); ++it) {
            list += it->first;
            list += L"\n\r";
        }
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_CompletionFloorMapRangeWalk);

void BM_SuggestCompletion100k(benchmark::State& state)
{
    Configuration settings;
    Session session;
    AliasTable::Builder builder;
    for (const auto& key : CompletionKeys())
        builder.Add(key, L"/usr/bin/x");
    settings.vocabulary.runTargets.Replace(builder.Finish());
    test::RecordingHost host;
    size_t shown = 0;
    for (auto _ : state) {
        SuggestCompletion(settings, session, host, kTyped);
        shown += host.responses.back().size();
        host.responses.clear();
    }
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_SuggestCompletion100k);

// Classification and reply of one line; the shell records instead of starting anything.
void BM_ExecuteCommandPerLine(benchmark::State& state)
{
    Configuration settings;
    ConfigPaths paths;
    ConfigLoader loader(settings, paths);
    Session session;
    ApplyConfigLines(settings, {L"[RUN_блокнот] = /usr/bin/gedit;", L"[STOP_браузер] = pkill firefox;",
                                L"[SEARCH_main_search] = https://s.example/?q=%search_word%;"});
    test::RecordingHost host;
    const std::wstring lines[] = {L"открыть блокнот", L"остановить браузер", L"поиск котики", L"привет мир",
                                  L"открыть неизвестное"};
    size_t i = 0;
    for (auto _ : state) {
        ExecuteCommand(settings, session, loader, host, lines[i++ % std::size(lines)]);
        host.calls.clear();
        host.offers.clear();
        host.responses.clear();
    }
}
BENCHMARK(BM_ExecuteCommandPerLine);

// The console's report, keeping each run's time so that the ratios to the floors can be printed after it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the ratio is of the least times where a benchmark computes them, else of the medians:
        // this shared machine moves single runs by a third.
        for (const auto& run : runs) {
            if (run.error_occurred)
                continue;
            const double time = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                least[run.run_name.str()] = time;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.str()] = time;
            else if (run.run_type == Run::RT_Iteration)
                times[run.run_name.str()] = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of each benchmark: the least or the median of its repetitions where there are any.
    double TimeOf(const std::string& name) const
    {
        if (const auto found = least.find(name); found != least.end())
            return found->second;
        const auto median = medians.find(name);
        if (median != medians.end())
            return median->second;
        const auto time = times.find(name);
        return time == times.end() ? 0 : time->second;
    }

    std::map<std::string, double> times;
    std::map<std::string, double> medians;
    std::map<std::string, double> least;
};

} // namespace
} // namespace malvory

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    malvory::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> ratios[] = {
        {"BM_LoadConfiguration10k", "BM_LoadFloorReadAndDecode"},
        {"BM_SuggestCompletion100k", "BM_CompletionFloorMapRangeWalk"},
    };
    for (const auto& [measured, floor] : ratios) {
        const double a = reporter.TimeOf(measured);
        const double b = reporter.TimeOf(floor);
        if (a > 0 && b > 0)
            std::printf("%s / %s = %.2fx\n", measured, floor, a / b);
    }
    benchmark::Shutdown();
    return 0;
}

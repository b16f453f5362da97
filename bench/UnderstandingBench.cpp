// Speed of the understanding tiers with 10,000 aliases: building the index once per load, and one line that
// goes through every tier before it resolves, is guessed or is found to mean nothing.
#include "common/Text.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "interpreter/Understanding.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace malvory {
namespace {

// 8,000 run and 2,000 stop phrases of one or two made-up Russian words of 4 to 11 letters, and the phrases the
// lines below mean.
std::vector<std::wstring> ConfigurationLines()
{
    std::mt19937 random(7);
    const auto word = [&random] {
        std::uniform_int_distribution<int> length(4, 11);
        std::uniform_int_distribution<int> letter(0, 31);
        std::wstring text;
        for (int i = length(random); i > 0; --i)
            text += static_cast<wchar_t>(L'а' + letter(random));
        return text;
    };
    std::vector<std::wstring> lines{L"[OPT_APP_UNDERSTAND] = 1;", L"[run_aliases] = run|open|открыть|запустить;",
                                    L"[stop_aliases] = stop|остановить|закрыть;",
                                    L"[RUN_папка загрузки] = /home/u/Downloads;", L"[RUN_браузер] = firefox;"};
    for (int i = 0; i < 10000; ++i) {
        const std::wstring phrase = i % 3 == 0 ? word() + L" " + word() : word();
        lines.push_back((i < 8000 ? L"[RUN_" : L"[STOP_") + phrase + L"] = /usr/bin/app" + std::to_wstring(i) + L";");
    }
    return lines;
}

struct Loaded {
    Configuration settings;
    Session session;
    Loaded() { ApplyConfigLines(settings, ConfigurationLines()); }
};

void BM_BuildUnderstandingIndex10k(benchmark::State& state)
{
    Loaded loaded;
    for (auto _ : state) {
        UnderstandingIndex index(loaded.settings.vocabulary);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_BuildUnderstandingIndex10k)->Unit(benchmark::kMillisecond);

// The line in the other layout, with punctuation and a politeness word, in other word forms; arg 1 adds a typo,
// arg 2 means nothing at all.
void BM_UnderstandEveryTier10k(benchmark::State& state)
{
    const wchar_t* const lines[] = {L"Jnrhjqnt? gj;fkeqcnf? gfgre pfuheprb!", L"Jnrhjqnt? gj;fkeqcnf? gfgre pfuhefrb!",
                                    L"Jnrhjqnt? gj;fkeqcnf? xnjnj ytgjyznyjt!"};
    const Understood::Kind kinds[] = {Understood::Kind::Resolved, Understood::Kind::Guess, Understood::Kind::Nothing};
    const auto which = static_cast<size_t>(state.range(0));
    Loaded loaded;
    const std::wstring line = FoldCase(lines[which]);
    // The index is built once per load, before the first line.
    if (UnderstandCommand(loaded.settings, loaded.session, line).kind != kinds[which]) {
        state.SkipWithError("the line is not understood as expected");
        return;
    }
    for (auto _ : state) {
        Understood understood = UnderstandCommand(loaded.settings, loaded.session, line);
        benchmark::DoNotOptimize(understood);
    }
}
BENCHMARK(BM_UnderstandEveryTier10k)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace malvory

BENCHMARK_MAIN();

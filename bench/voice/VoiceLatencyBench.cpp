// From the stop press to the recognised command's reply, against the local HTTPS stub with the paced
// ALSA test device as the input. The manual time of StopToReply leaves out the time spent in curl's
// run (start, request, exit); the counters give the whole figure and curl's share.

#include "support/VoiceWorld.h"

#include "common/CommandHost.h"
#include "common/Shell.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "interpreter/Dispatch.h"
#include "interpreter/Session.h"
#include "platform/AudioCapture.h"
#include "platform/ChildProcess.h"
#include "speech/RecognitionAnswer.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/VoiceFlow.h"
#include "speech/WaveFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace malvory {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Set below as the recognition key and handed to the world with the answer, so both uses must stay
// the same string. It is widened one char to one wchar_t.
const std::string kKey = "a1b2c3d4-e5f6-4711-8899-aabbccddeeff";
// The answer holds two variants, with confidences 0.8 and 0.6. The loop checks only that some
// recognised reply came, not which one.
const std::string kAnswer = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<recognitionResults success=\"1\">\n"
                            "  <variant confidence=\"0.8\">который час</variant>\n"
                            "  <variant confidence=\"0.6\">которые часы</variant>\n</recognitionResults>\n";

// Wraps the real runner and times each Run, so the loop can take curl's share out of the manual
// time.
class TimedRunner final : public ChildProcessRunner {
public:
    // Holds only the latest call's time, zero before the first call. If one stop runs several
    // children, only the last one is counted.
    Clock::duration lastRun{};
    ChildOutcome Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
                     std::chrono::milliseconds limit, std::size_t outputLimit) override
    {
        const auto start = Clock::now();
        const ChildOutcome outcome = m_inner->Run(program, arguments, input, limit, outputLimit);
        lastRun = Clock::now() - start;
        return outcome;
    }

private:
    std::unique_ptr<ChildProcessRunner> m_inner = CreateChildProcessRunner();
};

// The record button as OnRecord reads it; the loop sets checked before each call.
struct Button final : RecordButtonState {
    bool checked = false;
    bool IsRecordChecked() const override { return checked; }
};

// Keeps the last reply and when it came; the recognised command opens nothing.
class TimedHost final : public CommandHost, public Shell {
public:
    // Stamps the time before keeping the text. The loop reads both through references after the
    // stop call.
    void ReplaceResponseLine(const std::wstring& text) override
    {
        replied = Clock::now();
        reply = text;
    }
    void OfferToLearn(const std::wstring&) override {}
    Shell& SystemShell() override { return *this; }
    // Reports a start without opening anything.
    ShellOutcome Open(const std::wstring&, const std::wstring&) override { return ShellOutcome::Started; }
    void OpenCommandPrompt() override {}

    Clock::time_point replied;
    std::wstring reply;
};

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void StopToReply(benchmark::State& state)
{
    std::string error;
    // Without the world there is nothing to answer, so the benchmark is skipped with its error.
    const auto world = testing::VoiceWorld::Start(error);
    if (!world) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->Answer(kKey, kAnswer);
    // The working folder moves to a temporary folder and is restored after the loop. That also
    // happens after a failed iteration, since the skip only breaks the loop.
    const auto previousFolder = std::filesystem::current_path();
    const auto folder = std::filesystem::temp_directory_path() / "malvory-voice-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    Configuration settings;
    ConfigPaths paths;
    ConfigLoader loader(settings, paths);
    Session session;
    settings.recognition.recognitionHost = world->Host();
    settings.recognition.recognitionKey = std::wstring(kKey.begin(), kKey.end());
    std::unique_ptr<AudioCapture> device = CreateAudioCapture();
    TimedRunner curl;
    SpeechCapture capture(*device);
    TimedHost host;
    // Each recognised phrase runs through ExecuteCommand with the same settings, session, loader
    // and host, so its reply lands in the host.
    SpeechRecognizer recognizer(settings.recognition, curl, host, [&](const std::wstring& phrase) {
        ExecuteCommand(settings, session, loader, host, phrase);
    });
    VoiceFlow flow(capture, recognizer, host);
    Button button;
    const Clock::time_point& replied = host.replied;
    const std::wstring& reply = host.reply;

    // Sums over all iterations; the counters below divide by the count. For example, 10 iterations
    // totalling 4000 ms report 400.
    double totalMs = 0;
    double curlMs = 0;
    for (auto _ : state) {
        button.checked = true;
        // The checked call begins the press, the sleep holds it for the argument's milliseconds,
        // and the unchecked call is the stop.
        flow.OnRecord(button);
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        button.checked = false;
        // Taken just before the stop call. The difference below is the reply's delay only if the
        // reply arrives during that call; otherwise replied holds an earlier time.
        const auto pressed = Clock::now();
        flow.OnRecord(button);
        // An error text or the speak-now hint means no command was recognised, so the run stops
        // rather than record a meaningless time.
        if (reply.starts_with(L"Непредвиденная") || reply == kSpeakNowHint) {
            state.SkipWithError("no recognised reply");
            break;
        }
        const auto total = replied - pressed;
        totalMs += Milliseconds(total);
        curlMs += Milliseconds(curl.lastRun);
        // Manual time is in seconds and leaves out curl: a total of 900 ms with 600 ms in curl
        // records 0.3 s.
        state.SetIterationTime(std::chrono::duration<double>(total - curl.lastRun).count());
    }
    state.counters["total_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["curl_ms"] = benchmark::Counter(curlMs, benchmark::Counter::kAvgIterations);
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
}
// The argument is how long the record button stays pressed, in milliseconds.
BENCHMARK(StopToReply)->Arg(500)->Arg(5000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// What our side adds to curl's run: starting a program and learning of its exit.
void StartAndAwaitExit(benchmark::State& state)
{
    // Runs a program that exits at once, with a short input, a 5 s limit and an output limit of 1
    // << 20.
    std::unique_ptr<ChildProcessRunner> runner = CreateChildProcessRunner();
    for (auto _ : state)
        benchmark::DoNotOptimize(runner->Run("true", {}, "input", 5s, 1 << 20));
}
BENCHMARK(StartAndAwaitExit)->Unit(benchmark::kMillisecond);

void ReadTypicalAnswer(benchmark::State& state)
{
    const auto path = std::filesystem::temp_directory_path() / "malvory-bench-speech.xml";
    // Written once before the loop, so only the reading is timed.
    std::ofstream(path) << kAnswer;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRecognitionAnswer(path.string()));
    std::filesystem::remove(path);
}
BENCHMARK(ReadTypicalAnswer)->Unit(benchmark::kMicrosecond);

void WriteTenSecondRecording(benchmark::State& state)
{
    // The byte value does not matter here; the buffer's size sets how much each iteration writes.
    const std::vector<std::uint8_t> samples(kCaptureBufferBytes, 7);
    const auto path = (std::filesystem::temp_directory_path() / "malvory-bench-speech.wav").string();
    // Each iteration overwrites the same file with the default format.
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteWaveFile(path, WaveFormat{}, samples));
    std::filesystem::remove(path);
}
BENCHMARK(WriteTenSecondRecording)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace malvory

BENCHMARK_MAIN();

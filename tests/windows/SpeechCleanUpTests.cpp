#include "WindowsTestSupport.h"
#include "config/RecognitionSettings.h"
#include "platform/ChildProcess.h"
#include "speech/SpeechCapture.h"
#include "speech/SpeechRecognizer.h"
#include "speech/WaveFile.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace malvory {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

// Wine shows a file with the owner-only access list as read-only where the file system keeps access lists;
// each working file is made so here, whatever this file system keeps.
void MakeReadOnly(const char* name)
{
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    if (fs::exists(wide))
        SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY);
}

// curl is missing, after the request body was written.
class ReadOnlyFilesNoCurl final : public ChildProcessRunner {
public:
    ChildOutcome Run(const std::string&, const std::vector<std::string>&, const std::string&, std::chrono::milliseconds,
                     std::size_t) override
    {
        for (const char* name : {"speech.wav", "speech.pcm", "speech-16k.wav"})
            MakeReadOnly(name);
        return {ChildOutcome::Kind::NotStarted, ERROR_FILE_NOT_FOUND, {}};
    }
};

TEST(WindowsSpeechCleanUpTest, ReadOnlyWorkingFilesAreRemovedToo)
{
    TemporaryFolder folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path());
    RecognitionSettings settings;
    settings.recognitionKey = std::wstring(36, L'k');
    ReadOnlyFilesNoCurl curl;
    test::RecordingHost host;
    SpeechRecognizer recognizer{settings, curl, host, [](const std::wstring&) {}};
    const std::vector<std::uint8_t> samples(4 * 4410, 0);
    for (const wchar_t* protocol : {L"", L"speechkit", L"whisper"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(protocol)));
        settings.recognitionProtocol = protocol;
        ASSERT_TRUE(WriteWaveFile(kSpeechWaveFile, WaveFormat{}, samples));
        recognizer.RecognizeSpeech();
        for (const wchar_t* name : {L"speech.wav", L"speech.pcm", L"speech-16k.wav", L"speech.xml"})
            EXPECT_FALSE(fs::exists(folder / name)) << testing::PrintToString(std::wstring(name));
    }
    fs::current_path(before);
}

} // namespace
} // namespace malvory

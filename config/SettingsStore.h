#pragma once

#include "common/Colour.h"
#include "config/AliasTable.h"
#include "config/FileSource.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

// The colour slots of the skin, in the order of their configuration keys.
enum class SkinColour {
    AppBg,
    AppBorder,
    SplashBg,
    SplashText,
    CommandLineBg,
    CommandLineText,
    ResponseLineBg,
    ResponseLineText,
    ButtonBorderNormal,
    ButtonFillNormal,
    ButtonTextNormal,
    ButtonBorderHover,
    ButtonFillHover,
    ButtonTextHover,
    ButtonBorderDown,
    ButtonFillDown,
    ButtonTextDown,
    CheckedBorderNormal,
    CheckedFillNormal,
    CheckedTextNormal,
    CheckedBorderHover,
    CheckedFillHover,
    CheckedTextHover,
    CheckedBorderDown,
    CheckedFillDown,
    CheckedTextDown,
    Count
};

inline constexpr size_t kSkinColourCount = static_cast<size_t>(SkinColour::Count);

// The configuration key of each slot, e.g. "SKIN_COLOR_APP_BG".
extern const std::array<std::wstring_view, kSkinColourCount> kSkinColourKeys;
// The colour each slot holds until a configuration sets it.
extern const std::array<Colour, kSkinColourCount> kSkinColourDefaults;

// The single process-wide record of settings and shared state. Tests build their own instances.
struct SettingsStore {
    SettingsStore();

    // Fixed start-up values.
    std::wstring appName = L"Malvory";
    std::wstring adminPrefix = L"[A] ";
    std::int32_t windowWidth = 450;
    std::int32_t windowHeight = 250;
    std::int32_t splashWidth = 450;
    std::int32_t splashHeight = 250;
    bool splashImage = true;
    std::wstring modulePath;
    std::array<std::uint16_t, 4> version{};
    std::wstring versionString;

    // Colours and options.
    std::array<Colour, kSkinColourCount> colours;
    std::wstring showPosition = L"center";
    bool recordStayOnTop = true;
    std::wstring reloadPattern = L"^(обновить|refresh|update)$";
    std::wstring recognitionKey = L"0";
    // Empty: the chosen protocol's own service host.
    std::wstring recognitionHost;
    // "xml", "speechkit" or "whisper"; anything else is read as "xml".
    std::wstring recognitionProtocol = L"xml";
    std::wstring recognitionFolder;
    std::wstring recognitionUrl = L"http://127.0.0.1:8080/inference";
    std::wstring recognitionModel = L"whisper-1";

    // Verb lists, folded, words separated by "|".
    std::wstring runVerbs = L"run|open|открыть|запустить";
    std::wstring searchVerbs = L"search|поиск";
    std::wstring stopVerbs = L"stop|остановить";

    AliasTable runTargets;
    AliasTable searchTargets;
    AliasTable stopTargets;

    // Where the configuration lives.
    std::wstring exeFolder;
    std::wstring configFolder;
    std::wstring mainConfigPath;
    std::wstring learnBaseName;

    // Loader state shared by all loads; only commentState survives from one load to the next.
    std::vector<std::wstring> groupStack;
    bool commentState = false;
    bool learnBaseIncluded = false;
    // Set while the learned-commands file is read: text from users and the recognition service, no includes.
    bool readingLearnBase = false;
    // Files being read by the current load, so that an include cycle is cut.
    std::vector<std::wstring> filesBeingRead;
    // What the current load may still read of the main file and its includes (kMaxConfigFileBytes in all).
    // The learned base, read once by every load, has its own limit: its first read of a load is not counted.
    size_t loadBytesLeft = kMaxConfigFileBytes;
    bool learnBaseReadThisLoad = false;

    // Held by a load from reading to applying, and by a learned-commands append from writing to inserting,
    // so that no learned phrase is lost between the two.
    std::mutex configMutex;

    // Interpreter state.
    std::wstring lastCommand;
    std::wstring completion;

    Colour colour(SkinColour slot) const { return colours[static_cast<size_t>(slot)]; }
};

// The process-wide instance, created with its defaults at first use.
SettingsStore& TheSettings();

} // namespace malvory

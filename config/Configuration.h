#pragma once

#include "config/RecognitionSettings.h"
#include "config/SkinColours.h"
#include "config/Vocabulary.h"

#include <mutex>
#include <string>

namespace malvory {

// What a load of the configuration files produces; each value keeps its default until a file sets it.
struct Configuration {
    SkinColours skin;
    std::wstring showPosition = L"center";
    bool recordStayOnTop = true;
    // Whether a line that matches nothing letter for letter is tried again in the understanding tiers.
    bool understand = false;
    std::wstring reloadPattern = L"^(обновить|refresh|update)$";
    RecognitionSettings recognition;
    Vocabulary vocabulary;

    // Held by a load from reading to applying, and by a learned-commands append from writing to inserting,
    // so that no learned phrase is lost between the two.
    std::mutex mutex;
};

} // namespace malvory

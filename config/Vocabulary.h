#pragma once

#include "config/AliasTable.h"

#include <string>

namespace malvory {

// What the words of a command mean: the verbs and, per verb, the phrases with their targets.
struct Vocabulary {
    // Folded, words separated by "|".
    std::wstring runVerbs = L"run|open|открыть|запустить";
    std::wstring searchVerbs = L"search|поиск";
    std::wstring stopVerbs = L"stop|остановить";

    AliasTable runTargets;
    AliasTable searchTargets;
    AliasTable stopTargets;
};

} // namespace malvory

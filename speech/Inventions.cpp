#include "speech/Inventions.h"

#include "common/Text.h"

#include <array>

namespace malvory {

namespace {

struct Invention {
    std::wstring_view words; // normalised
    bool namesFollow;        // any words after it belong to it (the names in a credit)
};

// What whisper-type recognisers write for silence or noise in Russian, learned from the videos they were
// trained on.
// clang-format off
constexpr std::array kInventions{
    Invention{L"продолжение следует", false},
    Invention{L"спасибо за просмотр", false},
    Invention{L"спасибо за внимание", false},
    Invention{L"благодарю за внимание", false},
    Invention{L"подписывайтесь на канал", false},
    Invention{L"ставьте лайки и подписывайтесь на канал", false},
    Invention{L"до новых встреч", false},
    Invention{L"увидимся в следующем видео", false},
    Invention{L"динамичная музыка", false},
    Invention{L"спокойная музыка", false},
    Invention{L"тревожная музыка", false},
    Invention{L"музыкальная заставка", false},
    Invention{L"субтитры сделал", true},
    Invention{L"субтитры делал", true},
    Invention{L"субтитры создавал", true},
    Invention{L"субтитры подготовил", true},
    Invention{L"субтитры подогнал", true},
    Invention{L"редактор субтитров", true},
};
// clang-format on

bool IsWordCharacter(wchar_t character)
{
    if (character < 0x80)
        return (character >= L'a' && character <= L'z') || (character >= L'A' && character <= L'Z') ||
               (character >= L'0' && character <= L'9');
    // Latin-1 punctuation and signs, × and ÷, general punctuation (dashes, quotes, «…»), and the symbol blocks
    // (notes, arrows, dingbats) separate words; letters of every script are words.
    return character >= 0xC0 && character != 0xD7 && character != 0xF7 &&
           !(character >= 0x2000 && character <= 0x2BFF) && !(character >= 0x3000 && character <= 0x303F);
}

} // namespace

std::wstring NormaliseTranscript(std::wstring_view transcript)
{
    std::wstring normal;
    normal.reserve(transcript.size());
    for (const wchar_t character : transcript) {
        if (!IsWordCharacter(character)) {
            if (!normal.empty() && normal.back() != L' ')
                normal += L' ';
            continue;
        }
        const wchar_t folded = FoldCharacter(character);
        normal += (folded == L'ё' || folded == L'Ё') ? L'е' : folded;
    }
    if (!normal.empty() && normal.back() == L' ')
        normal.pop_back();
    return normal;
}

bool IsRecogniserInvention(std::wstring_view transcript)
{
    const std::wstring normal = NormaliseTranscript(transcript);
    std::wstring_view rest = normal;
    while (!rest.empty()) {
        bool found = false;
        for (const Invention& invention : kInventions) {
            if (!rest.starts_with(invention.words))
                continue;
            const std::wstring_view after = rest.substr(invention.words.size());
            if (invention.namesFollow && (after.empty() || after.front() == L' ')) {
                rest = {};
            } else if (after.empty()) {
                rest = after;
            } else if (after.front() == L' ') {
                rest = after.substr(1);
            } else {
                continue;
            }
            found = true;
            break;
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace malvory

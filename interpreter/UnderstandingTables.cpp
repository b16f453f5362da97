#include "interpreter/UnderstandingTables.h"

#include <array>

namespace malvory {

std::span<const KeyboardLayout> KeyboardLayouts()
{
    // The keys that type letters in the Russian layout, unshifted and shifted, and the keys whose punctuation
    // differs; Latin capitals are folded before the conversion, so caps lock needs no rows of its own.
    static constexpr std::array kLayouts{
        KeyboardLayout{L"ЙЦУКЕН", L"`qwertyuiop[]asdfghjkl;'zxcvbnm,./~{}:\"<>?@#$^&",
                       L"ёйцукенгшщзхъфывапролджэячсмитьбю.ёхъжэбю,\"№;:?"},
    };
    return kLayouts;
}

std::span<const std::wstring_view> PolitenessPhrases()
{
    static constexpr std::array<std::wstring_view, 20> kPhrases{
        L"пожалуйста",    L"пожалуйсто",     L"плиз",         L"please",       L"будь добр",
        L"будь добра",    L"будьте добры",   L"будь любезен", L"будь любезна", L"будьте любезны",
        L"будь так добр", L"будь так добра", L"можешь",       L"можете",       L"мне",
        L"скажи",         L"скажите",        L"подскажи",     L"подскажите",   L"ну",
    };
    return kPhrases;
}

std::span<const VerbEnding> VerbEndings()
{
    static constexpr std::array kEndings{
        VerbEnding{L"ой", L"ыть"},   // открой, закрой
        VerbEnding{L"и", L"ить"},    // запусти, останови, включи
        VerbEnding{L"и", L"еть"},    // посмотри
        VerbEnding{L"и", L"уть"},    // верни, сверни
        VerbEnding{L"ди", L"ти"},    // найди
        VerbEnding{L"ай", L"ать"},   // перечитай, сыграй
        VerbEnding{L"яй", L"ять"},   // поменяй
        VerbEnding{L"ей", L"еть"},   // согрей
        VerbEnding{L"ь", L"ить"},    // поставь
        VerbEnding{L"ши", L"сать"},  // напиши
        VerbEnding{L"жи", L"зать"},  // покажи
        VerbEnding{L"щи", L"скать"}, // поищи
    };
    return kEndings;
}

} // namespace malvory

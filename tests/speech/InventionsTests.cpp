/*
 * These tables check transcript normalisation and invention detection. Normalising folds case and
 * "ё" to "е", turns punctuation and symbols into spaces, and collapses runs of spaces, so a
 * transcript of only marks becomes empty. A transcript counts as invented only when all of it is
 * such filler. Filler repeated twice, two filler sentences in a row, a bracketed sound note and
 * bare punctuation are all invented. An extra word before or after the filler, or a word that only
 * begins like it, makes the transcript an ordinary command.
 */
#include "common/Text.h"
#include "speech/Inventions.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

TEST(NormaliseTranscript, FoldsCaseAndYoAndMakesPunctuationSpaces)
{
    struct Row {
        std::wstring transcript;
        std::wstring normal;
    };
    const Row rows[] = {
        {L"", L""},
        {L"  …!?  ", L""},
        {L"Продолжение следует...", L"продолжение следует"},
        {L"«ЕЩЁ»  раз,\tдва—три", L"еще раз два три"},
        {L"Субтитры сделал DimaTorzok", L"субтитры сделал dimatorzok"},
        {L"А.Синецкая", L"а синецкая"},
        {L"♪ ♪", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.transcript));
        EXPECT_EQ(NormaliseTranscript(row.transcript), row.normal);
    }
}

TEST(IsRecogniserInvention, DropsOnlyAWholeInventedTranscript)
{
    struct Row {
        std::wstring transcript;
        bool invented;
    };
    const Row rows[] = {
        {L"Продолжение следует…", true},
        {L"ПРОДОЛЖЕНИЕ СЛЕДУЕТ!", true},
        {L"  продолжение   следует  ", true},
        {L"Субтитры сделал DimaTorzok", true},
        {L"Субтитры создавал DimaTorzok", true},
        {L"Субтитры делал DimaTorzok.", true},
        {L"Спасибо за просмотр!", true},
        {L"Спасибо за просмотр. Подписывайтесь на канал!", true},
        {L"Редактор субтитров А.Синецкая Корректор А.Егорова", true},
        {L"Продолжение следует... Продолжение следует...", true},
        {L"[ДИНАМИЧНАЯ МУЗЫКА]", true},
        {L"♪", true},
        {L"...", true},
        // Commands that only contain such words, and words that only begin like them.
        {L"открыть продолжение следует", false},
        {L"поиск спасибо за просмотр", false},
        {L"поиск субтитры сделал кто", false},
        {L"Продолжение следует завтра", false},
        {L"продолжение", false},
        {L"спасибо", false},
        {L"субтитры", false},
        {L"субтитры сделаны", false},
        {L"редактор субтитровый", false},
        {L"открыть браузер", false},
        {L"музыка", false},
        {L"который час", false},
        {L"Спасибо за просмотр открыть браузер", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.transcript));
        EXPECT_EQ(IsRecogniserInvention(row.transcript), row.invented);
    }
}

} // namespace
} // namespace malvory

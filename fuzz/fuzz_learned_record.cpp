// Learning a phrase: the input is the phrase and the command, separated by a NUL byte. Whatever the check
// accepts must read back at the next load as exactly those phrases and that command, and as nothing else.
#include "FuzzInput.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/LearnBase.h"
#include "config/Settings.h"
#include "support/MemoryFiles.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace malvory;
    auto parts = fuzz::Parts(fuzz::Bytes(data, size), '\0', 2);
    if (parts.size() != 2)
        return 0;
    // Line breaks are stored as spaces; the record below is built from what is stored.
    std::wstring phrase = fuzz::Text(parts[0]);
    std::wstring command = fuzz::Text(parts[1]);
    for (std::wstring* text : {&phrase, &command})
        std::replace_if(
            text->begin(), text->end(), [](wchar_t c) { return c == L'\n' || c == L'\r'; }, L' ');
    if (CheckLearnedCommand(phrase, command) != LearnOutcome::Stored)
        return 0;
    // The record as the writer appends it, the one format a load reads.
    std::wstring records;
    for (const auto& part : Split(phrase, L'|'))
        records += L"\n[run_" + part + L"] = " + command + L";";
    test::MemoryFiles files;
    files.files[L"/f/conf/xConfig.xcfg"] = "";
    files.files[L"/f/conf/xConfig.learnbase.xcfg"] = EncodeUtf8(records);
    Configuration settings;
    ConfigPaths paths;
    LocateConfigFiles(paths, L"/f/malvory");
    ConfigLoader loader(settings, paths, files);
    if (!loader.Load() || loader.IsCommentOpen() || settings.vocabulary.runVerbs != Vocabulary().runVerbs)
        std::abort();
    for (const auto& part : Split(phrase, L'|')) {
        if (settings.vocabulary.runTargets.Lookup(FoldCase(Trim(part))) != Trim(command))
            std::abort();
    }
    return 0;
}

/*
 * Tests the configuration readers: colour values, alias lists, name-and-argument splitting, how
 * entries are applied to a Configuration, and loading through ConfigLoader. Two tests hold a
 * hand-written reader to a reference boost pattern, case by case. ApplyTest feeds entry lines
 * straight into a fresh Configuration, so its defaults are visible. LoadTest goes through
 * ConfigLoader over in-memory files under /m/conf, covering the main file, included files and the
 * learned-commands file.
 */
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/Settings.h"
#include "support/MemoryFiles.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

namespace malvory {
namespace {

// One colour text, whether it should parse, and the colour expected when it does.
struct ColourCase {
    const wchar_t* text;
    bool valid;
    Colour colour;
};

TEST(ParseColour, AcceptsBothFormsWithSpacesOnlyWhereAllowed)
{
    // Each component takes up to three digits, the first of them at most 2, so 299 is accepted and
    // wraps modulo 256: 299 gives 43 and 260 gives 4, while 300 is rejected. Spaces may follow
    // RGB, "(" and each comma and may precede ")", but not a comma. Hex needs exactly six digits
    // in either case, with spaces allowed between them.
    const ColourCase cases[] = {
        {L"RGB(45,45,48)", true, {45, 45, 48}},
        {L"rgb( 45, 45, 48 )", true, {45, 45, 48}},
        {L"RGB (45,45,48)", true, {45, 45, 48}},
        {L"#2D2D30", true, {45, 45, 48}},
        {L"#2d2d30", true, {45, 45, 48}},
        {L"# 2D 2D 30", true, {45, 45, 48}},
        {L"RGB(299, 0, 0)", true, {43, 0, 0}},
        {L"RGB(260, 0, 0)", true, {4, 0, 0}},
        {L"RGB(0,0,7)", true, {0, 0, 7}},
        {L"RGB(45 ,45,48)", false, {}},
        {L"RGB(300,0,0)", false, {}},
        {L"#2D2D3", false, {}},
        {L"#2D2D3G", false, {}},
        {L"#2D2D301", false, {}},
        {L"red", false, {}},
        {L"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.text));
        auto colour = ParseColour(c.text);
        ASSERT_EQ(colour.has_value(), c.valid);
        if (colour) {
            EXPECT_EQ(*colour, c.colour);
        }
    }
    // Red goes in the low byte: 45 + 11520 + 3145728 = 3157293.
    EXPECT_EQ(ParseColour(L"#2D2D30")->Ref(), 45u + 256u * 45u + 65536u * 48u);
}

// The hand-written reader must accept exactly what the colour patterns accept.
TEST(ParseColour, AgreesWithTheColourPatterns)
{
    // regex_match must cover the whole text, so a stray character before or after the colour,
    // including a trailing space, makes it invalid.
    const boost::wregex rgb(
        L"RGB([ ]*)\\(([ ]*)([0-2]?[0-9]?[0-9]),([ ]*)([0-2]?[0-9]?[0-9]),([ ]*)([0-2]?[0-9]?[0-9])([ ]*)\\)",
        boost::regex::perl | boost::regex::icase);
    const boost::wregex hex(L"\\#([ ]*)([a-fA-F0-9]{1})([ ]*)([a-fA-F0-9]{1})([ ]*)([a-fA-F0-9]{1})([ ]*)"
                            L"([a-fA-F0-9]{1})([ ]*)([a-fA-F0-9]{1})([ ]*)([a-fA-F0-9]{1})",
                            boost::regex::perl | boost::regex::icase);
    const wchar_t* texts[] = {L"RGB(1,2,3)",    L"rgb  (  1,  2,  3  )",
                              L"RgB(001,02,3)", L"RGB(1, 2, 3 ) ",
                              L"RGB(1,2)",      L"RGB(1,2,3,4)",
                              L"RGB(2999,0,0)", L"RGB(-1,0,0)",
                              L"RGB( 1 , 2,3)", L"RGB(1,2,3)x",
                              L"xRGB(1,2,3)",   L"RGB1,2,3)",
                              L"#abcdef",       L"#ABCDEF",
                              L"# a b c d e f", L"#abcde f ",
                              L"##abcdef",      L"#abcdeg",
                              L"#abcdef0",      L" #abcdef",
                              L"RGB(0,0,0)",    L"RGB(299,299,299)",
                              L"RGB(300,1,1)",  L"RGB(09,9,99)"};
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(EncodeUtf8(text));
        const std::wstring subject(text);
        // The reader must succeed exactly when either pattern matches the whole text.
        EXPECT_EQ(ParseColour(text).has_value(), boost::regex_match(subject, rgb) || boost::regex_match(subject, hex));
    }
}

TEST(ExpandAliasList, FoldsTrimsAndExpandsArguments)
{
    // Alternatives are case-folded and trimmed around "|". A name(a!b) alternative becomes "name
    // a" and "name b", with spaces inside the brackets kept: "open(a ! b)" gives "open a " and
    // "open  b". The last character is taken as the closing bracket even when it is not one, so
    // "open(file" gives "open fil". Empty alternatives are kept.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Run | ЗАПУСТИ", L"run|запусти"},
        {L"run|open|открыть(файл!папку)", L"run|open|открыть файл|открыть папку"},
        {L"open(a ! b)", L"open a |open  b"},
        {L"open(file", L"open fil"},
        {L"", L""},
        {L"a||b|", L"a||b|"},
        {L"x", L"x"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(EncodeUtf8(value));
        EXPECT_EQ(ExpandAliasList(value), expected);
    }
}

// The hand-written split must give what the name-and-argument pattern gives.
TEST(SplitNameAndArguments, AgreesWithThePattern)
{
    // Group 1 takes the first character and everything before the next "(". Group 3 must take at
    // least one character, so group 2 gets the rest but the last one. "open(docs!music)" splits
    // into "open", "(docs!music" and ")". "ab" splits into "a", "" and "b".
    const boost::wregex pattern(L"(.[^(]*)(.*)(.[)]*)", boost::regex::perl | boost::regex::icase);
    const wchar_t* texts[] = {
        L"open(docs!music)",  L"open(file",      L"open(", L"(abc)", L"ab",          L"a(b", L"x(y)(z)",
        L"Папка(Фото!Видео)", L"no parens here", L"((",    L"a)",    L"open(a ! b)", L"(a"};
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(EncodeUtf8(text));
        boost::wsmatch match;
        std::wstring subject(text);
        ASSERT_TRUE(boost::regex_search(subject, match, pattern));
        auto split = SplitNameAndArguments(text);
        ASSERT_TRUE(split);
        EXPECT_EQ(split->head, FoldCase(Trim(match[1].str())));
        std::wstring arguments = FoldCase(Trim(match[2].str()));
        // The first character of group 2, normally "(", is not part of the arguments.
        EXPECT_EQ(split->arguments, arguments.empty() ? arguments : arguments.substr(1));
    }
    // The pattern needs at least two characters, so a single character or an empty text gives no
    // split.
    EXPECT_FALSE(SplitNameAndArguments(L"a"));
    EXPECT_FALSE(SplitNameAndArguments(L""));
}

class ApplyTest : public ::testing::Test {
protected:
    Configuration settings;
    void Apply(std::vector<std::wstring> lines) { ApplyConfigLines(settings, lines); }
    std::wstring Run(const std::wstring& phrase)
    {
        return settings.vocabulary.runTargets.Lookup(phrase).value_or(L"<none>");
    }
};

TEST_F(ApplyTest, ColourEntriesInEveryKeySpelling)
{
    // Key names ignore case, and a dot counts as an underscore.
    const wchar_t* lines[] = {L"[SKIN_COLOR_APP_BG] = RGB(1,2,3);", L"[skin_color_app_bg] = #010203;",
                              L"[SKIN.COLOR.APP_BG] = # 01 02 03;"};
    for (const wchar_t* line : lines) {
        SCOPED_TRACE(EncodeUtf8(line));
        // Clearing the first colour slot before each spelling keeps the previous spelling's value
        // from satisfying the check.
        settings.skin.colours[0] = {};
        Apply({line});
        EXPECT_EQ(settings.skin.ColourOf(SkinColour::AppBg), (Colour{1, 2, 3}));
    }
    // Values that fail to parse are skipped, so the colour set before stays.
    Apply({L"[SKIN_COLOR_APP_BG] = red;", L"[SKIN_COLOR_APP_BG] = RGB(45 ,45,48);"});
    EXPECT_EQ(settings.skin.ColourOf(SkinColour::AppBg), (Colour{1, 2, 3}));
    // Wrapping applies to entries too: 299 becomes 43.
    Apply({L"[SKIN_COLOR_FBTN_TEXT_HOVER] = RGB(299, 0, 0);"});
    EXPECT_EQ(settings.skin.ColourOf(SkinColour::ButtonTextHover), (Colour{43, 0, 0}));
}

TEST_F(ApplyTest, DefaultsHoldUntilAnEntrySetsThem)
{
    EXPECT_EQ(settings.skin.ColourOf(SkinColour::AppBg), (Colour{45, 45, 48}));
    EXPECT_EQ(settings.skin.ColourOf(SkinColour::CheckedTextDown), (Colour{37, 37, 39}));
    EXPECT_EQ(settings.showPosition, L"center");
    EXPECT_TRUE(settings.recordStayOnTop);
    EXPECT_FALSE(settings.understand);
    EXPECT_EQ(settings.reloadPattern, L"^(обновить|refresh|update)$");
    EXPECT_EQ(settings.recognition.recognitionKey, L"0");
    EXPECT_EQ(settings.vocabulary.runVerbs, L"run|open|открыть|запустить");
    EXPECT_EQ(settings.vocabulary.searchVerbs, L"search|поиск");
    EXPECT_EQ(settings.vocabulary.stopVerbs, L"stop|остановить");
}

TEST_F(ApplyTest, OptionsNeedAValue)
{
    struct Row {
        const wchar_t* line;
        bool stayOnTop;
    };
    // For a switch only "1" turns it on. "0", "yes" and an empty value leave it off.
    const Row rows[] = {{L"[OPT_APP_CONFIG_RECORD_STAYONTOP] = 0;", false},
                        {L"[OPT_APP_CONFIG_RECORD_STAYONTOP] = 1;", true},
                        {L"[OPT_APP_CONFIG_RECORD_STAYONTOP] = yes;", false},
                        {L"[OPT_APP_CONFIG_RECORD_STAYONTOP] = ;", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.line));
        Apply({row.line});
        EXPECT_EQ(settings.recordStayOnTop, row.stayOnTop);
    }
    // An empty string value leaves the earlier value in place (showPosition stays "bottom-right").
    // An unknown key is ignored, and key case does not matter.
    Apply({L"[OPT_APP_SHOWPOS] = bottom-right;", L"[OPT_APP_CONFIG_MAGICKEY] = Key;",
           L"[opt_app_config_updatecfg_aliases] = ^(x)$;", L"[OPT_APP_CONFIG_ASR_HOST] = 127.0.0.1:8443;",
           L"[OPT_APP_SHOWPOS] = ;", L"[UNKNOWN_KEY] = 1;"});
    EXPECT_EQ(settings.showPosition, L"bottom-right");
    EXPECT_EQ(settings.recognition.recognitionKey, L"Key");
    EXPECT_EQ(settings.reloadPattern, L"^(x)$");
    EXPECT_EQ(settings.recognition.recognitionHost, L"127.0.0.1:8443");
}

TEST_F(ApplyTest, UnderstandingIsOnOnlyWithOne)
{
    struct Row {
        const wchar_t* line;
        bool understand;
    };
    // The value must be exactly "1": "11" and "yes" turn it off.
    const Row rows[] = {{L"[OPT_APP_UNDERSTAND] = 1;", true},
                        {L"[OPT_APP_UNDERSTAND] = 0;", false},
                        {L"[opt_app_understand] = 1;", true},
                        {L"[OPT_APP_UNDERSTAND] = yes;", false},
                        {L"[OPT_APP_UNDERSTAND] = 11;", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeUtf8(row.line));
        Apply({row.line});
        EXPECT_EQ(settings.understand, row.understand);
    }
}

TEST_F(ApplyTest, RecognitionServiceKeysHaveDefaultsAndNeedAValue)
{
    EXPECT_EQ(settings.recognition.recognitionProtocol, L"xml");
    EXPECT_EQ(settings.recognition.recognitionHost, L"");
    EXPECT_EQ(settings.recognition.recognitionFolder, L"");
    EXPECT_EQ(settings.recognition.recognitionUrl, L"http://127.0.0.1:8080/inference");
    EXPECT_EQ(settings.recognition.recognitionModel, L"whisper-1");
    // The empty protocol and model values at the end leave the values set just before.
    Apply({L"[OPT_APP_CONFIG_ASR_PROTOCOL] = whisper;", L"[opt_app_config_asr_folder] = b1g0folder;",
           L"[OPT_APP_CONFIG_ASR_URL] = http://127.0.0.1:9000/v1/audio/transcriptions;",
           L"[OPT_APP_CONFIG_ASR_MODEL] = Systran/faster-whisper-small;", L"[OPT_APP_CONFIG_ASR_PROTOCOL] = ;",
           L"[OPT_APP_CONFIG_ASR_MODEL] = ;"});
    EXPECT_EQ(settings.recognition.recognitionProtocol, L"whisper");
    EXPECT_EQ(settings.recognition.recognitionFolder, L"b1g0folder");
    EXPECT_EQ(settings.recognition.recognitionUrl, L"http://127.0.0.1:9000/v1/audio/transcriptions");
    EXPECT_EQ(settings.recognition.recognitionModel, L"Systran/faster-whisper-small");
}

TEST_F(ApplyTest, AliasKeysBuildFoldedPhrases)
{
    // The text after RUN_ is an alias list. Phrases are case-folded, including Ё, and dots become
    // underscores. The prefix must be exactly RUN_, so RUNNER_x and XRUN_y add nothing.
    Apply({
        L"[RUN_notepad|блокнот] = C:\\Windows\\notepad.exe;",
        L"[RUN_Блокнот] = second;",
        L"[RUN_ЁЛКА] = tree;",
        L"[RUN_open(docs!music)] = explorer.exe;",
        L"[RUN_notepad.exe] = x;",
        L"[RUN_] = empty;",
        L"[RUN_a| b |] = list;",
        L"[RUNNER_x] = no;",
        L"[XRUN_y] = no;",
        L"[STOP_мой браузер] = kill;",
        L"[SEARCH_main_search] = https://find.example/?q=%search_word%;",
    });
    EXPECT_EQ(Run(L"notepad"), L"C:\\Windows\\notepad.exe");
    EXPECT_EQ(Run(L"блокнот"), L"C:\\Windows\\notepad.exe");
    EXPECT_EQ(Run(L"Ёлка"), L"tree");
    EXPECT_EQ(Run(L"open docs"), L"explorer.exe");
    EXPECT_EQ(Run(L"open music"), L"explorer.exe");
    EXPECT_EQ(Run(L"notepad_exe"), L"x");
    EXPECT_EQ(Run(L""), L"empty");
    EXPECT_EQ(Run(L"a"), L"list");
    EXPECT_EQ(Run(L"b"), L"list");
    EXPECT_EQ(Run(L"x"), L"<none>");
    EXPECT_EQ(settings.vocabulary.stopTargets.Lookup(L"мой браузер"), L"kill");
    EXPECT_EQ(settings.vocabulary.searchTargets.Lookup(L"main_search"), L"https://find.example/?q=%search_word%");
    // Nine phrases: notepad, блокнот, ёлка, open docs, open music, notepad_exe, "", a and b.
    // "Блокнот" repeats блокнот and the trailing empty alias repeats "", so neither adds an entry.
    EXPECT_EQ(settings.vocabulary.runTargets.Size(), 9u);
}

TEST_F(ApplyTest, FirstPhraseDefinitionWinsAndEachLoadRebuildsTheTables)
{
    // All three keys fold to the same phrase, and the first definition is kept.
    Apply({L"[RUN_x] = first;", L"[RUN_X] = second;", L"[run_x] = third;"});
    EXPECT_EQ(Run(L"x"), L"first");
    // Each apply rebuilds the phrase tables from scratch, so x disappears.
    Apply({L"[RUN_y] = only;"});
    EXPECT_EQ(Run(L"x"), L"<none>");
    EXPECT_EQ(Run(L"y"), L"only");
}

TEST_F(ApplyTest, VerbListsAreSetAndEmptied)
{
    // Unlike the string options, an empty verb list does empty the list. Values are folded and
    // trimmed like aliases.
    Apply({L"[run_aliases] = Run | ЗАПУСТИ;", L"[search_aliases] = ;", L"[STOP_ALIASES] = halt;"});
    EXPECT_EQ(settings.vocabulary.runVerbs, L"run|запусти");
    EXPECT_EQ(settings.vocabulary.searchVerbs, L"");
    EXPECT_EQ(settings.vocabulary.stopVerbs, L"halt");
}

class LoadTest : public ::testing::Test {
protected:
    Configuration settings;
    ConfigPaths paths;
    test::MemoryFiles files;
    // The loader holds the fixture's settings, paths and in-memory files and writes results into
    // settings.
    ConfigLoader loader{settings, paths, files};
    void SetUp() override { LocateConfigFiles(paths, L"/m/malvory"); }
    void Write(const std::wstring& name, const std::string& content) { files.files[L"/m/conf/" + name] = content; }
};

TEST_F(LoadTest, MissingMainFileChangesNothing)
{
    // Without the main file, the learned commands are not applied either.
    Write(L"xConfig.learnbase.xcfg", "\n[run_l] = x;");
    EXPECT_FALSE(loader.Load());
    EXPECT_TRUE(settings.vocabulary.runTargets.Empty());
}

TEST_F(LoadTest, ConfigurationBeatsLearnedCommandsAndLearnedListsComeLast)
{
    // The include name is resolved in the configuration folder.
    Write(L"xConfig.xcfg", "[RUN_both] = main;\n@include( late.xcfg );\n");
    Write(L"late.xcfg", "[stop_aliases] = late;\n");
    Write(L"xConfig.learnbase.xcfg", "\n[run_both] = learned;\n[run_only] = only;\n[stop_aliases] = learned;");
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"both"), L"main");
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"only"), L"only");
    // The learned file is applied after the main file and its includes. Its phrases lose to ones
    // already defined, but its verb list replaces the one from the include.
    EXPECT_EQ(settings.vocabulary.stopVerbs, L"learned");
}

TEST_F(LoadTest, ReloadKeepsValuesThatTheFilesNoLongerSet)
{
    // The trailing "(RUN {" opens a group that is never closed.
    Write(L"xConfig.xcfg", "[SKIN_COLOR_APP_BG] = #010203;\n[RUN_a] = x;\n(RUN {\n");
    ASSERT_TRUE(loader.Load());
    Write(L"xConfig.xcfg", "[RUN_b] = y;\n");
    ASSERT_TRUE(loader.Load());
    // Nothing in the second file sets the colour, so the first load's colour stays, while the run
    // targets are rebuilt without "a".
    EXPECT_EQ(settings.skin.ColourOf(SkinColour::AppBg), (Colour{1, 2, 3}));
    EXPECT_FALSE(settings.vocabulary.runTargets.Lookup(L"a"));
    // The group left open by the first load does not prefix the second.
    EXPECT_EQ(settings.vocabulary.runTargets.Lookup(L"b"), L"y");
}

} // namespace
} // namespace malvory

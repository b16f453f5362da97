#include "common/Text.h"
#include "config/ConfigEntry.h"
#include "config/ConfigPaths.h"
#include "config/ConfigReader.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

namespace malvory {
namespace {

using Lines = std::vector<std::wstring>;

struct EntryCase {
    const wchar_t* line;
    bool isEntry;
    const wchar_t* key;
    const wchar_t* value;
};

TEST(ParseEntryLine, FollowsTheEntryGrammar)
{
    const EntryCase cases[] = {
        {L"[SKIN_COLOR_APP_BG] = #2D2D30;", true, L"SKIN_COLOR_APP_BG", L"#2D2D30"},
        {L"[skin_color_app_bg]:#2D2D30;", true, L"SKIN_COLOR_APP_BG", L"#2D2D30"},
        {L"  [KEY] = value;  ", true, L"KEY", L"value"},
        {L"[KEY] = a#b;", true, L"KEY", L"a#b"},
        // After a ";" the first "#" cuts the line together with the character before it.
        {L"[KEY] = a; x #y", false, L"", L""},
        {L"[KEY] = a;x#;", true, L"KEY", L"a"},
        {L"[KEY] = a;\t# tab", true, L"KEY", L"a"},
        {L"[KEY] = -5;", true, L"KEY", L"5"},
        {L"[KEY] ]=:- =value;", true, L"KEY", L"value"},
        {L"[KEY]\t=\tvalue;", true, L"KEY", L"=\tvalue"},
        {L"[run.notepad/x] = notepad.exe;", true, L"RUN_NOTEPAD_X", L"notepad.exe"},
        {L"[RUN_Блокнот] = a;", true, L"RUN_Блокнот", L"a"},
        {L"[ RUN_spaced ]   =   v   ;", true, L"RUN_SPACED", L"v"},
        {L"[KEY] = value", false, L"", L""},
        {L"KEY = value;", false, L"", L""},
        {L"", false, L"", L""},
        {L"[KEY];", true, L"KEY", L""},
        {L"[KEY] = ;", true, L"KEY", L""},
        {L"[RUN_] = x;", true, L"RUN_", L"x"},
        // Without "]" the key is empty, which no key matches.
        {L"[KEY = value;", true, L"", L"KEY = value"},
        {L"[KEY] = C:\\Tools\\app.exe -x;", true, L"KEY", L"C:\\Tools\\app.exe -x"},
    };
    // The load parses every line into one entry whose key keeps its storage: nothing of a longer key stays.
    EntryView reused;
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.line));
        auto entry = ParseEntryLine(c.line);
        ASSERT_EQ(entry.has_value(), c.isEntry);
        ASSERT_EQ(ParseEntryLineInto(c.line, reused), c.isEntry);
        if (entry) {
            EXPECT_EQ(entry->first, c.key);
            EXPECT_EQ(entry->second, c.value);
            EXPECT_EQ(reused.key, c.key);
            EXPECT_EQ(reused.value, c.value);
        }
    }
}

struct CommentCase {
    const wchar_t* line;
    bool openBefore;
    const wchar_t* kept;
    bool openAfter;
};

TEST(StripComments, HandlesEveryCommentForm)
{
    const CommentCase cases[] = {
        {L"# whole line", false, L"", false},
        {L"   # indented", false, L"", false},
        {L"[K] = v; # note", false, L"[K] = v;", false},
        {L"[K] = v;# note", false, L"[K] = v;", false},
        {L"[K] = v;\t# tab is not cut here", false, L"[K] = v;\t# tab is not cut here", false},
        {L"[K] = /* inline */v;", false, L"[K] = v;", false},
        {L"[K] = v; /* note", false, L"[K] = v; ", true},
        {L"/*", false, L"", true},
        {L"inside", true, L"", true},
        {L"b */ kept", true, L" kept", false},
        // The last "*/" closes; a "/*" after it opens nothing.
        {L"b */ x; */ y", true, L" y", false},
        {L"d */ y; /* e", true, L" y; /* e", false},
        {L"a /* b */ c", false, L"a  c", false},
        {L"a /* x*y */ c", false, L"a  c", false},
        {L"\"/*\" [K] = v;", false, L"\"/*\" [K] = v;", false},
        {L"'/*' [K] = v;", false, L"'/*' [K] = v;", false},
        {L"/*/ still open", false, L"", true},
        // A star alone, or one that no slash precedes, opens nothing; the opener may follow other stars.
        {L"[K] = ls *.txt;", false, L"[K] = ls *.txt;", false},
        {L"*/ x", false, L"*/ x", false},
        {L"a * b /* c", false, L"a * b ", true},
        {L"[K] = /usr/bin/x; /* c", false, L"[K] = /usr/bin/x; ", true},
        // An opener inside the cut end-of-line comment opens nothing.
        {L"[K] = v; # a /* b", false, L"[K] = v;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.line));
        bool open = c.openBefore;
        EXPECT_EQ(StripComments(c.line, open), c.kept);
        EXPECT_EQ(open, c.openAfter);
    }
}

class LoaderTest : public ::testing::Test {
protected:
    ConfigPaths settings;
    LoadScratch scratch;
    test::MemoryFiles files;

    void SetUp() override { LocateConfigFiles(settings, L"/opt/malvory/malvory"); }
    void Add(const std::wstring& name, const std::string& content)
    {
        files.files[L"/opt/malvory/conf/" + name] = content;
    }
    Lines Read(const std::string& mainContent)
    {
        // A new load, which carries the block comment over as the loader does.
        const bool commentOpen = scratch.commentOpen;
        scratch = LoadScratch{};
        scratch.commentOpen = commentOpen;
        return ReadConfigFile(settings, scratch, mainContent, files, L"main");
    }
};

TEST_F(LoaderTest, LocatesFilesBesideTheExecutable)
{
    EXPECT_EQ(settings.exeFolder, L"/opt/malvory");
    EXPECT_EQ(settings.configFolder, L"/opt/malvory/conf/");
    EXPECT_EQ(settings.mainConfigPath, L"/opt/malvory/conf/xConfig.xcfg");
    EXPECT_EQ(settings.learnBaseName, L"xConfig.learnbase.xcfg");
    struct Row {
        const wchar_t* executable;
        const wchar_t* separators;
        const wchar_t* configFolder; // empty: nothing is to be read or written
    };
    const Row rows[] = {
        // A backslash is an ordinary character of a name where only "/" separates folders.
        {L"/home/a\\b/malvory", L"/", L"/home/a\\b/conf/"},
        {L"C:\\Tools\\Malvory\\malvory.exe", L"\\/", L"C:/Tools/Malvory/conf/"},
        {L"/malvory", L"/", L"/conf/"},
        // No folder known: never the root's or the current folder's conf/.
        {L"", L"/", L""},
        {L"malvory", L"/", L""},
        // Bytes of a folder name that are no UTF-8 stay as they are.
        {L"/tmp/\xDCFF\xDCC3/malvory", L"/", L"/tmp/\xDCFF\xDCC3/conf/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeFileName(row.executable));
        ConfigPaths located;
        LocateConfigFiles(located, row.executable, row.separators);
        EXPECT_EQ(located.configFolder, row.configFolder);
        EXPECT_EQ(located.mainConfigPath.empty(), located.configFolder.empty());
    }
    ConfigPaths here;
    LocateConfigFiles(here, L"/home/a\\b/malvory");
    EXPECT_EQ(here.configFolder, L"/home/a\\b/conf/");
}

TEST(LocateUserConfigFiles, PutsTheFilesInTheUsersFolderAndKeepsTheExecutablesFolder)
{
    struct Row {
        const wchar_t* configHome;
        const wchar_t* configFolder; // empty: nothing is to be read or written
    };
    const Row rows[] = {
        {L"/home/ann/.config", L"/home/ann/.config/malvory/"},
        {L"/home/ann/.config//", L"/home/ann/.config/malvory/"},
        {L"/tmp/\xDCFF/cfg", L"/tmp/\xDCFF/cfg/malvory/"},
        {L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(EncodeFileName(row.configHome));
        ConfigPaths settings;
        LocateConfigFiles(settings, L"/usr/bin/malvory");
        LocateUserConfigFiles(settings, row.configHome);
        EXPECT_EQ(settings.configFolder, row.configFolder);
        EXPECT_EQ(settings.mainConfigPath,
                  settings.configFolder.empty() ? L"" : settings.configFolder + L"xConfig.xcfg");
        EXPECT_EQ(settings.learnBaseName, L"xConfig.learnbase.xcfg");
        EXPECT_EQ(settings.exeFolder, L"/usr/bin");
        EXPECT_EQ(SampleConfigFolder(settings), L"/usr/bin/../share/malvory/conf/");
    }
    ConfigPaths nowhere;
    LocateConfigFiles(nowhere, L"malvory");
    EXPECT_EQ(SampleConfigFolder(nowhere), L"");
}

TEST(ClimbsOutOfFolder, LooksAtTheDotDotParts)
{
    struct Row {
        const wchar_t* name;
        bool climbs;
    };
    const Row rows[] = {
        {L"skin.xcfg", false}, {L"sub/skin.xcfg", false}, {L"sub/../skin.xcfg", false},    {L"./a/./b", false},
        {L"..a/b..", false},   {L"../skin.xcfg", true},   {L"../../../../dev/zero", true}, {L"sub/../../x", true},
        {L"..", true},         {L"a//..//..", true},      {L"/etc/passwd", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ClimbsOutOfFolder(row.name), row.climbs) << EncodeUtf8(row.name);
}

TEST_F(LoaderTest, DropsBlankAndCommentLinesAndTrims)
{
    EXPECT_EQ(Read("\n  \r\n# only comments\n\t[K] = v;  \r\n"), (Lines{L"[K] = v;"}));
}

TEST_F(LoaderTest, SplicesIncludesInPlaceAndAppendsTheLearnedBaseLast)
{
    Add(L"a.xcfg", "[A] = 1;\n");
    Add(L"sub/b.xcfg", "[B] = 2;\n");
    Add(L"xConfig.learnbase.xcfg", "\n[run_l] = x;");
    EXPECT_EQ(Read("[X] = 0;\n@include( a.xcfg );\n@ include ( sub/b.xcfg ) ; # note\n[Y] = 3;\n"),
              (Lines{L"[X] = 0;", L"[A] = 1;", L"[B] = 2;", L"[Y] = 3;", L"[run_l] = x;"}));
}

TEST_F(LoaderTest, DropsIncludesThatNameNoUsableFile)
{
    Add(L"up.xcfg", "[UP] = 1;\n");
    Add(L"q.xcfg", "[Q] = 1;\n");
    EXPECT_EQ(Read("@INCLUDE( up.xcfg );\n@Include(up.xcfg);\n@include( \"q.xcfg\" );\n@include( missing.xcfg );\n"),
              Lines{});
}

TEST_F(LoaderTest, CutsIncludeCyclesSilently)
{
    Add(L"self.xcfg", "[S] = 1;\n@include( self.xcfg );\n");
    Add(L"a.xcfg", "[A] = 1;\n@include( b.xcfg );\n");
    Add(L"b.xcfg", "[B] = 1;\n@include( a.xcfg );\n");
    EXPECT_EQ(Read("@include( self.xcfg );\n@include( a.xcfg );\n"), (Lines{L"[S] = 1;", L"[A] = 1;", L"[B] = 1;"}));
}

TEST_F(LoaderTest, PrefixesGroupedKeysAcrossIncludes)
{
    Add(L"g.xcfg", "[G] = 1;\n");
    Add(L"open.xcfg", "(SEARCH {\n");
    EXPECT_EQ(Read("(SKIN {\n( \"COLOR\" {\n[APP_BG] = #000000;\n})\n@include( g.xcfg );\n})\n"
                   "})\n@include( open.xcfg );\n[hh] = u;\nplain line\n"),
              (Lines{L"[SKIN_COLOR_APP_BG] = #000000;", L"[SKIN_G] = 1;", L"[SEARCH_hh] = u;", L"plain line"}));
    // A group left open stays open for the learned base; the next load starts without it.
    EXPECT_EQ(scratch.groupStack, Lines{L"SEARCH"});
}

TEST_F(LoaderTest, BlockCommentCarriesIntoIncludedFilesAndLaterLoads)
{
    Add(L"a.xcfg", "[A] = 1;\n*/ [B] = 2;\n");
    EXPECT_EQ(Read("/* open\n@include( a.xcfg );\n"), Lines{});
    EXPECT_TRUE(scratch.commentOpen);
    EXPECT_EQ(Read("[C] = 3; */ [D] = 4;\n"), Lines{L"[D] = 4;"});
    EXPECT_FALSE(scratch.commentOpen);
}

TEST_F(LoaderTest, IncludesStayInsideTheConfigurationFolder)
{
    files.files[L"/opt/malvory/outside.xcfg"] = "[OUT] = 1;\n";
    Add(L"sub/../in.xcfg", "[IN] = 1;\n");
    EXPECT_EQ(Read("@include( ../outside.xcfg );\n@include( sub/../../outside.xcfg );\n@include( sub/../in.xcfg );\n"),
              Lines{L"[IN] = 1;"});
}

TEST_F(LoaderTest, TheLearnedBaseIncludesNothingAndKeepsItsCommentsToItself)
{
    // What an earlier writer could leave behind: an open comment, text after a "*/", an include.
    Add(L"extra.xcfg", "[RUN_extra] = planted;\n");
    Add(L"xConfig.learnbase.xcfg", "\n[run_a] = first;\n[run_b] = x /*;\n[run_c] = hidden;\n"
                                   "[run_d] = y */@include( extra.xcfg );\n[run_e] = after;\n"
                                   "@include( extra.xcfg );\n[run_aliases] = hijack;\n[SKIN_COLOR_APP_BG] = #000000;\n"
                                   "[run_f] = z /*;");
    EXPECT_EQ(Read("[RUN_main] = m;\n"),
              (Lines{L"[RUN_main] = m;", L"[run_a] = first;", L"[run_b] = x", L"[run_e] = after;",
                     L"[run_aliases] = hijack;", L"[SKIN_COLOR_APP_BG] = #000000;", L"[run_f] = z"}));
    // The comment opened by the learned base ends with it: the next load's main file is whole.
    EXPECT_FALSE(scratch.commentOpen);
    EXPECT_EQ(Read("[RUN_main] = m;\n").front(), L"[RUN_main] = m;");
    // A comment the main file leaves open still goes on, as it always did.
    EXPECT_EQ(Read("[RUN_main] = m; /* open\n"), Lines{L"[RUN_main] = m;"});
    EXPECT_TRUE(scratch.commentOpen);
}

TEST_F(LoaderTest, SkipsAByteOrderMark)
{
    Add(L"bom.xcfg", "\xEF\xBB\xBF[B] = 2;\n");
    EXPECT_EQ(Read("\xEF\xBB\xBF# comment\n[A] = 1;\n@include( bom.xcfg );\n"), (Lines{L"[A] = 1;", L"[B] = 2;"}));
}

TEST_F(LoaderTest, InvalidUtf8EndsTheFileButKeepsThePartialLine)
{
    EXPECT_EQ(Read("[A] = 1;\n[B] = caf\xFF\xFE;\n[C] = 3;\n"), (Lines{L"[A] = 1;", L"[B] = caf"}));
}

TEST_F(LoaderTest, OneLoadReadsNoMoreThanTheFileLimitInAll)
{
    // A quarter of the limit and a byte: three fit in one load beside the main file, a fourth does not.
    // The bytes past an invalid one count as read, though unused; they keep the test quick.
    std::string quarter = "[B] = 1;\n\xFF";
    quarter.resize(kMaxConfigFileBytes / 4 + 1, 'x');
    Add(L"big.xcfg", quarter);
    Add(L"small.xcfg", "[S] = 1;\n");
    // The learned base the load reads at its end is not counted.
    std::string learned = "\n[run_l] = x;\n\xFF";
    learned.resize(kMaxConfigFileBytes / 4, 'x');
    Add(L"xConfig.learnbase.xcfg", learned);
    std::string main;
    for (int i = 0; i < 5; ++i)
        main += "@include( big.xcfg );\n";
    main += "@include( small.xcfg );\n";
    const Lines expected{L"[B] = 1;", L"[B] = 1;", L"[B] = 1;", L"[S] = 1;", L"[run_l] = x;"};
    EXPECT_EQ(Read(main), expected);
    // Every load starts afresh.
    EXPECT_EQ(Read(main), expected);
}

TEST_F(LoaderTest, DeepIncludeChainsStopAtTheDepthLimit)
{
    for (size_t i = 0; i < kMaxIncludeDepth + 10; ++i)
        Add(L"d" + std::to_wstring(i) + L".xcfg",
            "[D" + std::to_string(i) + "] = 1;\n@include( d" + std::to_string(i + 1) + ".xcfg );\n");
    auto lines = Read("@include( d0.xcfg );\n");
    EXPECT_LT(lines.size(), kMaxIncludeDepth + 1);
    EXPECT_GT(lines.size(), kMaxIncludeDepth / 2);
    EXPECT_EQ(lines.front(), L"[D0] = 1;");
}

} // namespace
} // namespace malvory

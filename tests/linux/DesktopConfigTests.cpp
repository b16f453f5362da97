// The configuration made for this machine's desktop, read through the sample as the installed program reads it.
#include "common/Text.h"
#include "config/ConfigPaths.h"
#include "config/Configuration.h"
#include "config/DesktopConfig.h"
#include "config/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace malvory {
namespace {

namespace fs = std::filesystem;

// Sets or removes an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // The old value is read before the variable is changed, so the destructor can restore it.
    // Absent means unset, and nullopt as value unsets the variable.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // Copying is forbidden because two copies would each restore the old value on destruction.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, not a copy, so the name must outlive the object; every caller here
    // passes a string literal.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Reads a whole file as bytes; a missing file reads as an empty string.
std::string Content(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An installed user's configuration folder holding the real sample, a PATH of stub programs alone and a home.
class DesktopConfigTest : public ::testing::Test {
protected:
    fs::path root;
    fs::path bin;
    fs::path home;
    fs::path conf;
    // Held in optionals so SetUp can create them. The variables are restored when the fixture is
    // destroyed after TearDown.
    std::optional<ScopedVariable> path;
    std::optional<ScopedVariable> homeVariable;
    std::optional<ScopedVariable> configHome;

    void SetUp() override
    {
        // The process id and the test's name keep runs and tests from sharing a folder. remove_all
        // clears whatever an interrupted earlier run left.
        root = fs::temp_directory_path() / ("malvory-desktop-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        bin = root / "bin";
        home = root / "home";
        conf = root / "conf";
        fs::create_directories(bin);
        fs::create_directories(home);
        fs::create_directories(conf);
        // The installed sample is copied in as the main configuration file, so the tests read the
        // real sample.
        fs::copy_file(MALVORY_SAMPLE_CONFIG, conf / "xConfig.xcfg");
        // PATH holds only the stub folder, so the detection sees no program the test did not
        // create. XDG_CONFIG_HOME is unset so that the standard fallback, HOME/.config, is where
        // user-dirs.dirs is looked for.
        path.emplace("PATH", bin.string());
        homeVariable.emplace("HOME", home.string());
        configHome.emplace("XDG_CONFIG_HOME", std::nullopt);
    }
    void TearDown() override { fs::remove_all(root); }

    // The temporary stream is closed at the end of its statement, before the mode is set. The
    // default owner_all makes the stub executable; a narrower mode makes one that must not be
    // found.
    void Stub(const std::string& name, fs::perms mode = fs::perms::owner_all) const
    {
        std::ofstream(bin / name) << "#!/bin/sh\n";
        fs::permissions(bin / name, mode);
    }
    // The program path root/malvory places the configuration folder at root/conf. EXPECT rather
    // than ASSERT still returns the settings when loading fails, so the caller's checks report
    // too.
    std::unique_ptr<Configuration> Load() const
    {
        auto settings = std::make_unique<Configuration>();
        ConfigPaths paths;
        LocateConfigFiles(paths, DecodeUtf8((root / "malvory").string()));
        ConfigLoader loader{*settings, paths};
        EXPECT_TRUE(loader.Load());
        return settings;
    }
    // WriteDesktopConfig is given the folder with a trailing slash.
    std::wstring Folder() const { return DecodeUtf8(conf.string()) + L"/"; }
};

struct DesktopRow {
    const char* name;
    std::vector<std::string> programs;
    std::optional<std::string> currentDesktop;
    // What «открыть блокнот», «калькулятор», «файлы» and «настройки» start; the sample's own when none is found.
    std::wstring editor, calculator, files, settings;
    // pkill -x matches the kernel's process name, which is cut to 15 characters. That is why
    // gnome-text-editor (17 characters) is stopped as gnome-text-edit.
    std::wstring stopEditor;
};

const std::vector<std::string> kGnome = {"gnome-text-editor", "gnome-calculator", "nautilus", "gnome-control-center"};
const std::vector<std::string> kKde = {"kate", "kcalc", "dolphin", "systemsettings"};
const std::vector<std::string> kXfce = {"mousepad", "galculator", "thunar", "xfce4-settings-manager"};

// Takes a by value so the caller's list is untouched. b's programs follow a's.
std::vector<std::string> Both(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// KdeWithGnomeProgramsToo puts the GNOME programs first on the list yet expects KDE.
// XfceNamedSecondInLowerCase uses the colon list "ubuntu:xfce". OlderProgramsOfAFamily shows each
// role chosen on its own: gedit, caja and systemsettings5 are found, while the calculator, not
// installed, keeps the sample's gnome-calculator.
const DesktopRow kDesktopRows[] = {
    {"Gnome", kGnome, "GNOME", L"gnome-text-editor", L"gnome-calculator", L"nautilus", L"gnome-control-center",
     L"pkill -x gnome-text-edit"},
    {"Kde", kKde, "KDE", L"kate", L"kcalc", L"dolphin", L"systemsettings", L"pkill -x kate"},
    {"Xfce", kXfce, "XFCE", L"mousepad", L"galculator", L"thunar", L"xfce4-settings-manager", L"pkill -x mousepad"},
    // The session's own desktop first, whatever else is installed; its name may come after another one's.
    {"KdeWithGnomeProgramsToo", Both(kGnome, kKde), "KDE", L"kate", L"kcalc", L"dolphin", L"systemsettings",
     L"pkill -x kate"},
    {"XfceNamedSecondInLowerCase", Both(kKde, kXfce), "ubuntu:xfce", L"mousepad", L"galculator", L"thunar",
     L"xfce4-settings-manager", L"pkill -x mousepad"},
    // A session that does not say takes the first found in the lists' order.
    {"UnknownSessionTakesTheListOrder", Both(kXfce, kKde), std::nullopt, L"kate", L"kcalc", L"dolphin",
     L"systemsettings", L"pkill -x kate"},
    {"CurrentDesktopWithoutItsProgramsTakesAnother", kXfce, "GNOME", L"mousepad", L"galculator", L"thunar",
     L"xfce4-settings-manager", L"pkill -x mousepad"},
    {"OlderProgramsOfAFamily",
     {"gedit", "systemsettings5", "pluma", "caja"},
     "GNOME",
     L"gedit",
     L"gnome-calculator",
     L"caja",
     L"systemsettings5",
     L"pkill -x gedit"},
};

TEST_F(DesktopConfigTest, NamesThePrograms)
{
    for (const DesktopRow& row : kDesktopRows) {
        SCOPED_TRACE(row.name);
        // The stubs and desktop.xcfg are reset for every row. The writer never replaces an
        // existing file, so a leftover one would carry the previous row's choices into this row.
        fs::remove_all(bin);
        fs::create_directories(bin);
        fs::remove(conf / "desktop.xcfg");
        for (const std::string& program : row.programs)
            Stub(program);
        // Set inside the loop body, so it is restored at the end of each row.
        ScopedVariable current("XDG_CURRENT_DESKTOP", row.currentDesktop);
        WriteDesktopConfig(Folder());
        const auto settings = Load();
        EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"блокнот"), row.editor);
        EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"editor"), row.editor);
        EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"калькулятор"), row.calculator);
        EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"файлы"), row.files);
        EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"проводник"), row.files);
        EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"настройки"), row.settings);
        EXPECT_EQ(settings->vocabulary.stopTargets.Lookup(L"мой редактор"), row.stopEditor);
        EXPECT_EQ(settings->vocabulary.stopTargets.Lookup(L"блокнот"), row.stopEditor);
        // The browser and the terminal are Debian's alternatives, whatever the desktop.
        EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"браузер"), L"x-www-browser");
        EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"терминал"), L"x-terminal-emulator");
        const std::string text = Content(conf / "desktop.xcfg");
        // rfind from position 0 checks that the written file begins with this header line.
        EXPECT_EQ(text.rfind("# The programs and folders of this machine's desktop, detected", 0), 0u) << text;
    }
}

TEST_F(DesktopConfigTest, NothingFoundWritesNothingAndTheSampleKeepsItsOwn)
{
    // Neither counts as a program: kate cannot be executed and dolphin is a folder. So nothing is
    // detected even though KDE is the current desktop.
    Stub("kate", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(bin / "dolphin");
    ScopedVariable current("XDG_CURRENT_DESKTOP", "KDE");
    WriteDesktopConfig(Folder());
    EXPECT_FALSE(fs::exists(conf / "desktop.xcfg"));
    const auto settings = Load();
    EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"блокнот"), L"gnome-text-editor");
    EXPECT_EQ(settings->vocabulary.runTargets.Lookup(L"файлы"), L"nautilus");
    EXPECT_EQ(settings->vocabulary.stopTargets.Lookup(L"браузер"), L"pkill -x (x-www-browser|firefox|firefox-esr)");
    // The sample itself has no entry for документы, so the lookup gives an empty optional.
    EXPECT_FALSE(settings->vocabulary.runTargets.Lookup(L"документы"));
}

TEST_F(DesktopConfigTest, AFileTheUserHasIsNeverReplaced)
{
    Stub("kate");
    // An existing file is kept byte for byte, and its value wins over the sample's.
    std::ofstream(conf / "desktop.xcfg") << "[RUN_блокнот] = mine;\n";
    WriteDesktopConfig(Folder());
    EXPECT_EQ(Content(conf / "desktop.xcfg"), "[RUN_блокнот] = mine;\n");
    EXPECT_EQ(Load()->vocabulary.runTargets.Lookup(L"блокнот"), L"mine");
}

struct FolderRow {
    const char* name;
    // user-dirs.dirs in the configuration home; nullopt for none.
    std::optional<std::string> list;
    std::vector<std::string> folders;
    // Expected paths below the test's root, empty for no entry.
    std::string documents, downloads, pictures, desktop;
};

// FromTheList covers $HOME expansion, an indented line, an absolute path and escaped quotes. Its
// desktop entry names the home folder itself, which gives no entry even though home/Desktop
// exists. In ListedButMissingOrUnfit, a missing folder and a path with ';' give no entry even
// though home/Downloads exists. The relative pictures entry instead falls back to home/Pictures.
const FolderRow kFolderRows[] = {
    {"FromTheList",
     "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/\"\n XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n"
     "XDG_DOWNLOAD_DIR=\"/ROOT/elsewhere/Загрузки\"\nXDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n",
     {"home/Документы", "elsewhere/Загрузки", "home/My \"Pics\"", "home/Desktop"},
     "home/Документы",
     "elsewhere/Загрузки",
     "home/My \"Pics\"",
     ""},
    // Without the list the English names count where such folders exist.
    {"WithoutTheList", std::nullopt, {"home/Documents", "home/Desktop"}, "home/Documents", "", "", "home/Desktop"},
    {"ListedButMissingOrUnfit",
     "XDG_DOCUMENTS_DIR=\"$HOME/gone\"\nXDG_DOWNLOAD_DIR=\"$HOME/a;b\"\nXDG_PICTURES_DIR=\"relative\"\n",
     {"home/Downloads", "home/a;b", "home/Pictures"},
     "",
     "",
     "home/Pictures",
     ""},
};

TEST_F(DesktopConfigTest, NamesThePersonalFoldersAsAbsolutePaths)
{
    for (const FolderRow& row : kFolderRows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(home);
        fs::remove_all(root / "elsewhere");
        fs::remove(conf / "desktop.xcfg");
        fs::create_directories(home / ".config");
        if (row.list) {
            std::string list = *row.list;
            // Every /ROOT (5 characters) is replaced with the test's root, so the list can name an
            // absolute folder outside home.
            for (size_t at = list.find("/ROOT"); at != std::string::npos; at = list.find("/ROOT"))
                list.replace(at, 5, root.string());
            std::ofstream(home / ".config" / "user-dirs.dirs") << list;
        }
        for (const std::string& folder : row.folders)
            fs::create_directories(root / folder);
        WriteDesktopConfig(Folder());
        const auto settings = Load();
        // An empty expected folder means the phrase must have no entry; the message shows any
        // value found. Otherwise the entry must be the absolute path under root.
        const auto expect = [&](const wchar_t* phrase, const std::string& folder) {
            const auto target = settings->vocabulary.runTargets.Lookup(phrase);
            if (folder.empty())
                EXPECT_FALSE(target) << EncodeUtf8(phrase) << ": " << EncodeUtf8(target.value_or(L""));
            else
                EXPECT_EQ(target, DecodeUtf8((root / folder).string())) << EncodeUtf8(phrase);
        };
        expect(L"документы", row.documents);
        expect(L"мои документы", row.documents);
        expect(L"загрузки", row.downloads);
        expect(L"downloads", row.downloads);
        expect(L"изображения", row.pictures);
        expect(L"рабочий стол", row.desktop);
    }
}

} // namespace
} // namespace malvory

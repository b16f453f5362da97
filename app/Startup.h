#pragma once

#include <functional>
#include <string>

namespace malvory {

struct ConfigPaths;
struct InstalledLayout;

// Whether the process runs with administrator rights (an effective user id of 0).
bool IsUserAdmin();

// The title of the terminal and the splash: «[A] Malvory v0.1.0 build 1» for an administrator.
std::wstring ComposeTitle(bool administrator);

// Where the program keeps its configuration and working files.
enum class Placement {
    Portable,  // conf/ beside the executable; working files in the current folder
    Installed, // the user's configuration home; working files in a private folder
};

struct PlacementChoice {
    Placement placement = Placement::Portable;
    // What an installed program's configuration folder is made from.
    std::wstring sampleFolder;
};

// Decides from the paths found beside the executable: a conf/ there is a portable copy's, unless the system
// takes one the user cannot write to for an installed program's sample; without one the program is installed
// and its sample is the package's.
PlacementChoice ChoosePlacement(const ConfigPaths& beside, const InstalledLayout& layout,
                                const std::function<bool(const std::wstring&)>& exists,
                                const std::function<bool(const std::wstring&)>& canWrite);

// Where the executable's own configuration puts it, without making anything.
Placement FindPlacement();

// Locates the configuration: conf/ beside the executable for a portable copy, else (an installed program) the
// user's own folder, made on the first start from the sample without replacing any file that is there.
Placement PrepareSettings(ConfigPaths& paths);

// The private folder that an installed program's working files (the recordings and the answers) go to: a
// folder in the user's runtime folder, else a new temporary one, which goes again at the end when empty.
// It becomes the current folder while this object lives; programs started meanwhile still start in the
// folder the program was started in.
class PrivateWorkingFolder {
public:
    PrivateWorkingFolder();
    ~PrivateWorkingFolder();
    PrivateWorkingFolder(const PrivateWorkingFolder&) = delete;
    PrivateWorkingFolder& operator=(const PrivateWorkingFolder&) = delete;

    // Empty when no folder could be made or entered; the working files then stay where they were.
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    bool m_temporary = false;
};

// The per-user socket (on Windows, pipe) through which a second start reaches the running instance; empty
// without a runtime folder.
std::wstring InstanceSocketPath();

} // namespace malvory

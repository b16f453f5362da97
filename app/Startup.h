#pragma once

#include <string>

namespace malvory {

struct ConfigPaths;

// Whether the process runs with administrator rights (an effective user id of 0).
bool IsUserAdmin();

// The title of the terminal and the splash: «[A] Malvory v0.1.0 build 1» for an administrator.
std::wstring ComposeTitle(bool administrator);

// Where the program keeps its configuration and working files.
enum class Placement {
    Portable,  // conf/ beside the executable; working files in the current folder
    Installed, // the user's configuration home; working files in a private folder
};

// Where the executable's own configuration puts it, without making anything.
Placement FindPlacement();

// Locates the configuration: conf/ beside the executable when that folder exists, else (an installed program)
// the user's own folder, made on the first start from the package's sample without replacing any file that
// is there.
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

// The per-user socket through which a second start reaches the running instance; empty without a runtime
// folder.
std::wstring InstanceSocketPath();

} // namespace malvory

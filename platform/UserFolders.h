#pragma once

#include <string>
#include <string_view>

namespace malvory {

// Folders of the user's session. Paths are texts whose bytes that are no UTF-8 are kept as DecodeFileName
// escapes (common/Text.h).

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when neither is known.
std::wstring UserConfigHome();

// How this system lays out an installed program's configuration.
struct InstalledLayout {
    // The configuration's folder inside UserConfigHome(), ending in "/".
    std::wstring_view userFolderName;
    // Whether a conf/ beside the executable that this user cannot write to marks an installed program, conf/
    // being the sample it copies (a folder unpacked under Program Files); otherwise conf/ always means a
    // portable copy, and an installed program has none.
    bool unwritableConfIsSample = false;
};
InstalledLayout SystemInstalledLayout();

// Whether this user may create files in the folder.
bool CanWriteInFolder(const std::wstring& path);

// $XDG_RUNTIME_DIR when it is an absolute path naming a folder (not a link) that this user owns with mode
// 0700; empty otherwise, as if it were unset.
std::wstring UserRuntimeFolder();

// Creates the folder, and its missing parents, with mode 0700. True when the path then names a folder (not a
// link to one) that this user owns; a folder that existed keeps its mode.
bool MakePrivateFolder(const std::wstring& path);

// A new empty folder of mode 0700 under $TMPDIR (else /tmp); empty when none could be made.
std::wstring MakeTemporaryFolder();

// Copies every regular file below `from` to the same place below `to` where no entry of that name exists yet;
// an existing entry is never replaced or followed. False when `from` cannot be listed.
bool CopyMissingFiles(const std::wstring& from, const std::wstring& to);

// Makes `path` the process's current folder. Programs started through the shell afterwards still start in
// the folder that was current before, as they would have without the move.
bool MoveWorkingFolder(const std::wstring& path);

// Removes the folder when it is empty; anything else is left alone.
void RemoveEmptyFolder(const std::wstring& path);

} // namespace malvory

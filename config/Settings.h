#pragma once

#include "common/Colour.h"
#include "config/FileSource.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace malvory {

struct Configuration;
struct ConfigPaths;

// Runs the loads of `configuration` from the files at `paths` (read when a load starts, so they may be
// located after the loader is made). Keeps what one load leaves to the next: a block comment still open at
// the end of a load swallows the start of the next one. The configuration, paths and files outlive the
// loader.
class ConfigLoader {
public:
    ConfigLoader(Configuration& configuration, const ConfigPaths& paths, const FileSource& files = DiskFiles())
        : m_configuration(configuration), m_paths(paths), m_files(files)
    {
    }

    // Reads the main file with its includes and the learned commands and applies them, holding the
    // configuration's mutex. Returns false, changing nothing, when the main file cannot be opened.
    bool Load();

    const ConfigPaths& Paths() const { return m_paths; }
    // Whether the last load ended inside a block comment.
    bool IsCommentOpen() const { return m_commentOpen; }

private:
    Configuration& m_configuration;
    const ConfigPaths& m_paths;
    const FileSource& m_files;
    bool m_commentOpen = false;
};

// Applies the entries of logical lines in order; errors in entries are skipped silently.
void ApplyConfigLines(Configuration& configuration, const std::vector<std::wstring>& lines);

// Parses «RGB(r, g, b)» or «#RRGGBB» (spaces allowed where the syntax shows them); nothing when invalid.
std::optional<Colour> ParseColour(std::wstring_view text);

// Rebuilds a configured verb list: folded, trimmed, «name(a!b)» expanded to «name a|name b».
std::wstring ExpandAliasList(std::wstring_view value);

// The head and argument list of «name(a!b)»: both folded and trimmed, the "(" and the last character dropped.
// Nothing when the text is shorter than two characters.
struct NameAndArguments {
    std::wstring head;
    std::wstring arguments;
};
std::optional<NameAndArguments> SplitNameAndArguments(std::wstring_view text);

} // namespace malvory

#include "config/ConfigReader.h"

#include "common/Text.h"
#include "config/ConfigPaths.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace malvory {

namespace {

// ";" + spaces + "#" cuts the line after that ";"; returns the length kept.
size_t EndOfLineCommentCut(std::wstring_view line)
{
    size_t position = 0;
    while ((position = line.find(L';', position)) != std::wstring_view::npos) {
        size_t next = position + 1;
        while (next < line.size() && line[next] == L' ')
            ++next;
        if (next < line.size() && line[next] == L'#')
            return position + 1;
        ++position;
    }
    return line.size();
}

// Removes every "/*" + body without "*" or "/" + "*/".
void RemoveInlineComments(std::wstring& line)
{
    if (line.find(L"/*") == std::wstring::npos)
        return;
    std::wstring result;
    result.reserve(line.size());
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == L'/' && i + 1 < line.size() && line[i + 1] == L'*') {
            size_t j = i + 2;
            while (j < line.size() && line[j] != L'*' && line[j] != L'/')
                ++j;
            if (j + 1 < line.size() && line[j] == L'*' && line[j + 1] == L'/') {
                i = j + 2;
                continue;
            }
        }
        result.push_back(line[i]);
        ++i;
    }
    line = std::move(result);
}

// Marks the quoted stretches in which comment markers do not count.
std::vector<bool> QuotedStretches(const std::wstring& line)
{
    std::vector<bool> quoted(line.size(), false);
    size_t first = line.find(L'"');
    if (first != std::wstring::npos) {
        size_t last = line.rfind(L'"');
        std::fill(quoted.begin() + static_cast<std::ptrdiff_t>(first),
                  quoted.begin() + static_cast<std::ptrdiff_t>(last) + 1, true);
    }
    size_t firstSingle = std::wstring::npos;
    size_t lastSingle = std::wstring::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'\'' && !quoted[i]) {
            if (firstSingle == std::wstring::npos)
                firstSingle = i;
            lastSingle = i;
        }
    }
    if (firstSingle != std::wstring::npos) {
        for (size_t i = firstSingle; i <= lastSingle; ++i)
            quoted[i] = true;
    }
    return quoted;
}

bool MarkerAt(const std::wstring& line, const std::vector<bool>& quoted, size_t i, wchar_t first, wchar_t second)
{
    return i + 1 < line.size() && line[i] == first && line[i + 1] == second && !quoted[i] && !quoted[i + 1];
}

void RemoveBlockComments(std::wstring& line, bool& commentOpen)
{
    const bool openAtStart = commentOpen;
    if (!openAtStart && line.find(L"/*") == std::wstring::npos)
        return;
    const auto quoted = QuotedStretches(line);
    size_t openPosition = std::wstring::npos;
    size_t searchFrom = 0;
    if (!openAtStart) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            if (MarkerAt(line, quoted, i, L'/', L'*')) {
                openPosition = i;
                break;
            }
        }
        if (openPosition == std::wstring::npos)
            return;
        commentOpen = true;
        searchFrom = openPosition + 2;
    }
    // The last "*/" of the line closes the comment.
    size_t closePosition = std::wstring::npos;
    for (size_t i = searchFrom; i + 1 < line.size(); ++i) {
        if (MarkerAt(line, quoted, i, L'*', L'/'))
            closePosition = i;
    }
    std::wstring kept = openAtStart ? std::wstring() : line.substr(0, openPosition);
    if (closePosition != std::wstring::npos) {
        commentOpen = false;
        kept += line.substr(closePosition + 2);
    }
    line = std::move(kept);
}

// Matches "\@([ ]*)include([ ]*)\((.*)\)([ ]*)\;" against the whole line; returns group 3 on a match.
std::optional<std::wstring_view> MatchInclude(std::wstring_view line, bool ignoreCase)
{
    if (line.empty() || line[0] != L'@')
        return std::nullopt;
    size_t i = 1;
    while (i < line.size() && line[i] == L' ')
        ++i;
    constexpr std::wstring_view kWord = L"include";
    if (line.size() - i < kWord.size())
        return std::nullopt;
    for (size_t k = 0; k < kWord.size(); ++k) {
        wchar_t character = ignoreCase ? AsciiLower(line[i + k]) : line[i + k];
        if (character != kWord[k])
            return std::nullopt;
    }
    i += kWord.size();
    while (i < line.size() && line[i] == L' ')
        ++i;
    if (i >= line.size() || line[i] != L'(')
        return std::nullopt;
    const size_t nameBegin = i + 1;
    // The greedy (.*) runs to the last ")" that is followed by spaces and the final ";".
    if (line.back() != L';')
        return std::nullopt;
    size_t end = line.size() - 1;
    while (end > nameBegin && line[end - 1] == L' ')
        --end;
    if (end <= nameBegin || line[end - 1] != L')')
        return std::nullopt;
    return line.substr(nameBegin, end - 1 - nameBegin);
}

} // namespace

namespace {

// The line without its comments: a view into `text` unless an inline or block comment is cut out of its
// middle, in which case the result is kept in `owned`.
std::wstring_view StripCommentsView(std::wstring_view text, bool& commentOpen, std::deque<std::wstring>& owned)
{
    std::wstring_view line = TrimView(text);
    if (line.empty() || line.front() == L'#')
        return {};
    const size_t hash = line.find(L'#');
    // "*" is rare in a line and "/" common in paths, so the opening marker is sought by its star.
    size_t slashStar = std::wstring_view::npos;
    for (size_t star = line.find(L'*', 1); star != std::wstring_view::npos; star = line.find(L'*', star + 1)) {
        if (line[star - 1] == L'/') {
            slashStar = star - 1;
            break;
        }
    }
    if (hash != std::wstring_view::npos)
        line = line.substr(0, EndOfLineCommentCut(line));
    if (!commentOpen && (slashStar == std::wstring_view::npos || slashStar + 1 >= line.size()))
        return line;
    std::wstring kept(line);
    RemoveInlineComments(kept);
    RemoveBlockComments(kept, commentOpen);
    return owned.emplace_back(std::move(kept));
}

} // namespace

std::wstring StripComments(std::wstring_view text, bool& commentOpen)
{
    std::deque<std::wstring> owned;
    return std::wstring(StripCommentsView(text, commentOpen, owned));
}

namespace {

struct ReadingGuard {
    std::vector<std::wstring>& stack;
    ~ReadingGuard() { stack.pop_back(); }
};

void ReadInto(const ConfigPaths& paths, LoadScratch& scratch, std::string_view bytes, const FileSource& files,
              const std::wstring& path, ConfigLineSink& output);

void AppendInclude(const ConfigPaths& paths, LoadScratch& scratch, std::wstring_view line, const FileSource& files,
                   ConfigLineSink& output)
{
    // The learned base holds text from users and from the recognition service; it includes nothing.
    if (scratch.readingLearnBase)
        return;
    // Only the lower-case word yields a name; otherwise the whole line is taken as the name.
    auto exactName = MatchInclude(line, false);
    std::wstring name = exactName ? Trim(*exactName) : std::wstring(line);
    if (ClimbsOutOfFolder(name))
        return;
    std::wstring path = paths.configFolder + name;
    if (!files.Exists(path))
        return;
    std::wstring identity = files.Identity(path);
    const auto& reading = scratch.filesBeingRead;
    if (reading.size() >= kMaxIncludeDepth || std::find(reading.begin(), reading.end(), identity) != reading.end())
        return;
    const bool learnBase = identity == files.Identity(paths.configFolder + paths.learnBaseName);
    const bool counted = !learnBase || scratch.learnBaseReadThisLoad;
    // An include that would take the load past its budget is dropped, as a missing file is.
    auto content = files.Read(path, counted ? scratch.loadBytesLeft : kMaxConfigFileBytes);
    if (!content)
        return;
    if (counted)
        scratch.loadBytesLeft -= std::min(content->size(), scratch.loadBytesLeft);
    else
        scratch.learnBaseReadThisLoad = true;
    const bool commentOpenBefore = scratch.commentOpen;
    scratch.readingLearnBase = learnBase;
    ReadInto(paths, scratch, *content, files, identity, output);
    scratch.readingLearnBase = false;
    // A comment opened in the learned base ends with it instead of swallowing the next load's main file.
    if (learnBase && !commentOpenBefore)
        scratch.commentOpen = false;
}

void ExpandInto(const ConfigPaths& paths, LoadScratch& scratch, const std::vector<std::wstring_view>& lines,
                const FileSource& files, ConfigLineSink& output)
{
    // Every line of a file loses its comments before any include is read: the block state an include
    // starts with is the one at the end of the including file.
    std::deque<std::wstring> owned;
    std::vector<std::wstring_view> stripped;
    stripped.reserve(lines.size());
    std::wstring grouped;
    for (const auto line : lines)
        stripped.push_back(StripCommentsView(line, scratch.commentOpen, owned));

    for (const auto raw : stripped) {
        const std::wstring_view line = TrimView(raw);
        if (line.empty())
            continue;
        if (MatchInclude(line, true)) {
            AppendInclude(paths, scratch, line, files, output);
        } else if (line.front() == L'(' && line.back() == L'{') {
            std::wstring name;
            for (wchar_t character : line) {
                if (character != L'(' && character != L'{' && character != L' ' && character != L'"')
                    name.push_back(character);
            }
            scratch.groupStack.push_back(std::move(name));
        } else if (line.front() == L'}' && line.back() == L')') {
            if (!scratch.groupStack.empty())
                scratch.groupStack.pop_back();
        } else if (!scratch.groupStack.empty() && line.front() == L'[') {
            grouped.assign(1, L'[');
            for (const auto& group : scratch.groupStack) {
                grouped += group;
                grouped += L'_';
            }
            grouped.append(line.substr(1));
            output.Line(grouped);
        } else {
            output.Line(line);
        }
    }
}

void ReadInto(const ConfigPaths& paths, LoadScratch& scratch, std::string_view bytes, const FileSource& files,
              const std::wstring& path, ConfigLineSink& output)
{
    // Editors that add a byte-order mark would otherwise spoil the first line.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // Invalid UTF-8 ends the file; what came before it, its last partial line included, is used.
    const std::wstring text = DecodeUtf8(bytes);
    const std::wstring_view all(text);
    std::vector<std::wstring_view> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), L'\n')) + 2);
    size_t position = 0;
    while (position <= all.size()) {
        size_t end = all.find(L'\n', position);
        if (end == std::wstring_view::npos)
            end = all.size();
        const std::wstring_view line = TrimView(all.substr(position, end - position));
        if (!line.empty())
            lines.push_back(line);
        position = end + 1;
    }
    std::wstring learnBaseInclude;
    if (!scratch.learnBaseIncluded) {
        // The first file of a load: the main file, which starts the load's budget.
        scratch.loadBytesLeft = kMaxConfigFileBytes - std::min(bytes.size(), kMaxConfigFileBytes);
        scratch.learnBaseReadThisLoad = false;
        learnBaseInclude = L"@include( " + paths.learnBaseName + L" );";
        lines.push_back(learnBaseInclude);
        scratch.learnBaseIncluded = true;
    }
    scratch.filesBeingRead.push_back(path);
    ReadingGuard guard{scratch.filesBeingRead};
    ExpandInto(paths, scratch, lines, files, output);
}

} // namespace

namespace {

// Keeps the lines as strings, for the callers that take them all at once.
class LineCollector final : public ConfigLineSink {
public:
    void Line(std::wstring_view line) override { lines.emplace_back(line); }
    std::vector<std::wstring> lines;
};

} // namespace

void ReadConfigLinesInto(const ConfigPaths& paths, LoadScratch& scratch, std::string_view bytes,
                         const FileSource& files, const std::wstring& path, ConfigLineSink& output)
{
    ReadInto(paths, scratch, bytes, files, path, output);
}

std::vector<std::wstring> ReadConfigFile(const ConfigPaths& paths, LoadScratch& scratch, std::string_view bytes,
                                         const FileSource& files, const std::wstring& path)
{
    LineCollector output;
    ReadInto(paths, scratch, bytes, files, path, output);
    return std::move(output.lines);
}

} // namespace malvory

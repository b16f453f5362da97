/*
 * Starts programs, opens files and addresses, and launches a terminal, reporting each result as a
 * shell outcome. Open and OpenWithInsertion split the configured text into words and end in
 * OpenTarget or StartProgram. A target that is an executable file, or a bare name found on PATH,
 * is started through SpawnDetached. Text that IsAddress accepts, and non-executable files, go to
 * the xdg-open handler instead. Spawn errors are mapped to outcomes through a table, and a missing
 * target is classed as a missing file or a missing folder by checking its parent.
 */
#include "platform/PlatformShell.h"

#include "common/Text.h"
#include "platform/linux/LinuxCommandLine.h"
#include "platform/linux/LinuxPathLookup.h"
#include "platform/linux/LinuxSpawn.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace malvory {

namespace {

// exec reports back quickly unless the file system hangs; this only keeps such a hang finite.
constexpr std::chrono::seconds kProgramStartWait{10};

constexpr const char* kHandler = "xdg-open";

struct ErrorOutcome {
    int error;
    ShellOutcome outcome;
};
// What a failed start reports, in the shell's terms; anything else counts as a lack of resources.
constexpr ErrorOutcome kErrorOutcomes[] = {
    {ENOENT, ShellOutcome::FileNotFound},      {ENOTDIR, ShellOutcome::PathNotFound},
    {ELOOP, ShellOutcome::PathNotFound},       {ENAMETOOLONG, ShellOutcome::PathNotFound},
    {EACCES, ShellOutcome::AccessDenied},      {EPERM, ShellOutcome::AccessDenied},
    {ENOMEM, ShellOutcome::OutOfMemory},       {E2BIG, ShellOutcome::OutOfMemory},
    {ENOEXEC, ShellOutcome::BadFormat},        {ELIBBAD, ShellOutcome::BadFormat},
    {EISDIR, ShellOutcome::BadFormat},         {EINVAL, ShellOutcome::BadFormat},
    {ETXTBSY, ShellOutcome::SharingViolation},
};

// A linear search of the table: EISDIR gives BadFormat, while an errno absent from the table, such
// as EAGAIN, gives OutOfResources.
ShellOutcome OutcomeOfStartError(int error)
{
    for (const ErrorOutcome& row : kErrorOutcomes)
        if (row.error == error)
            return row.outcome;
    return ShellOutcome::OutOfResources;
}

std::vector<std::string> EncodeAll(const std::vector<std::wstring>& texts, size_t skip = 0)
{
    std::vector<std::string> encoded;
    for (size_t index = skip; index < texts.size(); ++index)
        encoded.push_back(EncodeUtf8(texts[index]));
    return encoded;
}

ShellOutcome StartProgram(const std::string& path, const std::string& name, const std::vector<std::string>& parameters)
{
    std::vector<std::string> arguments{name};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    // StartOnly waits only for the exec verdict, so a program that starts and fails later still
    // counts as Started.
    const SpawnOutcome outcome = SpawnDetached(path, arguments, SpawnWatch::StartOnly, kProgramStartWait);
    return outcome.kind == SpawnOutcome::Kind::Failed ? OutcomeOfStartError(outcome.value) : ShellOutcome::Started;
}

ShellOutcome OpenWithHandler(const std::string& target, const std::vector<std::string>& parameters,
                             std::chrono::milliseconds wait)
{
    const std::string handler = FindProgramOnPath(kHandler);
    if (handler.empty())
        return ShellOutcome::NoAssociation;
    std::vector<std::string> arguments{kHandler, target};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    // With Exit the handler's exit status is awaited too: a zero exit, or still running when the
    // wait ends, means Started, and any other exit means NoAssociation.
    const SpawnOutcome outcome = SpawnDetached(handler, arguments, SpawnWatch::Exit, wait);
    switch (outcome.kind) {
    case SpawnOutcome::Kind::Running:
        return ShellOutcome::Started;
    case SpawnOutcome::Kind::Exited:
        return WIFEXITED(outcome.value) && WEXITSTATUS(outcome.value) == 0 ? ShellOutcome::Started
                                                                           : ShellOutcome::NoAssociation;
    case SpawnOutcome::Kind::Failed:
        break;
    }
    // When the handler could not start at all, only memory and resource shortages are passed
    // through; every other start error becomes NoAssociation.
    const ShellOutcome failure = OutcomeOfStartError(outcome.value);
    return failure == ShellOutcome::OutOfMemory || failure == ShellOutcome::OutOfResources
               ? failure
               : ShellOutcome::NoAssociation;
}

// "Path not found" when the text names a folder that is not there, "file not found" otherwise.
ShellOutcome NotFoundOutcome(const std::string& target, int statError)
{
    // These errors mean some component of the path is not a usable folder, so the parent need not
    // be checked.
    if (statError == ENOTDIR || statError == ELOOP || statError == ENAMETOOLONG)
        return ShellOutcome::PathNotFound;
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return ShellOutcome::FileNotFound;
    // For "/etc/none" the folder is "/etc", which exists, giving FileNotFound; for "/none/x" the
    // stat of "/none" fails, giving PathNotFound; "/x" checks the root.
    const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash);
    struct stat info = {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ShellOutcome::FileNotFound
                                                                     : ShellOutcome::PathNotFound;
}

} // namespace

PlatformShell::PlatformShell(std::chrono::milliseconds handlerWait) : m_handlerWait(handlerWait) {}

ShellOutcome PlatformShell::Open(const std::wstring& file, const std::wstring& parameters)
{
    // The file text is split as well, so OpenTarget can fall back to treating its first word as a
    // program when the whole text names nothing.
    return OpenTarget(file, SplitCommandLine(parameters), SplitCommandLine(file));
}

ShellOutcome PlatformShell::OpenWithInsertion(const std::wstring& text, const std::wstring& placeholder,
                                              const std::wstring& insertion)
{
    // Without the placeholder in the text there is nothing to insert, and the text is opened as
    // configured with no parameters.
    if (placeholder.empty() || text.find(placeholder) == std::wstring::npos)
        return Open(text, L"");
    if (IsAddress(text))
        return OpenWithHandler(EncodeUtf8(ReplaceAll(text, placeholder, insertion)), {}, m_handlerWait);

    // The program comes from the text as configured and the words go in afterwards, each inside the word that
    // holds the placeholder: they can neither add arguments nor turn a name into a path of the current
    // folder.
    std::vector<std::wstring> words = SplitCommandLine(text);
    if (words.empty())
        return ShellOutcome::FileNotFound;
    // When the program word itself holds the placeholder, an inserted slash would make the
    // insertion choose a path rather than a name, so it is refused.
    const bool wordsNameTheTarget = words.front().find(placeholder) != std::wstring::npos;
    if (wordsNameTheTarget && insertion.find(L'/') != std::wstring::npos)
        return ShellOutcome::FileNotFound;
    for (std::wstring& word : words)
        word = ReplaceAll(word, placeholder, insertion);
    // A single word is a target like any other and may still be a file, an address or a name on
    // PATH.
    if (words.size() == 1)
        return OpenTarget(words.front(), {}, {});

    const std::string name = EncodeUtf8(words.front());
    const std::string program = ResolveProgram(name);
    if (program.empty()) {
        struct stat info = {};
        // A name that stat finds but ResolveProgram rejected is treated as ENOENT and reported as
        // not found; otherwise stat's errno chooses the outcome.
        const int statError = stat(name.c_str(), &info) == 0 ? ENOENT : errno;
        return NotFoundOutcome(name, statError);
    }
    return StartProgram(program, name, EncodeAll(words, 1));
}

ShellOutcome PlatformShell::OpenTarget(const std::wstring& file, const std::vector<std::wstring>& parameters,
                                       const std::vector<std::wstring>& programLine)
{
    if (file.empty())
        return ShellOutcome::FileNotFound;
    const std::string target = EncodeUtf8(file);
    const std::vector<std::string> extra = EncodeAll(parameters);
    if (IsAddress(file))
        return OpenWithHandler(target, extra, m_handlerWait);

    const bool isPath = target.find('/') != std::string::npos;
    if (!isPath) {
        if (const std::string program = FindProgramOnPath(target); !program.empty())
            return StartProgram(program, target, extra);
    }

    struct stat info = {};
    int statError = 0;
    if (!isPath) {
        // A bare name means a program on PATH, as in a shell; a same-named entry in the current folder is
        // whatever happens to lie there, never the configured target.
        statError = ENOENT;
    } else if (stat(target.c_str(), &info) == 0) {
        // An existing file without execute permission, or a folder, goes to the handler to be
        // opened by its type; an executable one is started with its path as argument 0.
        if (!IsExecutableFile(info))
            return OpenWithHandler(target, extra, m_handlerWait);
        return StartProgram(target, target, extra);
    } else {
        statError = errno;
        if (statError == EACCES)
            return ShellOutcome::AccessDenied;
        if (statError == ENOMEM)
            return ShellOutcome::OutOfMemory;
    }

    // "firefox --private-window": the whole text names nothing, so its first word is the program.
    const std::vector<std::wstring>& words = programLine;
    // The fallback applies only when splitting changed the text, because it had several words or
    // quoting altered it; otherwise the lookups above already tried the same text.
    if (!words.empty() && (words.size() > 1 || words.front() != file)) {
        const std::string name = EncodeUtf8(words.front());
        if (const std::string program = ResolveProgram(name); !program.empty()) {
            std::vector<std::string> arguments = EncodeAll(words, 1);
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            return StartProgram(program, name, arguments);
        }
    }
    return NotFoundOutcome(target, statError);
}

void PlatformShell::OpenCommandPrompt()
{
    // Terminals are tried in order: x-terminal-emulator on PATH, then the words of $TERMINAL, then
    // xterm. When none is found, nothing starts and nothing is reported.
    std::string name = "x-terminal-emulator";
    std::string program = FindProgramOnPath(name);
    std::vector<std::string> parameters;
    if (program.empty()) {
        // $TERMINAL may carry its own options, as in "kitty --single-instance".
        const char* terminal = std::getenv("TERMINAL");
        const std::vector<std::wstring> words = SplitCommandLine(DecodeUtf8(terminal ? terminal : ""));
        if (!words.empty()) {
            name = EncodeUtf8(words.front());
            program = ResolveProgram(name);
            parameters = EncodeAll(words, 1);
        }
    }
    if (program.empty()) {
        name = "xterm";
        program = FindProgramOnPath(name);
        parameters.clear();
    }
    if (!program.empty())
        (void)StartProgram(program, name, parameters);
}

} // namespace malvory

#pragma once

#include <string>

namespace malvory {

class AliasTable;
class Shell;

enum class LaunchKind { Launch, Stop };

// Opens a target (split into file and parameters at its first ".exe") through the shell and returns the
// reply: polite on success, else the shell's own wording of the failure.
std::wstring LaunchTarget(Shell& shell, const std::wstring& target, const std::wstring& argument, LaunchKind kind);

// Chooses a search template for the argument from the search phrases, opens it through the shell and returns
// the reply.
std::wstring OpenSearch(Shell& shell, const AliasTable& searchTargets, const std::wstring& argument);

} // namespace malvory

#include "common/Shell.h"

namespace malvory {

namespace {
class NoShell final : public Shell {
public:
    int Open(const std::wstring&, const std::wstring&) override { return 2; }
    void OpenCommandPrompt() override {}
};

NoShell g_noShell;
Shell* g_shell = &g_noShell;
} // namespace

Shell& CurrentShell()
{
    return *g_shell;
}

void BindShell(Shell* shell)
{
    g_shell = shell ? shell : &g_noShell;
}

} // namespace malvory

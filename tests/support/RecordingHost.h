#pragma once

#include "common/CommandHost.h"
#include "common/Shell.h"

#include <string>
#include <vector>

namespace malvory::test {

// A front end without a prompt that records every reply and hand-over, and a shell that records every open and
// answers with a chosen outcome.
class RecordingHost final : public CommandHost, public Shell {
public:
    struct Call {
        std::wstring file;
        std::wstring parameters;
        bool operator==(const Call&) const = default;
    };

    ShellOutcome result = ShellOutcome::Started;
    std::vector<Call> calls;
    int commandPrompts = 0;
    std::vector<std::wstring> responses;
    std::vector<std::wstring> offers;
    std::vector<std::wstring> promptOffers;

    void ReplaceResponseLine(const std::wstring& text) override { responses.push_back(text); }
    void OfferToLearn(const std::wstring& phrase) override { offers.push_back(phrase); }
    void OfferInPrompt(const std::wstring& phrase) override { promptOffers.push_back(phrase); }
    Shell& SystemShell() override { return *this; }

    ShellOutcome Open(const std::wstring& file, const std::wstring& parameters) override
    {
        calls.push_back({file, parameters});
        return result;
    }
    void OpenCommandPrompt() override { ++commandPrompts; }
};

} // namespace malvory::test

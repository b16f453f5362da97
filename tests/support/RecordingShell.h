/*
 * Test double for the shell: each Open is recorded with its file and parameters and answered with
 * result, and command-prompt opens are counted. While alive it binds itself as the shell and binds
 * response and offer-to-learn callbacks that append to responses and offers. Destruction binds
 * null in all three places.
 */
#pragma once

#include "common/Responses.h"
#include "common/Shell.h"

#include <string>
#include <vector>

namespace malvory::test {

// Records every shell open and answers with a chosen code; binds itself and the response line while alive.
class RecordingShell final : public Shell {
public:
    struct Call {
        std::wstring file;
        std::wstring parameters;
        bool operator==(const Call&) const = default;
    };

    // Returned by every Open until a test sets another code.
    int result = 42;
    std::vector<Call> calls;
    int commandPrompts = 0;
    std::vector<std::wstring> responses;
    std::vector<std::wstring> offers;

    RecordingShell()
    {
        BindShell(this);
        BindShowResponse([this](const std::wstring& text) { responses.push_back(text); });
        BindOfferToLearn([this](const std::wstring& phrase) { offers.push_back(phrase); });
    }
    ~RecordingShell() override
    {
        BindShell(nullptr);
        BindShowResponse(nullptr);
        BindOfferToLearn(nullptr);
    }

    int Open(const std::wstring& file, const std::wstring& parameters) override
    {
        calls.push_back({file, parameters});
        return result;
    }
    void OpenCommandPrompt() override { ++commandPrompts; }
};

} // namespace malvory::test

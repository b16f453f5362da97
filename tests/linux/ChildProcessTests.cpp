#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace malvory {
namespace {

using namespace std::chrono_literals;
using K = ChildOutcome::Kind;

// The child's standard output comes back through a pipe; past the limit the child is ended at once.
TEST(ChildProcessRunner, CollectsTheOutputAndEndsAChildThatWritesTooMuch)
{
    struct Row {
        const char* name;
        std::string script;
        std::size_t limit;
        K kind;
        int status;
        std::string output;
    };
    const Row rows[] = {
        {"Output", "printf 'one\\ntwo'; exit 3", 100, K::Exited, 3, "one\ntwo"},
        {"InputEchoed", "cat", 100, K::Exited, 0, "input"},
        {"StandardErrorDiscarded", "echo hidden >&2; printf shown", 100, K::Exited, 0, "shown"},
        {"AtTheLimit", "printf 12345", 5, K::Exited, 0, "12345"},
        {"OneByteOver", "printf 123456", 5, K::OutputTooLarge, 0, "123456"},
        // Far past any pipe buffer, and never ending: the limit ends it long before the time does.
        {"Endless", "yes", 1 << 20, K::OutputTooLarge, 0, ""},
        {"WritesAfterItsLimitedTime", "exec sleep 30", 100, K::TimedOut, 0, ""},
    };
    const auto runner = CreateChildProcessRunner();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto start = std::chrono::steady_clock::now();
        const ChildOutcome outcome =
            runner->Run("sh", {"-c", row.script}, "input", row.kind == K::TimedOut ? 300ms : 20s, row.limit);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_EQ(outcome.kind, row.kind);
        EXPECT_EQ(outcome.value, row.status);
        if (row.name == std::string("Endless")) {
            EXPECT_EQ(outcome.output.size(), row.limit + 1);
            EXPECT_EQ(outcome.output.substr(0, 4), "y\ny\n");
        } else {
            EXPECT_EQ(outcome.output, row.output);
        }
    }
}

} // namespace
} // namespace malvory

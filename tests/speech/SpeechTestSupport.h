/*
 * Gives the speech tests a base fixture and two helpers that read and write a file's bytes
 * unchanged. Each test runs inside a new directory made by mkdtemp, so relative names such as
 * "speech.wav" land there, and TearDown returns to the old directory before deleting it.
 */
#pragma once

#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace malvory::testing {

// Runs each test in a fresh empty current directory, where the working files appear, and puts it back
// afterwards; the host records every reply.
class SpeechDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        char pattern[] = "/tmp/malvory-speech-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::filesystem::path& Folder() const { return m_folder; }

    test::RecordingHost host;
    // Binds to host's list; host is declared first, so it already exists when this is bound.
    std::vector<std::wstring>& responses = host.responses;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

} // namespace malvory::testing

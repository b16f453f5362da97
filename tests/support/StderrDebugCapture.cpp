/*
 * Implements DebugCapture with gtest's stderr capture; Text ends it, and the destructor ends an
 * unfinished one.
 */
#include "support/DebugCapture.h"

#include <gtest/gtest.h>

namespace malvory::test {

DebugCapture::DebugCapture()
{
    testing::internal::CaptureStderr();
}

DebugCapture::~DebugCapture()
{
    if (m_open)
        (void)Text();
}

std::string DebugCapture::Text()
{
    m_open = false;
    return testing::internal::GetCapturedStderr();
}

} // namespace malvory::test

#include "platform/win32/Win32Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace malvory {

// The splash picture as the drawing script makes it (make-images.py --splash); the build made the program's
// bitmap 143 with the same script.
extern const int kSplashWidth;
extern const int kSplashHeight;
extern const std::uint32_t kSplashPixels[];

namespace {

constexpr int kSplashBitmapId = 143;
constexpr int kIconId = 133;

// The program as built, opened for its resources only; it does not run.
class ProgramResources : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t self[MAX_PATH] = {};
        ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
        std::wstring path = self;
        path.erase(path.find_last_of(L"\\/") + 1);
        for (const char c : std::string_view(MALVORY_PROGRAM_FROM_TESTS))
            path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
        m_program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_program, nullptr) << "the program beside the tests: " << MALVORY_PROGRAM_FROM_TESTS;
    }

    void TearDown() override
    {
        if (m_program != nullptr)
            FreeLibrary(m_program);
    }

    HMODULE m_program = nullptr;
};

TEST_F(ProgramResources, TheSplashBitmapIsTheDrawnPictureTopRowFirst)
{
    const auto picture = Win32BitmapResource(m_program, kSplashBitmapId);
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, kSplashWidth);
    ASSERT_EQ(picture->height, kSplashHeight);
    ASSERT_EQ(picture->pixels.size(), static_cast<std::size_t>(kSplashWidth) * kSplashHeight);
    // A bitmap keeps its rows bottom-up; read as they lie, the light top row would come out at the bottom.
    const std::size_t bottomLeft = static_cast<std::size_t>(kSplashHeight - 1) * kSplashWidth;
    EXPECT_EQ(picture->pixels[0], kSplashPixels[0]) << "top left";
    EXPECT_EQ(picture->pixels[bottomLeft], kSplashPixels[bottomLeft]) << "bottom left";
    const auto [ours, reference] = std::mismatch(picture->pixels.begin(), picture->pixels.end(), kSplashPixels);
    const auto at = ours - picture->pixels.begin();
    EXPECT_TRUE(ours == picture->pixels.end())
        << "first difference at (" << at % kSplashWidth << ", " << at / kSplashWidth << "): " << std::hex << *ours
        << " against " << *reference;
}

TEST_F(ProgramResources, ANumberThatIsNoBitmapGivesNothing)
{
    // 133 is the icon: a resource, but of another type.
    for (const int id : {kIconId, kSplashBitmapId + 1}) {
        EXPECT_FALSE(Win32BitmapResource(m_program, id).has_value()) << id;
    }
}

TEST(CarriedSplashPicture, AnExecutableWithoutTheBitmapCarriesNone)
{
    // The test program carries no resources; the splash would draw its picture.
    EXPECT_FALSE(CarriedSplashPicture().has_value());
}

} // namespace
} // namespace malvory

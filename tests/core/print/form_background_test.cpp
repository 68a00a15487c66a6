// Which image a form prints over and the designer previews: .jpg before .bmp,
// the blank 白地.jpg for the preview when the form has none.

#include "core/print/form_background.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/text/cp932.h"

namespace ravelto::testing {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& p) {
    std::ofstream(p) << "x";
}

TEST(FormBackgroundTest, JpegBeforeBitmapAndTheBlankPageForThePreview) {
    const fs::path dir = fs::current_path();
    const std::string form = sj("請求書");
    EXPECT_EQ(print::FormImageFile(dir, form), std::nullopt);
    EXPECT_EQ(print::PreviewImageFile(dir, form), dir / u8"白地.jpg");
    Touch(dir / u8"請求書.bmp");
    EXPECT_EQ(print::FormImageFile(dir, form), dir / u8"請求書.bmp");
    Touch(dir / u8"請求書.jpg");
    EXPECT_EQ(print::FormImageFile(dir, form), dir / u8"請求書.jpg");
    EXPECT_EQ(print::PreviewImageFile(dir, form), dir / u8"請求書.jpg");
    // An extension written in capitals on another machine.
    Touch(dir / "ENV.JPG");
    // (the same file where names do not tell case apart)
    const auto env = print::FormImageFile(dir, "ENV");
    ASSERT_TRUE(env.has_value());
    EXPECT_TRUE(fs::equivalent(*env, dir / "ENV.JPG")) << *env;
    EXPECT_EQ(print::FormImageFile(dir, "EN"), std::nullopt);
    // Nothing to look for: no name, a directory, a folder in the name.
    fs::create_directory(dir / "dir.jpg");
    EXPECT_EQ(print::FormImageFile(dir, "dir"), std::nullopt);
    EXPECT_EQ(print::FormImageFile(dir, ""), std::nullopt);
    fs::create_directory(dir / "sub");
    Touch(dir / "sub" / "x.jpg");
    EXPECT_EQ(print::FormImageFile(dir, "sub/x"), std::nullopt);
}

TEST(FormBackgroundTest, AChosenFileIsStoredByItsBaseName) {
    EXPECT_EQ(Cp932ToUtf8(print::ImageBaseName(fs::path(u8"/home/shop/帳票/請求書.jpg"))),
              "請求書");
    EXPECT_EQ(print::ImageBaseName("form.v2.bmp"), "form.v2");
    EXPECT_THROW(print::ImageBaseName("/x/\xF0\x9F\x98\x80.jpg"), TextError);
    EXPECT_EQ(Cp932ToUtf8(print::ImageFileFilter()), "ｲﾒｰｼﾞﾌｧｲﾙ|*.jpg;*.bmp;");
}

}  // namespace
}  // namespace ravelto::testing

#pragma once

// The background image of a print form: a JPEG or bitmap file in the working
// directory named after the form's 印刷フォーム. Only the file is chosen here;
// loading and drawing it is the window's and the printer's part.

#include <filesystem>
#include <optional>
#include <string>

namespace ravelto::print {

// The image file dialog's filter as the designer shows it (CP932):
// "ｲﾒｰｼﾞﾌｧｲﾙ|*.jpg;*.bmp;".
const std::string& ImageFileFilter();

// The form's own image: base + ".jpg" when that file exists in dir, else
// base + ".bmp"; nothing when neither does or base is empty. base is CP932.
// The extension is matched without regard to case (FORM.JPG from a Windows
// machine is found too), the exact name first.
std::optional<std::filesystem::path> FormImageFile(const std::filesystem::path& dir,
                                                   const std::string& base);

// "白地.jpg", the blank page the designer shows for a form without an image.
std::filesystem::path BlankImageFile(const std::filesystem::path& dir);

// What the designer's preview shows: the form's own image, else the blank page.
std::filesystem::path PreviewImageFile(const std::filesystem::path& dir, const std::string& base);

// The 印刷フォーム stored for a chosen image file: its name without directory
// and extension, CP932. Throws TextError for a name Shift-JIS cannot hold.
std::string ImageBaseName(const std::filesystem::path& chosen);

}  // namespace ravelto::print

#pragma once

// The list print settings of TPrintPatDlg, kept in the start directory:
// RcPrint.INI (the list font, the frame style, records per page, blank
// lines, and the two item lists) and RcPrintPat.INI (the print date's
// position and size, and the thousands separators). Text is CP932.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ravelto::print {

// A list print setting that cannot be used. what() is Japanese UTF-8, ready
// for a message box, and names the box to correct.
class ListPrintError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The frame styles of the choice 境界線.
enum class FrameStyle { None = 0, Rows = 1, All = 2 };

// The list font as the font dialog leaves it. The colour is a Windows colour
// value (0x00BBGGRR, or a system colour with the top byte set); the size in
// points decides, the height follows it.
struct ListFont {
    static constexpr int kShiftJisCharset = 128;
    static constexpr int32_t kWindowText = static_cast<int32_t>(0xFF000008);

    int charset = kShiftJisCharset;
    int32_t color = kWindowText;
    int height = -12;
    std::string name = DefaultName();  // ＭＳ ゴシック
    int size = 9;

    static std::string DefaultName();
    // The font chosen in the font dialog: its name, size and colour
    // (0xRRGGBB); the height and character set follow.
    static ListFont Chosen(std::string name, int points, uint32_t rgb);
    // The colour to draw with, 0xRRGGBB: a system colour draws as black.
    uint32_t Rgb() const;
    bool operator==(const ListFont&) const = default;
};

struct ListPrintSettings {
    static constexpr const char* kFileName = "RcPrint.INI";
    static constexpr const char* kDateFileName = "RcPrintPat.INI";

    ListFont font;
    std::string reserved = "0";  // line 3, kept as read
    FrameStyle frame = FrameStyle::None;
    // The texts of the boxes １頁に印刷する件数, 先頭 and 各行.
    std::string per_page = "5";
    std::string leading = "3";
    std::string after_row = "1";
    std::vector<std::string> not_printed = DefaultNotPrinted();  // 出力しない項目
    std::vector<std::string> printed;                            // 出力する項目, in order
    // RcPrintPat.INI: DayPEdit, DaySEdit and 位取り点の付加.
    std::string date_position;
    std::string date_size;
    bool separators = false;

    static std::vector<std::string> DefaultNotPrinted();

    // The load step (FormShow): each file that exists replaces what it
    // holds; a missing file leaves those values as they are. A line that is
    // not a number where one belongs gives that value's default. The two
    // lists keep only known items, each as often as it exists (a name given
    // twice, or one not known, is dropped; one in both lists stays printed),
    // and an item missing from both is
    // added to the end of the list not printed, so no item is ever lost.
    // Throws SettingsFileError for a file that exists but cannot be read.
    void Read(const std::filesystem::path& start_dir);
    // OKBtnClick: writes both files whole. Throws SettingsFileError.
    void Write(const std::filesystem::path& start_dir) const;

    bool operator==(const ListPrintSettings&) const = default;
};

// A whole number within [min, max] as typed into a box: blanks around it
// allowed, nothing else. False for anything else.
bool ParseWholeNumber(std::string_view text, int min, int max, int& out);

// The numbers of a list print, from the texts of the boxes.
struct ListPrintNumbers {
    int per_page = 5;
    int leading = 3;
    int after_row = 1;
    int date_position = 0;
    int date_size = 0;  // 0: no date line
};

// The texts as numbers: whole numbers within the ranges the boxes take (an
// empty date position or size is 0). Throws ListPrintError naming the first
// box that holds something else.
ListPrintNumbers ParseListPrintNumbers(const ListPrintSettings& settings);

// OKBtnClick: the boxes checked as above (a box that holds no fit number is
// named in the ListPrintError and nothing is written), then both files
// written. Throws SettingsFileError when a file cannot be written.
void SaveListPrintSettings(const ListPrintSettings& settings,
                           const std::filesystem::path& start_dir);

}  // namespace ravelto::print

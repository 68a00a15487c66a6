#pragma once

// Small pieces of text handling that the postal code load and PostRead share.
// All text is CP932; searches never match across the two bytes of a
// double-byte character.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravelto::exchange {

// For each byte of text, true when a character starts there.
std::vector<bool> CharStarts(std::string_view text);

// True when needle occurs in text at a character start. An empty needle
// occurs nowhere (a line with an empty city names no city).
bool ContainsText(std::string_view text, const std::vector<bool>& starts, std::string_view needle);
bool ContainsText(std::string_view text, std::string_view needle);

// A column without its double quotes: one leading and one trailing quote are
// dropped when present.
std::string_view Unquoted(std::string_view column);

// Splits a line at every comma into at most max_columns columns; further
// columns are ignored. out is reused. False when columns were ignored.
bool SplitColumns(std::string_view line, size_t max_columns, std::vector<std::string_view>& out);

// Walks bytes line by line: a line ends at LF, a CR before it belongs to the
// line end; the last line needs no line end.
class PostalLines {
  public:
    explicit PostalLines(std::string_view bytes) : bytes_(bytes) {}
    bool Next(std::string_view& line);
    size_t Position() const { return pos_; }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// A whole file's bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

// Number of lines PostalLines gives for bytes.
size_t CountLines(std::string_view bytes);

}  // namespace ravelto::exchange

#pragma once

// PostRead: the postal code of an address looked up in KEN_ALL.CSV of the
// start directory, without the table.
//
// The match: the first run of consecutive lines whose city (column 8) occurs
// in the address is examined, line by line, from column 9 on. A column that
// is exactly 0 or 1 ends the match with the line's code (column 3); a
// placeholder area (以下に掲載がない場合, a name with 一円) gives a code that
// a later line of the run may replace; any other column must occur in the
// address for the next one to be examined. The run's end gives the code last
// given, also when the run ends with the file.
//
// When the address holds a prefecture name (column 7 of some line), lines of
// other prefectures count as if their city did not occur: 広島県府中市 never
// gets the code of Tokyo's 府中市, nor 島根県江津市 that of 三重県津市.
//
// Text is CP932; names match only at character starts.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ravelto::exchange {

// Columns of a line PostRead keeps; further ones are ignored.
inline constexpr size_t kMaxReadColumns = 19;

// KEN_ALL.CSV exists but cannot be read. what() is Japanese UTF-8.
class PostReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A whole postal code file parsed once for many lookups.
class PostCodeFile {
  public:
    explicit PostCodeFile(std::string bytes);
    PostCodeFile(const PostCodeFile&) = delete;
    PostCodeFile& operator=(const PostCodeFile&) = delete;

    // The code of address, or "" when none is found.
    std::string Find(std::string_view address) const;
    size_t LineCount() const { return lines_.size(); }

  private:
    enum class Kind : uint8_t { End, Placeholder, Area };
    struct Column {
        std::string_view text;  // without quotes (Area only)
        Kind kind;
    };
    struct Line {
        uint32_t prefecture;  // index into prefectures_
        uint32_t city;        // index into cities_
        uint32_t first_column;
        uint32_t column_count;
        std::string_view code;
    };
    uint32_t CityId(std::string_view city);
    uint32_t PrefectureId(std::string_view prefecture);

    std::string bytes_;
    std::vector<Line> lines_;
    std::vector<Column> columns_;
    std::vector<std::string_view> prefectures_;  // id 0 is the empty name
    std::vector<std::string_view> cities_;       // id 0 is the empty name
    // Runs of lines of one city and prefecture: per city, the first line of
    // each run, in file order.
    std::vector<std::vector<uint32_t>> runs_of_city_;
    // Cities by the first byte of their name.
    std::vector<std::vector<uint32_t>> cities_by_first_byte_;
};

// PostRead of KEN_ALL.CSV in a start directory. The parsed file is kept while
// its size and time stamp stay the same.
class PostReader {
  public:
    explicit PostReader(std::filesystem::path start_dir);

    // The code of address; "" when none was found or the file is missing.
    // Throws PostReadError when the file is there but cannot be read.
    std::string PostRead(std::string_view address);

    const std::filesystem::path& File() const { return file_; }

  private:
    std::filesystem::path file_;
    std::shared_ptr<const PostCodeFile> parsed_;
    uintmax_t size_ = 0;
    std::filesystem::file_time_type time_{};
};

// The same match by the plain walk over the file's lines, for checking the
// one above. Parses once; Find walks the lines from the first on.
class SequentialPostRead {
  public:
    explicit SequentialPostRead(std::string_view bytes);
    std::string Find(std::string_view address) const;

  private:
    std::vector<std::vector<std::string_view>> lines_;
    std::vector<std::string_view> prefectures_;
    // Column 7 and column 8 of each line without their quotes.
    std::vector<std::string_view> prefecture_of_, city_of_;
    // For each line, the next line whose city or prefecture differs: a city
    // that does not occur does not occur on any line of its run.
    std::vector<size_t> next_run_;
};

}  // namespace ravelto::exchange

#pragma once

// PostRead: the postal code of an address looked up in KEN_ALL.CSV of the
// start directory, without the table.
//
// The address begins with a city (column 8), or with a prefecture (column 7)
// and a city of that prefecture. Of that city's lines, the one whose area
// (column 9) the address continues with gives the code; of several, the
// longest area wins, so 西大井１ is 西大井 and never 大井. An area matches
// with what it says in parentheses, or without it (大手町（次のビルを除く）
// is also 大手町). When no area matches, the city's placeholder line
// (以下に掲載がない場合, else a name with 一円) gives its code. A city of
// the same name in two prefectures: the address's own prefecture decides,
// else the longer match, else the first in the file.
//
// Text is CP932; names match only at character starts. Spaces before the
// prefecture, the city and the area are passed over.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ravelto::exchange {

// KEN_ALL.CSV exists but cannot be read. what() is Japanese UTF-8.
class PostReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One line of a postal code file as PostRead sees it.
struct PostLine {
    std::string_view code;        // column 3 without quotes
    std::string_view prefecture;  // column 7
    std::string_view city;        // column 8
    std::string_view area;        // column 9
    std::string_view area_base;   // the area before its parentheses; empty without them
    bool unlisted = false;        // area 以下に掲載がない場合
    bool whole_area = false;      // area with 一円
};
PostLine ParsePostLine(std::string_view text);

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
    // The lines of one city of one prefecture, in file order.
    struct City {
        std::string_view prefecture;
        std::string_view name;
        std::vector<uint32_t> lines;
        uint32_t placeholder;  // the line of its placeholder code, or none
    };
    uint32_t CityOf(const PostLine& line);

    std::string bytes_;
    std::vector<PostLine> lines_;
    std::vector<City> cities_;
    std::vector<std::string_view> prefectures_;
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

// The same match by the plain walk over every line of the file, for checking
// the one above.
class SequentialPostRead {
  public:
    explicit SequentialPostRead(std::string_view bytes);
    std::string Find(std::string_view address) const;

  private:
    std::vector<PostLine> lines_;
};

}  // namespace ravelto::exchange

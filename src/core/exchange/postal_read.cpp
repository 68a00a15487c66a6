#include "core/exchange/postal_read.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "core/exchange/postal_text.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace {

namespace fs = std::filesystem;

const std::string& Unlisted() {
    static const std::string s = sj("\"以下に掲載がない場合\"");
    return s;
}
const std::string& WholeArea() {
    static const std::string s = sj("一円");
    return s;
}

bool IsEnd(std::string_view column) {
    return column == "0" || column == "1";
}
bool IsPlaceholder(std::string_view column) {
    return column == Unlisted() || ContainsText(column, WholeArea());
}

// Which of names occur in the address (index 0, the empty name, never does).
std::vector<char> Occurring(const std::vector<std::string_view>& names, std::string_view address,
                            const std::vector<bool>& starts) {
    std::vector<char> occurs(names.size(), 0);
    for (size_t i = 1; i < names.size(); ++i)
        occurs[i] = ContainsText(address, starts, names[i]) ? 1 : 0;
    return occurs;
}

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

}  // namespace

// ---- The parsed file --------------------------------------------------------

uint32_t PostCodeFile::CityId(std::string_view city) {
    if (city.empty()) return 0;
    // Lines of one city follow each other: the last city is the likely one.
    if (!lines_.empty() && cities_[lines_.back().city] == city) return lines_.back().city;
    for (uint32_t id : cities_by_first_byte_[static_cast<unsigned char>(city.front())])
        if (cities_[id] == city) return id;
    const auto id = static_cast<uint32_t>(cities_.size());
    cities_.push_back(city);
    runs_of_city_.emplace_back();
    cities_by_first_byte_[static_cast<unsigned char>(city.front())].push_back(id);
    return id;
}

uint32_t PostCodeFile::PrefectureId(std::string_view prefecture) {
    if (prefecture.empty()) return 0;
    if (!lines_.empty() && prefectures_[lines_.back().prefecture] == prefecture)
        return lines_.back().prefecture;
    for (uint32_t id = 1; id < prefectures_.size(); ++id)
        if (prefectures_[id] == prefecture) return id;
    prefectures_.push_back(prefecture);
    return static_cast<uint32_t>(prefectures_.size() - 1);
}

PostCodeFile::PostCodeFile(std::string bytes)
    : bytes_(std::move(bytes)),
      prefectures_{std::string_view()},
      cities_{std::string_view()},
      runs_of_city_(1),
      cities_by_first_byte_(256) {
    lines_.reserve(CountLines(bytes_));
    PostalLines reader(bytes_);
    std::string_view text;
    while (reader.Next(text)) {
        // Columns are taken one by one up to the one that ends the match: the
        // columns after it are never looked at.
        size_t number = 0;
        bool more = true;
        auto next_column = [&]() {
            ++number;
            const size_t comma = text.find(',');
            const std::string_view column = text.substr(0, comma);
            if (comma == std::string_view::npos || number == kMaxReadColumns) more = false;
            text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
            return column;
        };
        std::string_view code, prefecture, city;
        while (more && number < 8) {
            const std::string_view column = next_column();
            if (number == 3) code = Unquoted(column);
            if (number == 7) prefecture = Unquoted(column);
            if (number == 8) city = Unquoted(column);
        }
        const uint32_t prefecture_id = PrefectureId(prefecture);
        const uint32_t city_id = CityId(city);
        const bool new_run = lines_.empty() || lines_.back().city != city_id ||
                             lines_.back().prefecture != prefecture_id;
        if (new_run && city_id != 0)
            runs_of_city_[city_id].push_back(static_cast<uint32_t>(lines_.size()));
        Line line{prefecture_id, city_id, static_cast<uint32_t>(columns_.size()), 0, code};
        while (more) {
            const std::string_view c = next_column();
            if (IsEnd(c)) {
                columns_.push_back({{}, Kind::End});
                break;
            }
            if (IsPlaceholder(c)) {
                columns_.push_back({{}, Kind::Placeholder});
                break;
            }
            columns_.push_back({Unquoted(c), Kind::Area});
        }
        line.column_count = static_cast<uint32_t>(columns_.size()) - line.first_column;
        lines_.push_back(line);
    }
}

std::string PostCodeFile::Find(std::string_view address) const {
    const std::vector<bool> starts = CharStarts(address);

    // Cities that occur, found from each character of the address.
    std::vector<char> city_occurs(cities_.size(), 0);
    for (size_t at = 0; at < address.size(); ++at) {
        if (!starts[at]) continue;
        for (uint32_t id : cities_by_first_byte_[static_cast<unsigned char>(address[at])])
            if (address.compare(at, cities_[id].size(), cities_[id]) == 0) city_occurs[id] = 1;
    }

    std::vector<char> allowed = Occurring(prefectures_, address, starts);
    if (std::find(allowed.begin(), allowed.end(), 1) == allowed.end())
        std::fill(allowed.begin(), allowed.end(), 1);
    auto occurs = [&](const Line& line) {
        return city_occurs[line.city] != 0 && allowed[line.prefecture] != 0;
    };

    // The first line whose city occurs: the earliest run of an occurring city.
    uint32_t first = kNone;
    for (uint32_t id = 1; id < cities_.size(); ++id) {
        if (!city_occurs[id]) continue;
        for (uint32_t start : runs_of_city_[id]) {
            if (start >= first) break;
            if (allowed[lines_[start].prefecture]) {
                first = start;
                break;
            }
        }
    }
    if (first == kNone) return {};

    std::string_view result;
    for (size_t i = first; i < lines_.size() && occurs(lines_[i]); ++i) {
        const Line& line = lines_[i];
        for (uint32_t c = line.first_column; c < line.first_column + line.column_count; ++c) {
            const Column& column = columns_[c];
            if (column.kind == Kind::End) return std::string(line.code);
            if (column.kind == Kind::Placeholder) {
                result = line.code;
                break;
            }
            if (!ContainsText(address, starts, column.text)) break;
        }
    }
    return std::string(result);
}

// ---- The reader of the start directory -----------------------------------

PostReader::PostReader(std::filesystem::path start_dir)
    : file_(std::move(start_dir) / "KEN_ALL.CSV") {}

std::string PostReader::PostRead(std::string_view address) {
    std::error_code ec;
    const fs::file_status status = fs::status(file_, ec);
    if (!fs::exists(status)) {
        parsed_.reset();
        return {};
    }
    const uintmax_t size = fs::is_regular_file(status) ? fs::file_size(file_, ec) : 0;
    const fs::file_time_type time = fs::last_write_time(file_, ec);
    if (!fs::is_regular_file(status) || ec)
        throw PostReadError("郵便番号ファイル「" + DisplayName(file_) + "」を読めません。");
    if (!parsed_ || size != size_ || time != time_) {
        parsed_.reset();
        std::string bytes;
        if (!ReadWholeFile(file_, bytes))
            throw PostReadError("郵便番号ファイル「" + DisplayName(file_) + "」を読めません。");
        parsed_ = std::make_shared<const PostCodeFile>(std::move(bytes));
        size_ = size;
        time_ = time;
    }
    return parsed_->Find(address);
}

// ---- The plain walk ---------------------------------------------------------

SequentialPostRead::SequentialPostRead(std::string_view bytes) {
    PostalLines reader(bytes);
    std::string_view text;
    while (reader.Next(text)) {
        lines_.emplace_back();
        SplitColumns(text, kMaxReadColumns, lines_.back());
        const std::vector<std::string_view>& c = lines_.back();
        prefecture_of_.push_back(c.size() >= 7 ? Unquoted(c[6]) : std::string_view());
        city_of_.push_back(c.size() >= 8 ? Unquoted(c[7]) : std::string_view());
        const std::string_view prefecture = prefecture_of_.back();
        if (!prefecture.empty() &&
            std::find(prefectures_.begin(), prefectures_.end(), prefecture) == prefectures_.end())
            prefectures_.push_back(prefecture);
    }
    next_run_.resize(lines_.size());
    for (size_t i = lines_.size(); i-- > 0;) {
        const bool same = i + 1 < lines_.size() && prefecture_of_[i] == prefecture_of_[i + 1] &&
                          city_of_[i] == city_of_[i + 1];
        next_run_[i] = same ? next_run_[i + 1] : i + 1;
    }
}

std::string SequentialPostRead::Find(std::string_view address) const {
    const std::vector<bool> starts = CharStarts(address);
    auto holds = [&](std::string_view name) { return ContainsText(address, starts, name); };
    const bool by_prefecture = std::any_of(prefectures_.begin(), prefectures_.end(), holds);

    bool in_city = false;
    std::string result;
    for (size_t i = 0; i < lines_.size();) {
        const bool city_occurs = holds(city_of_[i]) && (!by_prefecture || holds(prefecture_of_[i]));
        if (!city_occurs) {
            if (in_city) return result;
            i = next_run_[i];
            continue;
        }
        in_city = true;
        const std::vector<std::string_view>& c = lines_[i];
        for (size_t n = 9; n <= c.size(); ++n) {
            const std::string_view column = c[n - 1];
            if (IsEnd(column)) return std::string(Unquoted(c[2]));
            if (IsPlaceholder(column)) {
                result = std::string(Unquoted(c[2]));
                break;
            }
            if (!holds(Unquoted(column))) break;
        }
        ++i;
    }
    return result;
}

}  // namespace ravelto::exchange

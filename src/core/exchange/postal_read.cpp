/*
 * Finds the postal code of a CP932 address in a KEN_ALL.CSV-style file. Each line is parsed into
 * views of its code, prefecture, city and area. PostCodeFile groups lines by city and indexes
 * cities by the first byte of the name; SequentialPostRead walks every line with the same scoring.
 * The deepest area match wins, else a city placeholder. PostReader keeps one parse and parses
 * again when the file's size or write time changes.
 */
#include "core/exchange/postal_read.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/exchange/postal_text.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace {

namespace fs = std::filesystem;

// Marks an index that names no line; Reach and Fallback start with it, so an unset one loses every
// comparison.
constexpr uint32_t kNone = 0xFFFFFFFF;

const std::string& Unlisted() {
    static const std::string s = sj("以下に掲載がない場合");
    return s;
}
const std::string& WholeArea() {
    static const std::string s = sj("一円");
    return s;
}

// Half-width and full-width spaces from at on.
size_t SkipSpaces(std::string_view text, size_t at) {
    static const std::string wide = sj("　");
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t')
            ++at;
        else if (text.compare(at, wide.size(), wide) == 0)
            at += wide.size();
        else
            break;
    }
    return at;
}

bool StartsAt(std::string_view text, size_t at, std::string_view name) {
    // An empty name never matches, so a line with an empty city or area matches nothing.
    return !name.empty() && at <= text.size() && text.substr(at).starts_with(name);
}

// Where a city of the address begins: after nothing, or after a prefecture
// that then binds the city.
struct CityStart {
    size_t at;
    std::string_view prefecture;  // empty: any
};

std::vector<CityStart> CityStarts(std::string_view address,
                                  const std::vector<std::string_view>& prefectures) {
    // The first start ignores prefectures, so a city is found even when the address has no
    // prefecture. Each prefecture the address begins with adds a start after it, and that start
    // binds the prefecture.
    const size_t begin = SkipSpaces(address, 0);
    std::vector<CityStart> starts{{begin, {}}};
    for (std::string_view prefecture : prefectures)
        if (StartsAt(address, begin, prefecture))
            starts.push_back({SkipSpaces(address, begin + prefecture.size()), prefecture});
    return starts;
}

// Where the city of line ends in the address read from start, or npos.
size_t CityEnd(const PostLine& line, std::string_view address, const CityStart& start) {
    if (!start.prefecture.empty() && line.prefecture != start.prefecture) return std::string::npos;
    if (!StartsAt(address, start.at, line.city)) return std::string::npos;
    return start.at + line.city.size();
}

// How far an area match of line reaches in the address; a whole name ranks
// above its part before the parentheses at the same reach.
struct Reach {
    size_t end = 0;
    int whole = 0;
    uint32_t line = kNone;
    // An empty other loses to any real reach. Then the farther end wins, then a whole-area match
    // over a base match, then the earlier line. So for an address ending in 大手町, a line whose area
    // is 大手町 beats 大手町（次のビルを除く）, which only matches through its base.
    bool Better(const Reach& other) const {
        if (other.line == kNone) return line != kNone;
        if (end != other.end) return end > other.end;
        if (whole != other.whole) return whole > other.whole;
        return line < other.line;
    }
};

Reach AreaReach(const PostLine& line, std::string_view address, size_t city_end, uint32_t index) {
    const size_t at = SkipSpaces(address, city_end);
    // The whole area is tried first and the base only when that fails; an empty base never
    // matches.
    if (StartsAt(address, at, line.area)) return {at + line.area.size(), 1, index};
    if (StartsAt(address, at, line.area_base)) return {at + line.area_base.size(), 0, index};
    return {};
}

// A city's placeholder: 以下に掲載がない場合 ranks above a name with 一円.
struct Fallback {
    size_t city_end = 0;
    int unlisted = 0;
    uint32_t line = kNone;
    // The longer city end wins first, so a placeholder reached after a prefecture beats one of a
    // same-named city. Next 以下に掲載がない場合 wins over 一円, then the earlier line.
    bool Better(const Fallback& other) const {
        if (other.line == kNone) return line != kNone;
        if (city_end != other.city_end) return city_end > other.city_end;
        if (unlisted != other.unlisted) return unlisted > other.unlisted;
        return line < other.line;
    }
};

void AddPrefecture(std::vector<std::string_view>& prefectures, std::string_view prefecture) {
    // Keeps first-seen order without duplicates; this order is the order of the city starts.
    if (!prefecture.empty() &&
        std::find(prefectures.begin(), prefectures.end(), prefecture) == prefectures.end())
        prefectures.push_back(prefecture);
}

}  // namespace

PostLine ParsePostLine(std::string_view text) {
    std::vector<std::string_view> c;
    // Only the first nine columns are split; a line with fewer leaves the later fields empty.
    SplitColumns(text, 9, c);
    PostLine line;
    if (c.size() >= 3) line.code = Unquoted(c[2]);
    if (c.size() >= 7) line.prefecture = Unquoted(c[6]);
    if (c.size() >= 8) line.city = Unquoted(c[7]);
    if (c.size() >= 9) line.area = Unquoted(c[8]);
    static const std::string open = sj("（");
    const std::vector<bool> starts = CharStarts(line.area);
    // The base ends at the first （ that starts a character. An （ at the very start gives an empty
    // base, which never matches.
    for (size_t at = line.area.find(open); at != std::string_view::npos;
         at = line.area.find(open, at + 1)) {
        if (!starts[at]) continue;
        line.area_base = line.area.substr(0, at);
        break;
    }
    line.unlisted = line.area == Unlisted();
    line.whole_area = ContainsText(line.area, starts, WholeArea());
    return line;
}

// ---- The parsed file --------------------------------------------------------

uint32_t PostCodeFile::CityOf(const PostLine& line) {
    // Lines of one city follow each other: the last city is the likely one.
    if (!cities_.empty() && cities_.back().name == line.city &&
        cities_.back().prefecture == line.prefecture)
        return static_cast<uint32_t>(cities_.size() - 1);
    // Otherwise the bucket of the city's first byte is searched. The caller skips empty cities, so
    // front() has a byte to read.
    for (uint32_t id : cities_by_first_byte_[static_cast<unsigned char>(line.city.front())])
        if (cities_[id].name == line.city && cities_[id].prefecture == line.prefecture) return id;
    const auto id = static_cast<uint32_t>(cities_.size());
    cities_.push_back({line.prefecture, line.city, {}, kNone});
    cities_by_first_byte_[static_cast<unsigned char>(line.city.front())].push_back(id);
    return id;
}

PostCodeFile::PostCodeFile(std::string bytes)
    : bytes_(std::move(bytes)), cities_by_first_byte_(256) {
    // Every view in lines_ and cities_ points into bytes_, which is not changed after this point.
    lines_.reserve(CountLines(bytes_));
    PostalLines reader(bytes_);
    std::string_view text;
    while (reader.Next(text)) {
        const PostLine line = ParsePostLine(text);
        const auto index = static_cast<uint32_t>(lines_.size());
        lines_.push_back(line);
        // Lines without a city stay in lines_ so indexes follow the file, but they join no city
        // and add no prefecture.
        if (line.city.empty()) continue;
        AddPrefecture(prefectures_, line.prefecture);
        City& city = cities_[CityOf(line)];
        city.lines.push_back(index);
        // The first 以下に掲載がない場合 line becomes the placeholder and replaces an earlier 一円 one.
        // Without such a line, the first 一円 line is kept.
        if (city.placeholder == kNone ? line.unlisted || line.whole_area
                                      : line.unlisted && !lines_[city.placeholder].unlisted)
            city.placeholder = index;
    }
}

std::string PostCodeFile::Find(std::string_view address) const {
    Reach best;
    Fallback fallback;
    for (const CityStart& start : CityStarts(address, prefectures_)) {
        // A start at the end of the address has no byte to look up a bucket with.
        if (start.at >= address.size()) continue;
        for (uint32_t id : cities_by_first_byte_[static_cast<unsigned char>(address[start.at])]) {
            const City& city = cities_[id];
            // All lines of a city share its prefecture and name, so the first line decides the
            // city end.
            const size_t city_end = CityEnd(lines_[city.lines.front()], address, start);
            if (city_end == std::string::npos) continue;
            for (uint32_t i : city.lines) {
                const Reach reach = AreaReach(lines_[i], address, city_end, i);
                if (reach.line != kNone && reach.Better(best)) best = reach;
            }
            if (city.placeholder != kNone) {
                const Fallback f{city_end, lines_[city.placeholder].unlisted ? 1 : 0,
                                 city.placeholder};
                if (f.Better(fallback)) fallback = f;
            }
        }
    }
    // An area match anywhere beats every placeholder; with neither, the result is empty.
    if (best.line != kNone) return std::string(lines_[best.line].code);
    if (fallback.line != kNone) return std::string(lines_[fallback.line].code);
    return {};
}

// ---- The reader of the start directory -----------------------------------

PostReader::PostReader(std::filesystem::path start_dir)
    : file_(std::move(start_dir) / "KEN_ALL.CSV") {}

std::string PostReader::PostRead(std::string_view address) {
    std::error_code ec;
    const fs::file_status status = fs::status(file_, ec);
    // A missing file, or a status that cannot be read, raises no error: the parse is dropped and
    // the result is empty.
    if (!fs::exists(status)) {
        parsed_.reset();
        return {};
    }
    const uintmax_t size = fs::is_regular_file(status) ? fs::file_size(file_, ec) : 0;
    const fs::file_time_type time = fs::last_write_time(file_, ec);
    if (!fs::is_regular_file(status) || ec)
        throw PostReadError("郵便番号ファイル「" + DisplayName(file_) + "」を読めません。");
    // Parses on the first call, or when size or write time differ from the kept ones. parsed_ is
    // reset first so that a failed read keeps no old parse.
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
    while (reader.Next(text))
        lines_.push_back(ParsePostLine(text));
}

std::string SequentialPostRead::Find(std::string_view address) const {
    // The prefecture list is rebuilt on each call in file order, as the PostCodeFile constructor
    // builds it.
    std::vector<std::string_view> prefectures;
    for (const PostLine& line : lines_)
        if (!line.city.empty()) AddPrefecture(prefectures, line.prefecture);
    Reach best;
    Fallback fallback;
    for (uint32_t i = 0; i < lines_.size(); ++i) {
        const PostLine& line = lines_[i];
        for (const CityStart& start : CityStarts(address, prefectures)) {
            const size_t city_end = CityEnd(line, address, start);
            if (city_end == std::string::npos) continue;
            const Reach reach = AreaReach(line, address, city_end, i);
            if (reach.line != kNone && reach.Better(best)) best = reach;
            // Every unlisted or 一円 line competes here, not just one per city. The ranking still
            // picks the first 以下に掲載がない場合 line, else the first 一円 line, as PostCodeFile keeps it.
            if (line.unlisted || line.whole_area) {
                const Fallback f{city_end, line.unlisted ? 1 : 0, i};
                if (f.Better(fallback)) fallback = f;
            }
        }
    }
    if (best.line != kNone) return std::string(lines_[best.line].code);
    if (fallback.line != kNone) return std::string(lines_[fallback.line].code);
    return {};
}

}  // namespace ravelto::exchange

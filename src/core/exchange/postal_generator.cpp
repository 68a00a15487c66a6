/*
 * Generates a postal code file from one seed, deterministically: Pools holds the CP932 text drawn
 * from, built once on first use, and Writer draws everything from one DemoRandom in a fixed order.
 * Run plans the cities, slots the tricky names in by prefecture and splits the line count among
 * them; WriteCity writes one city's lines of the various kinds through Line, which formats a row
 * from the current code. Because every call draws from the same generator, changing the order or
 * number of draws changes every byte that follows.
 */
#include "core/exchange/postal_generator.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <vector>

#include "core/ledger/demo_random.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace {

using ledger::DemoRandom;

std::vector<std::string> Cp932List(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* s : utf8)
        out.push_back(sj(s));
    return out;
}

// The characters of a UTF-8 literal as CP932, one string each.
std::vector<std::string> Chars(const char* utf8) {
    // A lead byte takes itself and the next byte; any other byte, such as a half-width kana, is
    // one character, and i += n - 1 plus ++i steps over n bytes.
    const std::string all = sj(utf8);
    std::vector<std::string> out;
    for (size_t i = 0; i < all.size(); ++i) {
        const size_t n = IsLeadByte(static_cast<unsigned char>(all[i])) ? 2 : 1;
        out.push_back(all.substr(i, n));
        i += n - 1;
    }
    return out;
}

// Built once through the function-static in P(), so the conversions run on first use only.
struct Pools {
    std::vector<std::string> prefectures =
        Cp932List({"北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県",   "福島県", "茨城県",
                   "栃木県", "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",
                   "石川県", "福井県", "山梨県", "長野県", "岐阜県", "静岡県",   "愛知県", "三重県",
                   "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県", "鳥取県", "島根県",
                   "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県",   "高知県", "福岡県",
                   "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県"});
    std::vector<std::string> name_chars = Chars(
        "山川田中村本野原北南東西上下大小新高松竹石井木林森島岡崎宮沢谷浜坂橋池長"
        "福吉平和泉春秋桜緑青白黒金銀朝日月星若葉花旭栄幸富豊美光明");
    // Two of the thirteen suffixes are empty, so a bare name is drawn twice as often as any one
    // suffix.
    std::vector<std::string> area_suffixes =
        Cp932List({"", "", "町", "台", "丘", "本町", "新田", "東", "西", "南", "北", "通", "ヶ丘"});
    std::vector<std::string> digits = Chars("０１２３４５６７８９");
    std::vector<std::string> kana = Chars("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ");
    std::string unlisted = sj("以下に掲載がない場合");
    std::string unlisted_kana = "\xB2\xB6\xC6\xB9\xB2\xBB\xB2\xB6\xDE\xC5\xB2\xCA\xDE\xB1\xB2";
    std::string whole = sj("一円");
    std::string city = sj("市"), ward = sj("区"), town = sj("町"), village = sj("村");
    std::string open = sj("（"), close = sj("）"), comma = sj("、"), tilde = sj("～");
    std::string chome = sj("丁目"), floor = sj("階"), building = sj("ビル");
    std::string other = sj("（その他）"), but_buildings = sj("（次のビルを除く）");
    std::string basement = sj("（地階・階層不明）");
};

const Pools& P() {
    static const Pools pools;
    return pools;
}

// Each decimal digit indexes the full-width digits, so 12 gives "１２"; callers pass only floors and
// 丁目 numbers from 1 up.
std::string FullWidthNumber(int n) {
    std::string out;
    for (char c : std::to_string(n))
        out += P().digits[static_cast<size_t>(c - '0')];
    return out;
}

std::string Name(DemoRandom& r, int min, int max) {
    std::string out;
    const int n = r.Between(min, max);
    for (int i = 0; i < n; ++i)
        out +=
            P().name_chars[static_cast<size_t>(r.Below(static_cast<int>(P().name_chars.size())))];
    return out;
}

std::string Kana(DemoRandom& r, int min, int max) {
    std::string out;
    const int n = r.Between(min, max);
    for (int i = 0; i < n; ++i)
        out += P().kana[static_cast<size_t>(r.Below(static_cast<int>(P().kana.size())))];
    return out;
}

struct City {
    int prefecture = 0;
    std::string name;
    std::string kana;
    bool village = false;
};

class Writer {
  public:
    Writer(int lines, uint64_t seed) : lines_(lines), r_(seed) {
        out_.reserve(static_cast<size_t>(lines) * 130);
    }

    std::string Run() {
        // Cities that share a name, or hold another city's name, across prefectures.
        const std::vector<std::pair<int, const char*>> tricky = {
            {13, "府中市"}, {13, "北区"},   {24, "津市"}, {27, "大阪市北区"},
            {32, "江津市"}, {34, "府中市"}, {11, "北区"}, {23, "中村区"}};
        // One generated city per 65 lines, at least one: 1300 lines give 20 cities, 10 lines give
        // 1.
        const int cities = std::max(1, lines_ / 65);
        // Seeded with the tricky pairs so no generated name repeats one of them in its prefecture.
        std::set<std::pair<int, std::string>> used;
        for (const auto& [p, name] : tricky)
            used.insert({p, sj(name)});
        std::vector<City> order;
        for (int i = 0; i < cities; ++i) {
            City c;
            // Prefectures rise with i: with 20 cities, i = 0 gives 1 and i = 19 gives 1 + 893 / 20
            // = 45, so order is sorted by prefecture.
            c.prefecture = 1 + i * 47 / cities;
            // Draws 0–4 make a 市, 5–6 a 町, 7 a 村 (the only case marked village) and 8–9 a 区.
            const int kind = r_.Below(10);
            const std::string& suffix = kind < 5   ? P().city
                                        : kind < 7 ? P().town
                                        : kind < 8 ? P().village
                                                   : P().ward;
            c.village = kind == 7;
            do {
                c.name = Name(r_, 1, 3) + suffix;
            } while (!used.insert({c.prefecture, c.name}).second);
            c.kana = Kana(r_, 3, 7);
            order.push_back(std::move(c));
        }
        // The tricky ones go where their prefecture is, in file order.
        for (const auto& [p, name] : tricky) {
            City c{p, sj(name), Kana(r_, 3, 6), false};
            size_t at = 0;
            // Each tricky city goes after every city of its prefecture or a lower one, keeping the
            // order sorted; a second one of the same prefecture lands after the first.
            while (at < order.size() && order[at].prefecture <= p)
                ++at;
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), std::move(c));
        }
        // With 1300 lines and 20 + 8 cities this is 46.
        const size_t per_city = static_cast<size_t>(lines_) / order.size();
        for (size_t i = 0; i < order.size() && written_ < lines_; ++i) {
            // The last city takes every line left; the others take the share plus or minus up to
            // 30, capped by what remains and raised to at least 1.
            const int budget =
                i + 1 == order.size()
                    ? lines_ - written_
                    : std::min(lines_ - written_, static_cast<int>(per_city) + r_.Between(-30, 30));
            WriteCity(order[i], std::max(1, budget));
        }
        return std::move(out_);
    }

  private:
    void Line(const City& c, const std::string& area, const std::string& area_kana, int multi = 0,
              int chome = 0) {
        const int p = c.prefecture;
        char head[64];
        // The city number stays within 100–999; code_ 1234567 gives "123  " and "1234567".
        std::snprintf(head, sizeof head, "%02d%03d,\"%03d  \",\"%07d\",", p, 100 + city_no_ % 900,
                      code_ / 10000, code_);
        out_ += head;
        out_ += "\"" + std::string("\xC4\xB3\xB7\xAE\xB3\xC4") + "\",\"" + c.kana + "\",\"" +
                area_kana + "\",\"" + P().prefectures[static_cast<size_t>(p - 1)] + "\",\"" +
                c.name + "\",\"" + area + "\",";
        // multi goes to the tenth column and chome to the twelfth; the other three numeric columns
        // are always 0.
        out_ += std::to_string(multi) + ",0," + std::to_string(chome) + ",0,0,0\r\n";
        ++written_;
    }
    // Lines meant to share a code are written without calling this between them.
    void NextCode() { code_ += 1 + r_.Below(20); }

    // Writes exactly budget lines: the unlisted or whole-area line comes first, and each later
    // kind is picked only when room holds all of its lines, otherwise falling to a single line.
    void WriteCity(const City& c, int budget) {
        ++city_no_;
        // Each city starts on the next thousand: 1234567 becomes 1235000.
        code_ = (code_ / 1000 + 1) * 1000;
        const int end = written_ + budget;
        // A village gets its whole-area line with Chance(60); otherwise, as for other cities, the
        // unlisted line is written unless Chance(5).
        if (c.village && r_.Chance(60)) {
            // A village that one code covers whole.
            Line(c, c.name + P().whole, c.kana + "\xB2\xC1\xB4\xDD");
            if (written_ >= end) return;
        } else if (!r_.Chance(5)) {
            Line(c, P().unlisted, P().unlisted_kana);
        }
        // Area names are unique within one city only.
        std::set<std::string> areas;
        while (written_ < end) {
            NextCode();
            std::string area;
            do {
                // One draw after the other: the operands of + have no order.
                area = Name(r_, 1, 3);
                area += P().area_suffixes[static_cast<size_t>(
                    r_.Below(static_cast<int>(P().area_suffixes.size())))];
            } while (!areas.insert(area).second);
            const std::string kana = Kana(r_, 3, 9);
            const int room = end - written_;
            const int kind = r_.Below(100);
            // Out of 100: 0–2 a split name, 3 a building, 4–9 numbered blocks, the rest a single
            // line, each subject to room.
            if (kind < 3 && room >= 3) {
                // A long name split over two or three lines of one code.
                const int parts = room >= 4 && r_.Chance(30) ? 3 : 2;
                std::string first = area + P().open;
                for (int i = 0; i < 6; ++i)
                    first += Name(r_, 2, 3) + P().comma;
                // Every part carries multi 1; the first opens the parenthesis, middle parts end in
                // a comma and only the last closes it, in both the area and its kana.
                Line(c, first, kana + "(", 1);
                for (int i = 1; i < parts; ++i) {
                    std::string more;
                    for (int k = 0; k < 4; ++k)
                        more += Name(r_, 2, 3) + (k < 3 ? P().comma : "");
                    Line(c, i + 1 == parts ? more + P().close : more + P().comma,
                         Kana(r_, 3, 6) + (i + 1 == parts ? ")" : ""), 1);
                }
            } else if (kind < 4 && room >= 4) {
                // A building: the rest of its area, its floors, its basement.
                const std::string name = area + P().building;
                // This line keeps the current code; the basement and each floor get a code of
                // their own, 2 + floors lines in all.
                Line(c, area + P().but_buildings, kana, 0, 0);
                // Capped at room - 2 so the two lines before the floors still fit.
                const int floors = std::min(room - 2, r_.Between(1, 30));
                NextCode();
                Line(c, name + P().basement, kana, 0, 0);
                for (int f = 1; f <= floors; ++f) {
                    NextCode();
                    Line(c, name + P().open + FullWidthNumber(f) + P().floor + P().close, kana);
                }
            } else if (kind < 10 && room >= 2) {
                // Numbered blocks under one code, the rest under another.
                const int last = r_.Between(2, 19);
                // With last = 5 the area reads area（１～５丁目）, flagged for 丁目.
                Line(c,
                     area + P().open + FullWidthNumber(1) + P().tilde + FullWidthNumber(last) +
                         P().chome + P().close,
                     kana, 1, 1);
                NextCode();
                Line(c, area + P().other, kana, 1, 0);
            } else {
                Line(c, area, kana, 0, r_.Chance(40) ? 1 : 0);
            }
        }
    }

    int lines_;
    DemoRandom r_;
    std::string out_;
    int written_ = 0;
    int city_no_ = 0;
    // Seven digits from the start; the first city rounds it up to 1001000.
    int code_ = 1000000;
};

}  // namespace

std::string GeneratePostalFile(int lines, uint64_t seed) {
    // Zero or negative lines give an empty file rather than one city.
    if (lines <= 0) return {};
    return Writer(lines, seed).Run();
}

void WritePostalFile(const std::filesystem::path& file, int lines, uint64_t seed) {
    const std::string bytes = GeneratePostalFile(lines, seed);
    // Binary mode keeps CR LF as generated; trunc replaces an existing file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close so a failed write or flush is reported too.
    if (!out) throw std::runtime_error("ファイル「" + DisplayName(file) + "」に書き込めません。");
}

}  // namespace ravelto::exchange

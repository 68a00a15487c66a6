/*
 * Builds the demo shop's customers and their vehicles from fixed lists of family names, given
 * names, companies, areas and cars. Every choice is drawn from the caller's DemoRandom, so the
 * same generator state gives the same customers. MakeDemoVehicles gives each new customer a person
 * or company name not used before. It takes the hiragana reading from the katakana one and picks
 * one area for the address, postal code, phone prefix and plate office. It then registers a car
 * through Register. Once every name is taken, it asks FurtherVehicle for another car of an earlier
 * customer. LedgerVehicles reads the same fields back out of an existing ledger table.
 */
#include "core/ledger/demo_customers.h"

#include <array>
#include <set>
#include <string>
#include <utility>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "core/text/kana_to_hiragana.h"

namespace ravelto::ledger {

namespace {

// A name with its reading as the input method gives it (half-width katakana).
struct NameReading {
    const char* name;
    const char* reading;
};

// Combined with kGiven this gives 30 × 20 = 600 person names; MakeDemoVehicles numbers them 0–599
// and splits the number into a family and a given index.
const std::array<NameReading, 30> kFamilies = {{
    {"山田", "ﾔﾏﾀﾞ"}, {"佐藤", "ｻﾄｳ"},   {"鈴木", "ｽｽﾞｷ"}, {"高橋", "ﾀｶﾊｼ"},    {"田中", "ﾀﾅｶ"},
    {"伊藤", "ｲﾄｳ"},  {"渡辺", "ﾜﾀﾅﾍﾞ"}, {"中村", "ﾅｶﾑﾗ"}, {"小林", "ｺﾊﾞﾔｼ"},   {"加藤", "ｶﾄｳ"},
    {"吉田", "ﾖｼﾀﾞ"}, {"山本", "ﾔﾏﾓﾄ"},  {"松本", "ﾏﾂﾓﾄ"}, {"井上", "ｲﾉｳｴ"},    {"木村", "ｷﾑﾗ"},
    {"林", "ﾊﾔｼ"},    {"斎藤", "ｻｲﾄｳ"},  {"清水", "ｼﾐｽﾞ"}, {"山口", "ﾔﾏｸﾞﾁ"},   {"森", "ﾓﾘ"},
    {"池田", "ｲｹﾀﾞ"}, {"橋本", "ﾊｼﾓﾄ"},  {"阿部", "ｱﾍﾞ"},  {"石川", "ｲｼｶﾜ"},    {"前田", "ﾏｴﾀﾞ"},
    {"藤田", "ﾌｼﾞﾀ"}, {"後藤", "ｺﾞﾄｳ"},  {"岡田", "ｵｶﾀﾞ"}, {"長谷川", "ﾊｾｶﾞﾜ"}, {"村上", "ﾑﾗｶﾐ"},
}};
const std::array<NameReading, 20> kGiven = {{
    {"太郎", "ﾀﾛｳ"},   {"花子", "ﾊﾅｺ"}, {"一郎", "ｲﾁﾛｳ"}, {"健", "ｹﾝ"},     {"美咲", "ﾐｻｷ"},
    {"大輔", "ﾀﾞｲｽｹ"}, {"直樹", "ﾅｵｷ"}, {"由美", "ﾕﾐ"},   {"誠", "ﾏｺﾄ"},    {"恵", "ﾒｸﾞﾐ"},
    {"浩二", "ｺｳｼﾞ"},  {"裕子", "ﾕｳｺ"}, {"正樹", "ﾏｻｷ"},  {"和子", "ｶｽﾞｺ"}, {"修", "ｵｻﾑ"},
    {"恵子", "ｹｲｺ"},   {"亮", "ﾘｮｳ"},   {"陽菜", "ﾋﾅ"},   {"翔太", "ｼｮｳﾀ"}, {"明美", "ｱｹﾐ"},
}};
// Company names are typed whole, so their reading holds the legal form too.
const std::array<NameReading, 8> kCompanies = {{
    {"有限会社山田運送", "ﾕｳｹﾞﾝｶﾞｲｼｬﾔﾏﾀﾞｳﾝｿｳ"},
    {"株式会社東和商事", "ｶﾌﾞｼｷｶﾞｲｼｬﾄｳﾜｼｮｳｼﾞ"},
    {"丸山建設株式会社", "ﾏﾙﾔﾏｹﾝｾﾂｶﾌﾞｼｷｶﾞｲｼｬ"},
    {"有限会社青空交通", "ﾕｳｹﾞﾝｶﾞｲｼｬｱｵｿﾞﾗｺｳﾂｳ"},
    {"株式会社みどり農園", "ｶﾌﾞｼｷｶﾞｲｼｬﾐﾄﾞﾘﾉｳｴﾝ"},
    {"大和設備工業", "ﾔﾏﾄｾﾂﾋﾞｺｳｷﾞｮｳ"},
    {"有限会社南交通", "ﾕｳｹﾞﾝｶﾞｲｼｬﾐﾅﾐｺｳﾂｳ"},
    {"株式会社東光電機", "ｶﾌﾞｼｷｶﾞｲｼｬﾄｳｺｳﾃﾞﾝｷ"},
}};
// An area: the registration office of its plates, an address of it without
// the block numbers, its postal code and the first digits of its telephones.
struct Area {
    const char* plate;
    const char* address;
    const char* postal;
    const char* phone;
};
const std::array<Area, 8> kAreas = {{
    {"品川", "東京都品川区南大井", "140-0013", "03-3761"},
    {"練馬", "東京都練馬区豊玉北", "176-0012", "03-3991"},
    {"足立", "東京都足立区千住", "120-0034", "03-3882"},
    {"多摩", "東京都府中市宮町", "183-0023", "042-361"},
    {"横浜", "神奈川県横浜市港北区大倉山", "222-0037", "045-541"},
    {"大宮", "埼玉県さいたま市大宮区桜木町", "330-0854", "048-641"},
    {"所沢", "埼玉県所沢市日吉町", "359-1123", "04-2922"},
    {"千葉", "千葉県千葉市中央区新町", "260-0028", "043-241"},
}};
const std::array<const char*, 10> kPlateKana = {"さ", "す", "せ", "そ", "た",
                                                "ち", "つ", "て", "と", "な"};
const std::array<const char*, 12> kCars = {"プリウス", "カローラ",   "フィット", "ノート",
                                           "セレナ",   "ハイエース", "ヴィッツ", "デミオ",
                                           "ワゴンＲ", "タント",     "クラウン", "ステップワゴン"};

// Full-width digits of a number, as addresses are written.
std::string FullWidth(int value) {
    return ChangeChar(std::to_string(value));
}

// A registration number of the area whose plates read `plate_area`, and a car.
void Register(DemoRandom& r, const std::string& plate_area, DemoVehicle& v) {
    // The number is the area, a class of 300, 500, 330 or 400, a plate kana and two groups of
    // 10–99, joined by spaces, e.g. 品川 500 さ 12-34; FurtherVehicle relies on the first space to
    // cut the area back out.
    v.reg_no = plate_area + " " + std::to_string(r.Pick(std::array<int, 4>{300, 500, 330, 400})) +
               " " + sj(r.Pick(kPlateKana)) + " " + std::to_string(r.Between(10, 99)) + "-" +
               std::to_string(r.Between(10, 99));
    v.car = sj(r.Pick(kCars));
}

}  // namespace

std::vector<DemoVehicle> MakeDemoVehicles(DemoRandom& r, int count) {
    std::vector<DemoVehicle> vehicles;
    // A zero or negative count gives an empty list, which also keeps Below and reserve from being
    // called with a non-positive size.
    if (count <= 0) return vehicles;
    vehicles.reserve(static_cast<size_t>(count));
    constexpr size_t kPeople = kFamilies.size() * kGiven.size();
    std::set<size_t> used_people, used_companies;
    for (int i = 0; i < count; ++i) {
        // Names are left while either list has an unused entry, so the first 608 customers (600
        // people plus 8 companies) are all distinct.
        const bool names_left =
            used_people.size() < kPeople || used_companies.size() < kCompanies.size();
        if (!names_left) {
            // Every name has its customer: a further vehicle of one of them.
            const size_t owner = static_cast<size_t>(r.Below(static_cast<int>(vehicles.size())));
            vehicles.push_back(FurtherVehicle(r, vehicles[owner]));
            continue;
        }
        DemoVehicle v;
        std::string reading;
        // A company is chosen with a 12 percent chance, or surely once all 600 people are used,
        // but only while a company name is still free.
        if (used_companies.size() < kCompanies.size() &&
            (r.Chance(12) || used_people.size() == kPeople)) {
            size_t k = static_cast<size_t>(r.Below(static_cast<int>(kCompanies.size())));
            // Linear probing: a taken index steps to the next one modulo the list size until
            // insert succeeds, e.g. with 8 companies a taken 7 tries 0 next. This ends because the
            // guard above leaves at least one free.
            while (!used_companies.insert(k).second)
                k = (k + 1) % kCompanies.size();
            v.name = sj(kCompanies[k].name);
            reading = sj(kCompanies[k].reading);
        } else {
            size_t k = static_cast<size_t>(r.Below(static_cast<int>(kPeople)));
            while (!used_people.insert(k).second)
                k = (k + 1) % kPeople;
            // Number 45 gives family 45 / 20 = 2 (鈴木) and given 45 % 20 = 5 (大輔).
            const NameReading& family = kFamilies[k / kGiven.size()];
            const NameReading& given = kGiven[k % kGiven.size()];
            v.name = sj(family.name) + sj(given.name);
            // Family and given name are two conversions, their readings one after the other.
            reading = sj(family.reading) + sj(given.reading);
        }
        // The reading is kept in hiragana, converted from the concatenated katakana reading.
        v.reading = KanaToHiragana(reading);
        const Area& a = r.Pick(kAreas);
        // The block numbers are 1–5, 1–30 and 1–20 in full-width digits, joined by full-width
        // dashes.
        v.address = sj(a.address) + FullWidth(r.Between(1, 5)) + sj("－") +
                    FullWidth(r.Between(1, 30)) + sj("－") + FullWidth(r.Between(1, 20));
        v.postal = a.postal;
        // Four digits from 1000 to 9999 follow the area's prefix, so the number never starts its
        // last group with 0.
        v.phone = std::string(a.phone) + "-" + std::to_string(r.Between(1000, 9999));
        Register(r, sj(a.plate), v);
        vehicles.push_back(std::move(v));
    }
    return vehicles;
}

DemoVehicle FurtherVehicle(DemoRandom& r, const DemoVehicle& v) {
    // Everything but reg_no and car is copied, so the further vehicle keeps the customer's name,
    // reading, address, postal code and phone.
    DemoVehicle further = v;
    const size_t space = v.reg_no.find(' ');
    // The area is the text before the first space of the old number, or 品川 when the number has no
    // space.
    Register(r, space == std::string::npos ? sj("品川") : v.reg_no.substr(0, space), further);
    return further;
}

std::vector<DemoVehicle> LedgerVehicles(const store::Table& ledger) {
    std::vector<DemoVehicle> vehicles;
    std::set<std::pair<std::string, std::string>> seen;
    // Walking from the last record down to 1 gives newest first, and the newest record of each
    // name and registration pair is the one kept.
    for (int n = ledger.RecordCount(); n >= 1; --n) {
        const store::Record r = ledger.ReadAt(n);
        if (r.Text(rcv::kName).empty()) continue;
        if (!seen.emplace(r.Text(rcv::kName), r.Text(rcv::kRegNo)).second) continue;
        // The values follow DemoVehicle's field order: name, reading, postal, address, phone,
        // reg_no, car.
        vehicles.push_back({r.Text(rcv::kName), r.Text(rcv::kFurigana), r.Text(rcv::kPostCode),
                            r.Text(rcv::kAddress), r.Text(rcv::kPhone), r.Text(rcv::kRegNo),
                            r.Text(rcv::kCarName)});
    }
    return vehicles;
}

}  // namespace ravelto::ledger

// Item expressions expanded against one ledger record, the total invoice,
// the company lines and a fixed today (15 March 平成15): every mark,
// conversion, arithmetic form and date word, in both modes.

#include "core/print/item_expansion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "support/scripted_questions.h"

namespace ravelto::testing {
namespace {

using print::ExpandMode;
using print::ItemExpansion;

// A ledger record as a plain map of fields (UTF-8 in, CP932 kept).
class MapFields : public print::FieldSource {
  public:
    MapFields(std::initializer_list<std::pair<const char*, const char*>> fields) {
        for (const auto& [name, value] : fields)
            fields_[sj(name)] = sj(value);
    }
    void Set(const char* name, const char* value) { fields_[sj(name)] = sj(value); }
    const std::string* Field(std::string_view name) const override {
        auto it = fields_.find(std::string(name));
        return it == fields_.end() ? nullptr : &it->second;
    }

  private:
    std::map<std::string, std::string> fields_;
};

struct Case {
    const char* expression;
    const char* text;
    int n = 0;
};

class ItemExpansionTest : public ::testing::Test {
  protected:
    ItemExpansionTest()
        : record_({{"氏名", "山田　太郎"},
                   {"種別", "法人契約"},
                   {"登録番号", "品川500あ1234"},
                   {"郵便番号", "100-0005"},
                   {"住所", "東京都千代田区丸の内１－１"},
                   {"売上日", "平成１５年０３月０５日"},
                   {"売上", "12000"},
                   {"諸費用", "3400"},
                   {"請求合計", "1234567"},
                   {"入金額1", "0"},
                   {"入金額2", "5000"},
                   {"調整額", "-500"},
                   {"お預り", ""}}),
          clock_(Date{2003, 3, 15}) {
        company_.Lines = {sj("横浜市中区本町１"),
                          sj("山田自動車"),
                          sj("山田自動車株式会社"),
                          sj("045-123-4567"),
                          sj("追加一"),
                          sj(""),
                          sj("追加三")};
        company_.RegistrationNumber = "T7000012050002";
        invoice_.name = sj("佐藤商事");
        invoice_.post_code = "231-0005";
        invoice_.address = sj("神奈川県横浜市中区本町２－３");
        invoice_.totals = {100, 200, 300, 400, 500, -600, 3000000000};
        sources_.record = &record_;
        sources_.total_invoice = &invoice_;
        sources_.company = &company_;
        sources_.clock = &clock_;
        sources_.questions = &questions_;
        sources_.date_words = true;
    }

    struct Result {
        std::string text;  // UTF-8
        int n = 0;
    };
    Result Expand(const char* expression, ExpandMode mode = ExpandMode::Preview) {
        ItemExpansion e(sources_);
        std::string text = sj(expression);
        int n = 7;  // the slot number goes in
        e.MenuTextCheck(text, n, mode);
        return {Cp932ToUtf8(text), n};
    }
    void ExpectCases(const std::vector<Case>& cases, ExpandMode mode) {
        for (const Case& c : cases) {
            Result r = Expand(c.expression, mode);
            EXPECT_EQ(r.text, c.text) << c.expression;
            EXPECT_EQ(r.n, c.n) << c.expression;
        }
    }

    MapFields record_;
    FixedClock clock_;
    CompanyInfo company_;
    print::TotalInvoice invoice_;
    ScriptedQuestions questions_;
    print::ItemSources sources_;
};

TEST_F(ItemExpansionTest, ValuesByName) {
    const std::vector<Case> cases = {
        {"氏名", "山田　太郎"},
        {"売上", "12000"},
        {"お預り", ""},
        {"車種", "車種"},  // no such field: the name itself
        {"住所都道府県無", "千代田区丸の内１－１"},
        {"郵便番号全角", "１００-０００５"},
        {"@2024-01", "2024-01"},  // direct: no arithmetic
        {"@", ""},
        {"@ダミー", "ダミー"},  // ダ ends in the byte of "_": not a mark
        {"#氏名", "#氏名"},     // an incomplete conversion is a name
        {"自住所", "横浜市中区本町１"},
        {"自社名", "山田自動車"},
        {"自社名付", "山田自動車株式会社"},
        {"自電話番号", "045-123-4567"},
        {"自社情報追加１", "追加一"},
        {"自社情報追加２", ""},
        {"自社情報追加３", "追加三"},
        {"自社登録番号", "T7000012050002"},  // the shop's, not the car's 登録番号
        {"合計請求書氏名", "佐藤商事"},
        {"合計請求書郵便番号", "231-0005"},
        {"合計請求書郵便番号全角", "２３１-０００５"},
        {"合計請求書住所", "神奈川県横浜市中区本町２－３"},
        {"合計請求書住所都道府県無", "横浜市中区本町２－３"},
        {"合計先月残", "100"},
        {"合計諸費用", "200"},
        {"合計売上", "300"},
        {"合計請求", "400"},
        {"合計入金額", "500"},
        {"合計調整額", "-600"},
        {"合計残金", "3000000000"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.expression).text, c.text) << c.expression;
        EXPECT_EQ(Expand(c.expression, ExpandMode::Print).text, c.text) << c.expression;
    }
}

TEST_F(ItemExpansionTest, PrefecturesAreRemovedUpToTheirFirstOccurrence) {
    for (auto [address, want] : std::vector<std::pair<const char*, const char*>>{
             {"北海道札幌市中央区", "札幌市中央区"},
             {"大阪府大阪市北区", "大阪市北区"},
             {"京都府京都市左京区", "京都市左京区"},
             {"埼玉県さいたま市", "さいたま市"},
             {"札幌市", "札幌市"},
         }) {
        record_.Set("住所", address);
        EXPECT_EQ(Expand("住所都道府県無").text, want) << address;
    }
}

TEST_F(ItemExpansionTest, Arithmetic) {
    const std::vector<Case> cases = {
        {"売上+諸費用", "15400"},
        {"2*3*4", "24"},
        {"10-2-3", "5"},
        {"7/2", "3"},
        {"-7/2", "-7/2"},  // a leading operator: the whole text is one name
        {"-5", "-5"},
        {"7/-2", "7/-2"},  // two operators in a row, likewise
        {"売上-", "売上-"},
        {"2+3*4", "14"},
        {"売上-諸費用*2", "5200"},
        {"20/3*3", "18"},  // left to right within * and /
        {"調整額*3", "-1500"},
        {"合計残金+1", "3000000001"},
        {"売上/0", ""},  // division by zero prints nothing
        {"売上/入金額1", ""},
        {"2147483647+1", "2147483648"},  // beyond 32 bits, not wrapped
        {"9223372036854775807+1", ""},   // beyond 64 bits: nothing
        {"氏名+1", "1"},                 // a text reads as 0
    };
    ExpectCases(cases, ExpandMode::Preview);
}

TEST_F(ItemExpansionTest, Conversions) {
    const std::vector<Case> cases = {
        {"#種別=法人<御中/様", "御中"},
        {"#氏名=法人<御中/様", "様"},
        {"#種別\\法人<個人/法人宛", "法人宛"},
        {"#入金額1=0<未/済", "未"},
        {"#お預り=0<未/済", "未"},  // empty reads as 0
        {"#入金額2=0<未/済", "済"},
        {"#入金額2\\0<済/未", "済"},
        {"#入金額1\\0<済/未", "未"},
        {"#入金額1=0\\0<済/未", "未"},       // "\0" wins over "=0"
        {"#入金額2=0<未", ""},               // no "/": nothing when the test fails
        {"#入金額1=0<未", "未"},             //
        {"#氏名=自社名<自社/他社", "他社"},  // the wanted text is itself an item
        {"#自社名付=自社名<自社/他社", "自社"},
        {"#お預り=<無/有", "無"},  // nothing wanted: holds for an empty value
        {"#氏名=<無/有", "有"},
        {"#入金額1=0<今日/済", "平成１５年０３月１５日"},  // the result is expanded
        {"#表示=表示<同/異", "同"},          // 表 ends in the byte of "\": not a mark
        {"#種別=法人<御中/様$6", "  御中"},  // any text is aligned
    };
    ExpectCases(cases, ExpandMode::Preview);
}

TEST_F(ItemExpansionTest, HonorificsAndSplit) {
    const std::vector<Case> cases = {
        {"氏名　様", "山田　太郎　様"},
        {"氏名　殿", "山田　太郎　殿"},
        {"氏名様", "山田　太郎様"},
        {"氏名殿", "山田　太郎殿"},
        // 山田　太郎 is 10 bytes: longer than 8, not longer than 10.
        {"^氏名,　,前,8様", "山田"},
        {"^氏名,　,前,10様", "山田　太郎様"},
        {"^氏名,　,後,8様", "太郎様"},
        {"^氏名,　,後,10様", ""},
        {"^氏名,　,後様", "太郎様"},      // 判定長 missing: 0
        {"^氏名,・,前,0", "山田　太郎"},  // no separator in the value
        {"^氏名,　", "山田　太郎"},       // incomplete: the item alone
        {"^氏名,　,前,8　様", "山田"},
    };
    ExpectCases(cases, ExpandMode::Preview);
}

TEST_F(ItemExpansionTest, TrailingMarksInPreview) {
    const std::vector<Case> cases = {
        {"請求合計$10", " 1,234,567"},
        {"入金額1$10", ""},
        {"お預り$10", ""},
        {"諸費用%2$12", "    3,400.00"},
        {"諸費用%2", "3400.00"},
        {"諸費用%-2", "3400   "},
        {"@12.5%2", "12.50"},
        {"@12.5%-2", "12.5 "},
        {"@12.345%2", "12.345"},  // more decimals than asked: kept
        {"入金額1%2", ""},
        {"調整額$6", "  -500"},
        {"@-1234567$12", "  -1,234,567"},
        {"@1234567890$14", " 1,234,567,890"},  // every group of three
        {"@1234円$8", " 1,234円"},             // separators in the number only
        {"売上$3", "12,000"},                  // wider than its cells: never cut
        {"登録番号&1,4", "品川"},
        {"登録番号&2,4", "川5"},  // half a character at either end is left out
        {"登録番号&1,3", "品"},
        {"登録番号&8,0", "品川500あ1234"},  // a zero number: no cut
        {"登録番号&99,2", ""},
        {"氏名_1", "山 田 　 太 郎 "},
        {"売上_2", "1  2  0  0  0  "},
        {"請求合計%2$12_1&1,20", "1 , 2 3 4 , 5 6 7 . 0 0 "},
        {"売上$12%2", "      12,000"},  // "%" written after "$" is lost with its cut
        {"売上&1,2_1", "12"},           // "_" written after "&" likewise
    };
    ExpectCases(cases, ExpandMode::Preview);
}

TEST_F(ItemExpansionTest, PrintModeReturnsTheAlignmentOffset) {
    const std::vector<Case> cases = {
        {"請求合計$10", "1,234,567", 1},
        {"諸費用%2$12", "3,400.00", 4},
        {"入金額1$10", "", 0},
        {"売上$3", "12,000", -3},  // wider: the offset moves it left, nothing is cut
        {"氏名", "山田　太郎", 0},
        {"売上日", "平成１５年０３月０５日", 0},
    };
    ExpectCases(cases, ExpandMode::Print);
}

TEST_F(ItemExpansionTest, DateWordsFromTheInjectedToday) {
    const std::vector<Case> cases = {
        {"今日", "平成１５年０３月１５日"},
        {"明日", "平成１５年０３月１６日"},
        {"明後日", "平成１５年０３月１７日"},
        {"明々後日", "平成１５年０３月１８日"},
        {"弥明後日", "平成１５年０３月１９日"},
        {"今月末日", "平成１５年０３月３１日"},
        {"今月２５日", "平成１５年０３月２５日"},
        {"今月1日", "平成１５年０３月０１日"},
        {"先月末日", "平成１５年０２月２８日"},
        {"先月２５日", "平成１５年０２月２５日"},
        {"先月３０日", "平成１５年０２月２８日"},
        {"今月日", "今月日"},
        {"今月０日", "今月０日"},  // no such day: the name
        {"日付設定", ""},          // no word chosen
    };
    ExpectCases(cases, ExpandMode::Preview);

    sources_.date_word = sj("明日");
    EXPECT_EQ(Expand("日付設定").text, "平成１５年０３月１６日");
    sources_.date_word = sj("来週");  // a word no row handles prints itself
    EXPECT_EQ(Expand("日付設定").text, "来週");
}

TEST_F(ItemExpansionTest, DateWordsAcrossMonthsYearsAndLeapDays) {
    struct DateCase {
        Date today;
        const char* expression;
        const char* text;
    };
    for (const DateCase& c : std::vector<DateCase>{
             {{2003, 4, 10}, "今月末日", "平成１５年０４月３０日"},
             {{2003, 1, 20}, "先月末日", "平成１４年１２月３１日"},
             {{2003, 3, 30}, "明後日", "平成１５年０４月０１日"},
             {{2003, 12, 31}, "明日", "平成１６年０１月０１日"},
             // The last day of February in a leap year is the 29th.
             {{2004, 3, 15}, "先月末日", "平成１６年０２月２９日"},
             {{2004, 2, 1}, "今月３１日", "平成１６年０２月２９日"},
             {{2004, 2, 28}, "明日", "平成１６年０２月２９日"},
             {{1989, 1, 5}, "今日", "昭和６４年０１月０５日"},
         }) {
        clock_.Set(c.today);
        EXPECT_EQ(Expand(c.expression).text, c.text) << c.expression;
    }
    sources_.clock = nullptr;  // no today: the word itself
    EXPECT_EQ(Expand("今日").text, "今日");
}

// From 2019-05-01 dates print in 令和 (the stored 平成 form shown as the window
// shows it), and without the date words 令和 blanks out as 平成 does.
TEST_F(ItemExpansionTest, DatesFromTheNewEraPrintInReiwa) {
    clock_.Set({2019, 4, 30});
    const std::vector<Case> words = {
        {"今日", "平成３１年０４月３０日"},
        {"明日", "令和０１年０５月０１日"},
        {"@平成３８年１２月", "令和０８年１２月"},
    };
    ExpectCases(words, ExpandMode::Preview);
    sources_.date_words = false;
    EXPECT_EQ(Expand("明日").text, "　　 1   5   1  ");
    SetReiwaShown(false);
    sources_.date_words = true;
    EXPECT_EQ(Expand("明日").text, "平成３１年０５月０１日");
    SetReiwaShown(true);
}

TEST_F(ItemExpansionTest, DateDisplayWithoutTheDateWords) {
    sources_.date_words = false;
    const std::vector<Case> preview = {
        {"売上日", "　　15   3   5  ", 1},
        {"今日", "　　15   3  15  ", 1},
        // An address with 日 and full-width digits is formatted too.
        {"@日本橋１丁目", "  本橋1丁目", 1},
        // Only full-width digits: converted, and not a date.
        {"住所", "東京都千代田区丸の内1－1", 0},
        // A word replaced but no digit to convert: the text as it was.
        {"@日曜", "日曜", 1},
        {"売上", "12000", 0},
        {"売上日$20", "    　　15   3   5  ", 1},
    };
    ExpectCases(preview, ExpandMode::Preview);
    EXPECT_EQ(Expand("売上日", ExpandMode::Print).n, 0);

    sources_.date_width = 2;
    EXPECT_EQ(Expand("売上日").text, "　　15     3     5    ");
    record_.Set("売上日", "昭和６３年１２月０１日");
    EXPECT_EQ(Expand("売上日").text, "　　63    12     1    ");
}

TEST_F(ItemExpansionTest, ConfirmationAsksOnlyWhenPrinting) {
    questions_.Then(Answer::Yes).Then(Answer::No);
    EXPECT_EQ(Expand("!氏名", ExpandMode::Print).text, "山田　太郎");
    EXPECT_EQ(Expand("!請求合計$10", ExpandMode::Print).text, "");
    EXPECT_EQ(questions_.Messages(),
              (std::vector<std::string>{"項目名：氏名の山田　太郎は印刷しますか？",
                                        "項目名：請求合計の1,234,567は印刷しますか？"}));
    EXPECT_EQ(Expand("!氏名").text, "山田　太郎");  // the preview asks nothing
    EXPECT_EQ(questions_.AskedList().size(), 2u);

    sources_.questions = nullptr;  // nobody to ask: nothing printed unconfirmed
    EXPECT_EQ(Expand("!氏名", ExpandMode::Print).text, "");
}

TEST_F(ItemExpansionTest, MissingSourcesPrintTheName) {
    sources_.record = nullptr;
    sources_.total_invoice = nullptr;
    sources_.company = nullptr;
    for (const char* name : {"氏名", "合計残金", "合計請求書氏名", "自社名"})
        EXPECT_EQ(Expand(name).text, name);
}

TEST_F(ItemExpansionTest, TheQualifiedInvoicesItems) {
    invoice_.tax_totals = {132000, 12000, 50000};
    invoice_.period = sj("令和０８年０３月０１日～令和０８年０３月３１日");
    invoice_.number = "000042";
    invoice_.issue_date = sj("平成３８年０３月３１日");
    EXPECT_EQ(Expand("合計10％対象$10").text, "   132,000");
    EXPECT_EQ(Expand("合計消費税10％").text, "12000");
    // The "%" of the decimals mark cannot be part of a name: the items carry
    // the full-width ％.
    EXPECT_EQ(Expand("合計消費税10%").text, "合計消費税10");
    EXPECT_EQ(Expand("合計立替金").text, "50000");
    EXPECT_EQ(Expand("請求期間").text, "令和０８年０３月０１日～令和０８年０３月３１日");
    EXPECT_EQ(Expand("請求書番号").text, "000042");
    EXPECT_EQ(Expand("発行日").text, "令和０８年０３月３１日");
    invoice_.number.clear();  // not issued: nothing, not the item's name
    EXPECT_EQ(Expand("請求書番号").text, "");
    sources_.total_invoice = nullptr;
    EXPECT_EQ(Expand("請求書番号").text, "請求書番号");
}

TEST_F(ItemExpansionTest, LedgerRecordFromTheStore) {
    store::Database db(store::Database::DirectoryFor(std::filesystem::current_path()));
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    ledger.Append();
    ledger.SetText(sj("氏名"), sj("鈴木"));
    ledger.SetInt(sj("売上"), 800);
    ledger.SetInt(sj("諸費用"), 200);
    ledger.Post();
    const store::Record r = ledger.ReadAt(1);
    print::RecordFields fields(ledger::ReceiveTable(), &r);
    sources_.record = &fields;
    EXPECT_EQ(Expand("氏名　様").text, "鈴木　様");
    EXPECT_EQ(Expand("売上+諸費用").text, "1000");
    EXPECT_EQ(Expand("入金額1").text, "");  // an empty amount
    EXPECT_EQ(Expand("車種").text, "車種");
    fields.SetRecord(nullptr);
    EXPECT_EQ(Expand("氏名").text, "氏名");
}

TEST(ItemNumberTest, ReadsAsTheMarksDo) {
    for (auto [text, value] : std::vector<std::pair<const char*, int64_t>>{
             {"12", 12},
             {"  -12", -12},
             {"+7", 7},
             {"-12x", 12},  // stopped short: no sign
             {"1500.00", 1500},
             {"", 0},
             {"abc", 0},
             {"-", 0},
             {"$1F", 31},
             {"0x10", 16},
             {"x10", 16},
             {"99999999999999999999", INT64_MAX},
         })
        EXPECT_EQ(print::ReadItemNumber(text), value) << text;
}

TEST(CharCheckTest, TheThreeKinds) {
    struct C {
        int kind;
        const char* in;
        const char* out;
    };
    for (const C& c : std::vector<C>{
             {0, "１４年０５月００３", "14年 5月 03"},
             {0, "０", " "},
             {0, "１０", "10"},
             {0, "ＡＢ", "ＡＢ"},
             {1, "２５日", "25日"},
             {1, "ＡＺａｚ", "AZaz"},
             {1, "！＃＄％＆（）＊＋，－．／：；＜＝＞？＠［￥］＾＿～",
              "!#$%&()*+,-./:;<=>?@[\\]^_~"},
             {1, "。「」、・ー　", "｡｢｣､･ｰ "},
             {1, "アイウエオヲンァッ", "ｱｲｳｴｵｦﾝｧｯ"},
             {1, "ガザダバパヴポ", "ｶﾞｻﾞﾀﾞﾊﾞﾊﾟｳﾞﾎﾟ"},
             {1, "ヮヰヱヵヶあ漢", "ヮヰヱヵヶあ漢"},
             {3, "100-0005", "１００-０００５"},
             {3, "a9", "a９"},
         }) {
        std::string text = sj(c.in);
        print::ItemExpansion::CharCheck(text, c.kind);
        EXPECT_EQ(Cp932ToUtf8(text), c.out) << c.kind << " " << c.in;
    }
}

TEST(SpaceSetTest, SpacesAfterEveryCharacter) {
    std::string text = sj("aあb");
    print::ItemExpansion::SpaceSet(text, 2);
    EXPECT_EQ(Cp932ToUtf8(text), "a  あ  b  ");
    text = "x";
    print::ItemExpansion::SpaceSet(text, 100);
    EXPECT_EQ(text.size(), 48u);  // at most 47 spaces
    text = "xy";
    print::ItemExpansion::SpaceSet(text, 0);
    EXPECT_EQ(text, "xy");
}

TEST(ItemVocabularyTest, TheDesignersEntries) {
    const auto& words = print::ItemVocabulary();
    ASSERT_EQ(words.size(), 74u);
    EXPECT_EQ(Cp932ToUtf8(words.front()), "自住所");
    EXPECT_EQ(Cp932ToUtf8(words[57]), "残金合計");
    EXPECT_EQ(Cp932ToUtf8(words[66]), "^項目,分割文字,前または後,判定長（分割モード）");
    EXPECT_EQ(Cp932ToUtf8(words[67]), "自社登録番号");
    // The qualified invoice's items after it.
    EXPECT_EQ(Cp932ToUtf8(words[68]), "合計10％対象");
    EXPECT_EQ(Cp932ToUtf8(words.back()), "発行日");
}

}  // namespace
}  // namespace ravelto::testing

// Item expressions of the print forms, on any bytes, against a record, a
// total invoice and the company lines: expanded in both modes without fault,
// and valid text in gives valid text out, never a character cut in two.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/print/item_expansion.h"
#include "core/text/cp932.h"
#include "fuzz_check.h"

namespace {

using namespace ravelto;

// Serves field values by name from a fixed map and returns nullptr for any name not in it.
class MapFields : public print::FieldSource {
  public:
    MapFields() {
        // The values include both int32 bounds, a negative amount and an empty field, so expansion
        // meets extreme and missing numbers.
        const std::pair<const char*, const char*> fields[] = {
            {"氏名", "山田　太郎"},
            {"登録番号", "品川500あ1234"},
            {"郵便番号", "100-0005"},
            {"住所", "東京都千代田区丸の内１－１"},
            {"売上日", "平成１５年０３月０５日"},
            {"入庫日", "令和０５年１２月３１日"},
            {"売上", "12000"},
            {"諸費用", "-2147483648"},
            {"請求合計", "2147483647"},
            {"入金額1", "0"},
            {"調整額", "-500"},
            {"お預り", ""}};
        for (const auto& [name, value] : fields)
            fields_[sj(name)] = sj(value);
    }
    const std::string* Field(std::string_view name) const override {
        const auto it = fields_.find(name);
        return it == fields_.end() ? nullptr : &it->second;
    }

  private:
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::string, std::less<>> fields_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The statics are built once per process and shared by every input.
    static const MapFields record;
    static const FixedClock clock(Date{2003, 3, 15});
    static const CompanyInfo company = [] {
        CompanyInfo c;
        c.Lines = {sj("横浜市中区本町１"),
                   sj("山田自動車"),
                   sj("山田自動車株式会社"),
                   sj("045-123-4567"),
                   sj("追加一"),
                   "",
                   sj("ｶﾝﾊﾞﾝ")};
        c.RegistrationNumber = "T7000012050002";
        return c;
    }();
    static const print::TotalInvoice invoice = [] {
        print::TotalInvoice t;
        t.name = sj("佐藤商事");
        t.post_code = "231-0005";
        t.address = sj("神奈川県横浜市中区本町２－３");
        // 3000000000 is above the int32 maximum.
        t.totals = {100, 200, 300, 400, 500, -600, 3000000000};
        return t;
    }();
    // The first byte controls the options and the remaining bytes are the expression, so an empty
    // input has nothing to test.
    if (size == 0) return 0;
    const std::string expression(fuzz::Bytes(data + 1, size - 1));
    // The properties below are checked only for input that is valid CP932. Any other bytes need
    // only to pass without fault.
    const bool valid = IsValidCp932(expression);

    print::ItemSources sources;
    sources.record = &record;
    sources.total_invoice = &invoice;
    sources.company = &company;
    sources.clock = &clock;
    // Bit 0 sets the date word, bit 1 sets date_words, and the high nibble gives a date_width of 0
    // to 15.
    sources.date_word = data[0] & 1 ? sj("明日") : "";
    sources.date_words = (data[0] & 2) != 0;
    sources.date_width = data[0] >> 4;
    print::ItemExpansion expansion(sources);

    for (const print::ExpandMode mode : {print::ExpandMode::Preview, print::ExpandMode::Print}) {
        std::string text = expression;
        // n is taken afresh for each mode from the low nibble (0 to 15), and text is reset too,
        // since the call takes both by reference.
        int n = data[0] & 0x0F;
        expansion.MenuTextCheck(text, n, mode);
        if (valid) FUZZ_CHECK(IsValidCp932(text));
    }

    for (const int kind : {0, 1, 3}) {
        std::string text = expression;
        print::ItemExpansion::CharCheck(text, kind);
        if (valid) FUZZ_CHECK(IsValidCp932(text));
    }
    std::string spaced = expression;
    // The width ranges from -8 to 55. For example, byte 0x05 gives -3.
    print::ItemExpansion::SpaceSet(spaced, data[0] % 64 - 8);
    if (valid) FUZZ_CHECK(IsValidCp932(spaced));
    // The result is discarded, because the call only has to return without fault.
    print::ReadItemNumber(expression);
    return 0;
}

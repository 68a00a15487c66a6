#pragma once

// Item expressions of the print forms: the text of an item slot names what
// to print (a ledger field, a company line, a total of the total invoice, a
// date word) and may carry marks that format, convert, split, align or
// confirm the value, or join several values arithmetically. ItemExpansion
// turns one expression into the text to print, for the designer's preview or
// for the paper. All text is CP932.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/company_info.h"
#include "core/settings/invoice_settings.h"
#include "core/store/table_schema.h"
#include "core/text/eradate.h"

namespace ravelto {
class Questions;
}
namespace ravelto::store {
class Record;
}

namespace ravelto::print {

enum class ExpandMode {
    Preview = 0,  // the designer: n returns the date flag; "$" pads with spaces
    Print = 1,    // the paper: n returns the alignment offset; "!" asks
};

// The fields of the current ledger record, by name.
class FieldSource {
  public:
    virtual ~FieldSource() = default;
    // The field's text; nullptr when the record has no field of that name.
    virtual const std::string* Field(std::string_view name) const = 0;
};

// A record read from the store (store::Table::ReadAt), its fields found by
// the names of its table.
class RecordFields : public FieldSource {
  public:
    explicit RecordFields(const store::TableDef& def, const store::Record* record = nullptr);
    void SetRecord(const store::Record* record) { record_ = record; }
    const std::string* Field(std::string_view name) const override;

  private:
    std::map<std::string, int, std::less<>> index_;
    const store::Record* record_ = nullptr;
};

// The ten values of a total invoice, gathered before printing.
struct TotalInvoice {
    std::string name;       // 合計請求書氏名
    std::string post_code;  // 合計請求書郵便番号
    std::string address;    // 合計請求書住所
    // 合計先月残, 合計諸費用, 合計売上, 合計請求, 合計入金額, 合計調整額, 合計残金
    std::array<int64_t, 7> totals{};
    // The qualified invoice's figures of the same records: 合計10％対象 (tax
    // included, less 調整額), 合計消費税10％ (once on that total), 合計立替金.
    std::array<int64_t, 3> tax_totals{};
    // How those figures are made (インボイス設定), set by whoever gathers.
    TaxRounding rounding = TaxRounding::Down;
    bool rest_of_fees_is_advance = false;
    // 請求期間, 請求書番号, 発行日 as they print (empty: the item prints
    // nothing).
    std::string period;
    std::string number;
    std::string issue_date;
};

// Where the values come from. Pointers may be null: an item that needs a
// missing source prints its own text.
struct ItemSources {
    const FieldSource* record = nullptr;
    const TotalInvoice* total_invoice = nullptr;
    std::string date_word;  // the word chosen for 日付設定; empty: none
    const CompanyInfo* company = nullptr;
    const Clock* clock = nullptr;
    bool date_words = false;         // the form's 日付の表示
    int date_width = 0;              // the form's 日付の幅
    Questions* questions = nullptr;  // asks about "!" items when printing
};

class ItemExpansion {
  public:
    explicit ItemExpansion(ItemSources sources);
    ItemSources& Sources() { return sources_; }

    // The whole expansion. text: the expression on entry, the printable text
    // on return. n: the slot number on entry; on return the date flag (1 when
    // the value was date-formatted) in preview mode, the alignment offset in
    // cells (0 unless "$" is used; negative when the text is wider than its
    // cells) in print mode.
    void MenuTextCheck(std::string& text, int& n, ExpandMode mode);

    // Values joined by "+", "-", "*", "/", with * and / first, integer
    // division truncating toward zero. A division by zero or a result beyond
    // 64 bits gives an empty value. flag: the date flag.
    void ItemChange(const std::string& text, std::string& value, int& flag);

    // The value of one item name; a name that no source knows is its own
    // value. flag: the date flag.
    void ChangeItem(const std::string& name, std::string& value, int& flag);

    // kind 0: full-width digits to single-byte, the leading zero of a run
    //         becoming a space (the date display);
    // kind 1: full-width to half-width (digits, letters, symbols, katakana);
    // kind 3: single-byte digits to full-width.
    static void CharCheck(std::string& text, int kind);

    // s spaces after every character (s is kept within 0 … 47).
    static void SpaceSet(std::string& text, int s);

  private:
    bool CompanyLine(const std::string& name, std::string& value) const;
    bool DateWord(const std::string& name, std::string& value) const;
    bool MonthDay(const std::string& name, std::string& value) const;
    void DateDisplay(std::string& value, int& flag) const;

    ItemSources sources_;
};

// A text read as a number, as every mark and operand is: leading spaces
// skipped, an optional sign, decimal digits (hexadecimal after "$", "x", "X"
// or "0x") up to the first other character. When reading stops at such a
// character the digits so far are the value, without the sign; a text
// without digits reads as 0.
int64_t ReadItemNumber(std::string_view text);

// The entries the designer offers for an item slot, in order (CP932).
const std::vector<std::string>& ItemVocabulary();

}  // namespace ravelto::print

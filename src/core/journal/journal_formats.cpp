#include "core/journal/journal_formats.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto::journal {

namespace {

// A CSV value: quoted when it holds a comma, a quote or a line end. In
// CP932 these bytes are never the second byte of a character.
std::string Csv(std::string_view v) {
    if (v.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(v);
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void AddRow(std::string& out, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += Csv(values[i]);
    }
    out += "\r\n";
}

std::string Slashed(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
    return buf;
}

// At most `bytes` bytes, never cutting a double-byte character in two.
std::string Cut(std::string_view text, size_t bytes) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t w = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + w > bytes) break;
        i += w;
    }
    return std::string(text.substr(0, i));
}

// A value the program cannot read: bytes that are no Shift-JIS, and for
// 弥生会計 a character of the user-defined area (外字), which is another
// PC's character there.
void CheckValue(JournalFormat format, const JournalEntry& e, std::string_view v) {
    bool bad = !IsValidCp932(v);
    if (!bad && format == JournalFormat::Yayoi) {
        for (size_t i = 0; i < v.size(); ++i) {
            const auto b = static_cast<unsigned char>(v[i]);
            if (IsLeadByte(b)) {
                if (b >= 0xF0 && b <= 0xF9) bad = true;
                ++i;
            }
        }
    }
    if (!bad) return;
    throw JournalError("「" + Cp932ToUtf8Lenient(e.partner) + "」の「" + Cp932ToUtf8Lenient(v) +
                       "」には" + FormatCaption(format) +
                       "に書き出せない文字があります。台帳の文字を直してから書き出してください。"
                       "ファイルは作られていません。");
}

void CheckEntry(JournalFormat format, const JournalEntry& e) {
    CheckValue(format, e, e.partner);
    CheckValue(format, e, e.memo);
    for (const auto* side : {&e.debits, &e.credits})
        for (const EntryLine& l : *side) {
            CheckValue(format, e, l.account);
            CheckValue(format, e, l.sub_account);
            CheckValue(format, e, l.tax_category);
            if (format == JournalFormat::Yayoi && l.amount > 999999999)
                throw JournalError("「" + Cp932ToUtf8Lenient(e.partner) + "」の金額 " +
                                   std::to_string(l.amount) +
                                   " 円は弥生会計に書き出せる金額（9桁）を超えています。"
                                   "ファイルは作られていません。");
        }
}

// 弥生会計: 24 bytes of account and sub-account names, 64 of 摘要.
constexpr size_t kYayoiName = 24;
constexpr size_t kYayoiMemo = 64;

void Yayoi(std::string& out, const JournalEntry& e) {
    const size_t rows = std::max(e.debits.size(), e.credits.size());
    const std::string date = Slashed(e.date);
    const std::string memo = Csv(Cut(e.memo, kYayoiMemo));
    for (size_t i = 0; i < rows; ++i) {
        out += rows == 1 ? "2111" : i == 0 ? "2110" : i + 1 == rows ? "2101" : "2100";
        out += ",,,";
        out += date;
        auto side = [&](const std::vector<EntryLine>& lines) {
            if (i < lines.size()) {
                const EntryLine& l = lines[i];
                out += ',';
                out += Csv(Cut(l.account, kYayoiName));
                out += ',';
                out += Csv(Cut(l.sub_account, kYayoiName));
                out += ",,";
                out += Csv(l.tax_category);
                out += ',';
                out += std::to_string(l.amount);
                out += ',';
                if (l.taxed) out += std::to_string(l.tax);
            } else {
                // The side a line of a several-line 伝票 leaves empty.
                out += ",,,,,0,";
            }
        };
        side(e.debits);
        side(e.credits);
        out += ',';
        out += memo;
        out += ",,,0,,,0,0,no\r\n";
    }
}

const char* kMfHeader[] = {"取引No",       "取引日",       "借方勘定科目", "借方補助科目",
                           "借方部門",     "借方取引先",   "借方税区分",   "借方インボイス",
                           "借方金額(円)", "借方税額",     "貸方勘定科目", "貸方補助科目",
                           "貸方部門",     "貸方取引先",   "貸方税区分",   "貸方インボイス",
                           "貸方金額(円)", "貸方税額",     "摘要",         "仕訳メモ",
                           "タグ",         "MF仕訳タイプ", "決算整理仕訳", "作成日時",
                           "作成者",       "最終更新日時", "最終更新者"};

void Mf(std::string& out, const JournalEntry& e, int number) {
    const size_t rows = std::max(e.debits.size(), e.credits.size());
    for (size_t i = 0; i < rows; ++i) {
        std::vector<std::string> v = {std::to_string(number), Slashed(e.date)};
        auto side = [&](const std::vector<EntryLine>& lines) {
            if (i < lines.size()) {
                const EntryLine& l = lines[i];
                v.insert(v.end(), {l.account, l.sub_account, "", "", l.tax_category, "",
                                   std::to_string(l.amount), l.taxed ? std::to_string(l.tax) : ""});
            } else {
                v.insert(v.end(), {"", "", "", "", "", "", "", ""});
            }
        };
        side(e.debits);
        side(e.credits);
        v.insert(v.end(), {e.memo, "", "", "", "", "", "", "", ""});
        AddRow(out, v);
    }
}

const char* kFreeeHeader[] = {"収支区分",    "管理番号",    "発生日", "決済期日",   "取引先",
                              "勘定科目",    "税区分",      "金額",   "税計算区分", "税額",
                              "備考",        "品目",        "部門",   "メモタグ",   "セグメント1",
                              "セグメント2", "セグメント3", "決済日", "決済口座",   "決済金額"};

// A freee 取引: its 明細 (signed: what it earns is positive) and at most one
// 決済.
struct FreeeDeal {
    const JournalEntry* head = nullptr;
    std::vector<std::pair<const EntryLine*, int64_t>> details;
    const JournalEntry* settled_by = nullptr;
    std::string settle_account;

    int64_t Total() const {
        int64_t t = 0;
        for (const auto& d : details)
            t += d.second;
        return t;
    }
};

void FreeeRows(std::string& out, const FreeeDeal& d, int number) {
    static const std::string kTaxIncluded = sj("内税");
    const bool income = d.Total() >= 0;
    for (size_t i = 0; i < d.details.size(); ++i) {
        const auto& [l, amount] = d.details[i];
        const int64_t shown = income ? amount : -amount;
        const int64_t tax = shown == l->amount ? l->tax : -l->tax;
        std::vector<std::string> v;
        if (i == 0) {
            static const std::string kIncome = sj("収入"), kExpense = sj("支出");
            v = {income ? kIncome : kExpense, std::to_string(number), Slashed(d.head->date), "",
                 d.head->partner};
        } else {
            // The rows after the first are more 明細 of the same 取引.
            v = {"", "", "", "", ""};
        }
        v.insert(v.end(),
                 {l->account, l->tax_category, std::to_string(shown),
                  l->taxed ? kTaxIncluded : std::string(), l->taxed ? std::to_string(tax) : "",
                  i == 0 ? d.head->memo : "", "", "", "", "", "", ""});
        if (i == 0 && d.settled_by) {
            v.insert(v.end(), {Slashed(d.settled_by->date), d.settle_account,
                               std::to_string(d.settled_by->DebitTotal())});
        } else {
            v.insert(v.end(), {"", "", ""});
        }
        AddRow(out, v);
    }
}

// The customer's 売掛金 line is the one that names the customer as its
// sub-account.
bool IsCustomerLine(const EntryLine& l) {
    return !l.sub_account.empty();
}

// The 明細 of an entry: every line but the customer's 売掛金, with what it
// earns positive.
void AddDetails(FreeeDeal& d, const JournalEntry& e) {
    for (const auto& l : e.credits)
        if (!IsCustomerLine(l)) d.details.push_back({&l, l.amount});
    for (const auto& l : e.debits)
        if (!IsCustomerLine(l)) d.details.push_back({&l, -l.amount});
}

// freee books a sale as a 取引 of 収入 whose 決済 is the payment. A job is
// one 取引 with its adjustment as a 明細 of it; the job's only payment in the
// file, when it pays no more than the 取引, is its 決済. Every other payment
// is a 取引 of its own: 売掛金 received into the payment's account (a refund
// the other way round). An adjustment without its job in the file is a
// 取引 of its own left unsettled.
void Freee(std::string& out, const std::vector<JournalEntry>& entries) {
    std::map<int, size_t> deal_of;  // record → its job's 取引
    std::map<int, int> payments;    // record → its payments in the file
    std::vector<FreeeDeal> deals;
    for (const auto& e : entries) {
        if (e.kind == EntryKind::Payment) ++payments[e.source];
        if (e.kind != EntryKind::Job) continue;
        FreeeDeal d;
        d.head = &e;
        AddDetails(d, e);
        deal_of[e.source] = deals.size();
        deals.push_back(std::move(d));
    }
    std::vector<FreeeDeal> alone;
    for (const auto& e : entries) {
        if (e.kind != EntryKind::Adjustment) continue;
        auto it = deal_of.find(e.source);
        if (it != deal_of.end()) {
            AddDetails(deals[it->second], e);
        } else {
            FreeeDeal d;
            d.head = &e;
            AddDetails(d, e);
            alone.push_back(std::move(d));
        }
    }
    for (const auto& e : entries) {
        if (e.kind != EntryKind::Payment || e.debits.empty() || e.credits.empty()) continue;
        const bool received = IsCustomerLine(e.credits.front());
        const EntryLine& customer = received ? e.credits.front() : e.debits.front();
        const EntryLine& account = received ? e.debits.front() : e.credits.front();
        auto it = deal_of.find(e.source);
        if (received && it != deal_of.end() && payments[e.source] == 1) {
            FreeeDeal& deal = deals[it->second];
            const int64_t total = deal.Total();
            if (total > 0 && customer.amount <= total) {
                deal.settled_by = &e;
                deal.settle_account = account.account;
                continue;
            }
        }
        FreeeDeal d;
        d.head = &e;
        d.details.push_back({&customer, received ? customer.amount : -customer.amount});
        d.settled_by = &e;
        d.settle_account = account.account;
        alone.push_back(std::move(d));
    }
    int number = 1;
    for (const auto* list : {&deals, &alone})
        for (const auto& d : *list)
            if (!d.details.empty()) FreeeRows(out, d, number++);
}

}  // namespace

std::optional<JournalFormat> FormatOfName(std::string_view name) {
    if (name == "yayoi") return JournalFormat::Yayoi;
    if (name == "freee") return JournalFormat::Freee;
    if (name == "mf") return JournalFormat::Mf;
    return std::nullopt;
}

const char* FormatName(JournalFormat format) {
    switch (format) {
        case JournalFormat::Yayoi:
            return "yayoi";
        case JournalFormat::Freee:
            return "freee";
        case JournalFormat::Mf:
            return "mf";
    }
    return "";
}

const char* FormatCaption(JournalFormat format) {
    switch (format) {
        case JournalFormat::Yayoi:
            return "弥生会計";
        case JournalFormat::Freee:
            return "freee";
        case JournalFormat::Mf:
            return "マネーフォワード";
    }
    return "";
}

std::string JournalFileBytes(JournalFormat format, const std::vector<JournalEntry>& entries) {
    for (const auto& e : entries)
        CheckEntry(format, e);
    std::string out;
    switch (format) {
        case JournalFormat::Yayoi:
            for (const auto& e : entries)
                Yayoi(out, e);
            break;
        case JournalFormat::Mf: {
            std::vector<std::string> header;
            for (const char* h : kMfHeader)
                header.push_back(sj(h));
            AddRow(out, header);
            int number = 1;
            for (const auto& e : entries)
                Mf(out, e, number++);
            break;
        }
        case JournalFormat::Freee: {
            std::vector<std::string> header;
            for (const char* h : kFreeeHeader)
                header.push_back(sj(h));
            AddRow(out, header);
            Freee(out, entries);
            break;
        }
    }
    return out;
}

void WriteJournalFile(const std::filesystem::path& file, std::string_view bytes) {
    try {
        WriteWholeFile(file, bytes, "仕訳ファイル");
    } catch (const SettingsFileError& e) {
        throw JournalError(e.what());
    }
}

}  // namespace ravelto::journal

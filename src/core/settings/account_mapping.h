#pragma once

// 勘定科目の設定: which accounts, sub-accounts and tax categories the journal
// entries for the accounting programs use, kept in RcJournal.INI in the start
// directory (CP932, one "key=value" per line, CR LF). User.INI is not touched.
// Every value is the user's; a missing file or line keeps the default.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ravelto {

struct AccountMapping {
    static constexpr const char* kFileName = "RcJournal.INI";

    // CP932 values.
    std::string receivable;          // 売掛金
    std::string sales;               // 売上高
    std::string advance;             // 立替金
    std::string taxable_sales;       // 課税売上込10%
    std::string outside_tax;         // 対象外
    std::string adjustment;          // 売上値引高 (or 貸倒損失, 支払手数料)
    std::string adjustment_tax;      // 課税売上返還10%
    std::string other_kind_account;  // a payment kind without an account of its own: 普通預金
    // Payment kind → account: 持参 → 現金, 口座振込み → 普通預金.
    std::vector<std::pair<std::string, std::string>> kind_accounts;

    AccountMapping();  // the defaults

    // The account a payment of `kind` is received into.
    const std::string& AccountOfKind(const std::string& kind) const;

    // A missing file keeps the defaults; an unreadable line keeps its default.
    // `file` empty: RcJournal.INI in start_dir.
    void Read(const std::filesystem::path& file);
    // Throws SettingsFileError; the old file is then untouched.
    void Write(const std::filesystem::path& file) const;

    bool operator==(const AccountMapping&) const = default;
};

// The accounts offered for 調整額 (CP932): 売上値引高, 貸倒損失, 支払手数料.
const std::vector<std::string>& AdjustmentAccountChoices();

}  // namespace ravelto

/*
 * Holds the journal account settings, which start from the constructor's defaults, and moves them
 * to and from a key=value settings file. Read and Write share one table of key texts and member
 * pointers, so each fixed setting is parsed and written the same way. Payment kinds go on their
 * own prefixed lines and are kept as an ordered list, which AccountOfKind searches.
 */
#include "core/settings/account_mapping.h"

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto {

namespace {

// The keys of RcJournal.INI. A payment kind's line is 入金種別:<kind>=<account>.
struct Key {
    const char* utf8;
    // A pointer to the member this key fills, so one loop serves every fixed setting in both Read
    // and Write.
    std::string AccountMapping::*field;
};
const Key kKeys[] = {
    {"売掛金", &AccountMapping::receivable},
    {"売上高", &AccountMapping::sales},
    {"立替金", &AccountMapping::advance},
    {"課税売上", &AccountMapping::taxable_sales},
    {"対象外", &AccountMapping::outside_tax},
    {"調整額", &AccountMapping::adjustment},
    {"調整額税区分", &AccountMapping::adjustment_tax},
    {"その他の入金種別", &AccountMapping::other_kind_account},
};
const char* kKindPrefix = "入金種別:";

}  // namespace

AccountMapping::AccountMapping()
    : receivable(sj("売掛金")),
      sales(sj("売上高")),
      advance(sj("立替金")),
      taxable_sales(sj("課税売上込10%")),
      outside_tax(sj("対象外")),
      adjustment(sj("売上値引高")),
      adjustment_tax(sj("課税売上返還10%")),
      other_kind_account(sj("普通預金")),
      kind_accounts{{sj("持参"), sj("現金")}, {sj("口座振込み"), sj("普通預金")}} {}

// The search runs in list order, so for a kind listed twice the first pair wins. Any kind not
// listed, for example 小切手 with the defaults, gets other_kind_account.
const std::string& AccountMapping::AccountOfKind(const std::string& kind) const {
    for (const auto& [k, account] : kind_accounts)
        if (k == kind) return account;
    return other_kind_account;
}

void AccountMapping::Read(const std::filesystem::path& file) {
    const SettingsFile f = SettingsFile::Read(file);
    if (!f.Exists()) return;
    const std::string prefix = sj(kKindPrefix);
    std::vector<std::pair<std::string, std::string>> kinds;
    bool any_kind = false;
    for (int i = 1; i <= f.LineCount(); ++i) {
        if (!f.IsValid(i)) continue;
        const std::string line = f.Text(i);
        // The line is split at the first '=', so a value may itself hold '='.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // This is a starts-with test. Kind lines are collected apart and replace the whole list
        // only at the end, so a file with even one empty-valued kind line drops both default
        // pairs.
        if (key.rfind(prefix, 0) == 0) {
            any_kind = true;
            if (!value.empty()) kinds.emplace_back(key.substr(prefix.size()), value);
            continue;
        }
        for (const Key& k : kKeys)
            if (key == sj(k.utf8) && !value.empty()) this->*k.field = value;
    }
    if (any_kind) kind_accounts = kinds;
}

void AccountMapping::Write(const std::filesystem::path& file) const {
    std::vector<std::string> lines;
    for (const Key& k : kKeys)
        lines.push_back(sj(k.utf8) + "=" + this->*k.field);
    for (const auto& [kind, account] : kind_accounts)
        lines.push_back(sj(kKindPrefix) + kind + "=" + account);
    WriteSettingsFile(file, lines);
}

const std::vector<std::string>& AdjustmentAccountChoices() {
    static const std::vector<std::string> choices = {sj("売上値引高"), sj("貸倒損失"),
                                                     sj("支払手数料")};
    return choices;
}

}  // namespace ravelto

#pragma once

// What a restore would do, said before it does it: the ledger now and the
// file side by side (records, months from … to, the newest month, the date of
// each), with a warning in words when the file holds fewer records or months
// than the ledger or is a period backup, and what an appending restore adds.
// Text is CP932.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/exchange/snapshots.h"
#include "core/ledger/questions.h"

namespace ravelto::exchange {

// The ledger section of a backup file: its rows and the months of their
// 売上日. A file without a header line counts its rows and knows no months
// (`headed` false).
struct BackupFigures {
    LedgerFigures figures;
    bool headed = true;
};
BackupFigures FiguresOfBackup(std::string_view bytes);

// A file's last change as "2002/12/20 10:15"; empty when there is no file.
std::string FileDateText(const std::filesystem::path& file);

// A month label (平成１４年０９月) as the comparison shows it: 平成14年09月.
std::string MonthText(std::string_view label);
// 平成14年09月～12月 (the year left out of the second when it is the same).
std::string MonthRangeText(const LedgerFigures& figures);

struct RestoreSides {
    LedgerFigures ledger;
    std::string ledger_date;
    BackupFigures file;
    std::string file_date;
    std::string file_name;  // the chosen name, without directory (CP932)
    bool append = false;    // 分割
};

// The question: the table, the warnings and, when `ask`,
// "リストアしてよろしいですか？".
TableQuestionRequest RestoreQuestion(const RestoreSides& sides, bool ask = true);

// The sides of `file` (as read, `bytes`) against the ledger of `db_dir`.
RestoreSides CompareForRestore(const std::filesystem::path& db_dir,
                               const std::filesystem::path& file, std::string_view bytes,
                               bool append);

}  // namespace ravelto::exchange

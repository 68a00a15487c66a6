#pragma once

// Every report as one table — title, headings, columns, rows, a totals row
// and warnings — so that the window shows it, the CSV export writes it and
// the print lays it out from the same figures. Text is CP932; dates are
// shown in 令和 where the option is on.

#include <optional>
#include <string>
#include <vector>

#include "core/print/list_print.h"
#include "core/reports/aging.h"
#include "core/reports/balance_list.h"
#include "core/reports/customer_ledger.h"
#include "core/reports/dunning.h"
#include "core/settings/company_info.h"
#include "core/settings/reminder_letter.h"

namespace ravelto::reports {

struct ReportTable {
    std::string title;                 // e.g. 売掛金残高一覧表
    std::vector<std::string> heading;  // lines under the title (the month, the date)
    std::vector<std::string> columns;
    std::vector<bool> numeric;  // per column: right-aligned amounts
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> keys;  // per row: the customer or group it is about ("" for none)
    std::optional<std::vector<std::string>> total;
    std::vector<std::string> warnings;
    std::string empty_text;  // said in place of rows when there are none
};

ReportTable BalanceListTable(const BalanceList& list, bool by_group);
ReportTable AgingTable(const Aging& aging, bool by_group);
ReportTable CustomerLedgerTable(const CustomerLedger& account, const ReportLedger& ledger);
ReportTable DunningTable(const std::vector<DunningCandidate>& candidates,
                         const DunningOptions& options);

enum class CsvEncoding { Cp932, Utf8Bom };
// The header line, the rows and the totals row, CR LF line ends; a value
// holding a comma, a quote or a line break is quoted.
std::string TableCsv(const ReportTable& table, CsvEncoding encoding);

// The table as pages of fixed-pitch lines for the list painter: the title,
// the headings and the print date on each page, the columns' captions, the
// rows, the totals row on the last page, and the warnings after it.
print::ListPrintout TablePrintout(const ReportTable& table, Date today, int lines_per_page = 56);

// One letter a page, each one document.
print::ListPrintout LetterPrintout(const std::vector<DunningCandidate>& candidates,
                                   const CompanyInfo& company, const ReminderLetter& letter,
                                   Date sent);

// The date as the reports show it: an era date string (or a label), in 令和
// where the option is on.
std::string ShownDate(Date date);
std::string ShownText(const std::string& cp932);

}  // namespace ravelto::reports

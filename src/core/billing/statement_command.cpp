/*
 * Runs a statement print for one month period. The customer list, given or taken from
 * StatementCustomers, is first turned into statements, and those with no lines are set aside by
 * name. The rest go through IssuedDocuments::IssueStatement one at a time with the caller's
 * output, and the new issues, reprints and each IssueResult are gathered into a
 * StatementRunResult. WithoutRecordsMessage turns the set-aside names into one CP932 message whose
 * lines are split by carriage returns.
 */
#include "core/billing/statement_command.h"

#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::billing {

StatementRunResult IssueStatements(
    IssuedDocuments& issued, const StatementSource& source, const std::string& month_label,
    const std::vector<std::string>& customers, const PdfWriter& pdf,
    const std::function<bool(const DocumentPages&, const Statement&)>& output) {
    StatementRunResult run;
    // A given list is used as it stands, so a name given twice is built and issued twice.
    const std::vector<std::string> names =
        customers.empty() ? StatementCustomers(source, month_label) : customers;
    // Every statement is built before the first is issued: a customer without
    // records or an amount out of range is said before anything is numbered.
    std::vector<Statement> statements;
    for (const std::string& name : names) {
        Statement s = BuildStatement(source, month_label, name);
        // A statement with no names is taken as a period without records: its customer is listed
        // and nothing is issued for it.
        if (s.names.empty())
            run.without_records.push_back(name);
        else
            statements.push_back(std::move(s));
    }
    for (Statement& s : statements) {
        const Statement* shown = &s;
        const IssueResult r = issued.IssueStatement(
            s, *source.clock, pdf,
            [&](const DocumentPages& pages) { return output(pages, *shown); });
        run.results.push_back(r);
        // The first failed output stops the loop. Its result is kept, but it counts as neither
        // issued nor reprinted, and the statements after it are not tried.
        if (r.outcome == IssueOutcome::Failed) {
            run.failed = true;
            break;
        }
        (r.outcome == IssueOutcome::Issued ? run.issued : run.reprinted)++;
    }
    return run;
}

std::string WithoutRecordsMessage(const std::vector<std::string>& names,
                                  const std::string& month_label, size_t max_listed) {
    std::string text = ShowEra(month_label) +
                       sj("には、次のお客様の取引がないため、請求明細書を作りませんでした。");
    // For example, 23 names with max_listed 20 list the first 20 and end with …ほか 3 件. An empty
    // name shows as （氏名なし）.
    for (size_t i = 0; i < names.size() && i < max_listed; ++i)
        text += "\r" + (names[i].empty() ? sj("（氏名なし）") : names[i]);
    if (names.size() > max_listed)
        text += "\r" + sj("…ほか ") + std::to_string(names.size() - max_listed) + sj(" 件");
    return text;
}

}  // namespace ravelto::billing

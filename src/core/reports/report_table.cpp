/*
 * Turns each report's computed lines into a ReportTable of captions, rows, an optional total,
 * warnings and an empty-table text. A table is then rendered either as CSV or as paged print
 * lines, and reminder letters are laid out one page per candidate. Rows and keys are pushed
 * together so that keys[i] belongs to rows[i]. numeric marks the columns that print right-aligned
 * and lose their thousands separators in CSV. Widths are counted in bytes, used as cells, and Fit
 * never splits a double-byte character, so ColumnWidths, Row and Pad keep captions, rows and total
 * aligned.
 */
#include "core/reports/report_table.h"

#include <algorithm>

#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::reports {

namespace {

std::string Yen(int64_t amount) {
    return Separated(amount);
}

// Bytes of text that fit `width` cells without cutting a character in two.
std::string Fit(const std::string& text, size_t width) {
    // A lead byte and its trail count as two cells, and a lead byte at the very end counts as one.
    // Example: width 5 with three double-byte characters (6 bytes) stops after 4 bytes, because
    // the third character would need 6.
    size_t i = 0;
    while (i < text.size()) {
        const size_t n =
            IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        if (i + n > width) break;
        i += n;
    }
    return text.substr(0, i);
}

std::string Pad(const std::string& text, size_t width, bool right) {
    std::string t = Fit(text, width);
    // Never negative, because Fit returns at most width bytes. With right set the blanks go first,
    // aligning the text to the right edge.
    const std::string blanks(width - t.size(), ' ');
    return right ? blanks + t : t + blanks;
}

std::string PartyColumn(bool by_group) {
    return by_group ? sj("得意先（合計請求）") : sj("得意先");
}

}  // namespace

std::string ShownText(const std::string& cp932) {
    return ShowEra(cp932);
}

std::string ShownDate(Date date) {
    return ShowEra(DateToEraString(date));
}

ReportTable BalanceListTable(const BalanceList& list, bool by_group) {
    // The total row is always set, even for an empty list; printing and CSV show it only when rows
    // exist.
    ReportTable t;
    t.title = sj("売掛金残高一覧表");
    t.heading = {ShownText(list.label) + sj("分")};
    t.columns = {PartyColumn(by_group), sj("前月残"), sj("諸費用"), sj("売上"),
                 sj("今月入金"),        sj("調整額"), sj("今月残")};
    t.numeric = {false, true, true, true, true, true, true};
    for (const BalanceLine& l : list.lines) {
        t.rows.push_back({l.name, Yen(l.brought_forward), Yen(l.fees), Yen(l.sales),
                          Yen(l.received), Yen(l.adjustment), Yen(l.balance)});
        t.keys.push_back(l.name);
    }
    const BalanceLine& s = list.total;
    t.total = std::vector<std::string>{sj("合計"),    Yen(s.brought_forward), Yen(s.fees),
                                       Yen(s.sales),  Yen(s.received),        Yen(s.adjustment),
                                       Yen(s.balance)};
    t.warnings = list.warnings;
    t.empty_text = sj("この月の記録はありません。");
    return t;
}

ReportTable AgingTable(const Aging& aging, bool by_group) {
    ReportTable t;
    t.title = sj("売掛金年齢表");
    t.heading = {ShownDate(aging.as_of) + sj("現在")};
    // BucketCaptions must supply at least four captions, one per bucket.
    const auto& captions = BucketCaptions(aging.kind);
    t.columns = {PartyColumn(by_group), captions[0],  captions[1], captions[2],
                 captions[3],           sj("過入金"), sj("残高")};
    t.numeric = {false, true, true, true, true, true, true};
    for (const AgingLine& l : aging.lines) {
        t.rows.push_back({l.name, Yen(l.buckets[0]), Yen(l.buckets[1]), Yen(l.buckets[2]),
                          Yen(l.buckets[3]), Yen(l.credit), Yen(l.Open())});
        t.keys.push_back(l.name);
    }
    t.total = std::vector<std::string>{
        sj("合計"),           Yen(aging.totals[0]), Yen(aging.totals[1]), Yen(aging.totals[2]),
        Yen(aging.totals[3]), Yen(aging.credit),    Yen(aging.Open())};
    t.warnings = aging.warnings;
    t.empty_text = sj("この日に残高のある得意先はありません。");
    return t;
}

ReportTable CustomerLedgerTable(const CustomerLedger& account, const ReportLedger& ledger) {
    ReportTable t;
    t.title = sj("得意先元帳");
    std::string members;
    // Members are listed in parentheses only when the account covers more than one name.
    if (account.members.size() > 1)
        for (const std::string& m : account.members)
            members += (members.empty() ? sj("（") : sj("・")) + m;
    if (!members.empty()) members += sj("）");
    t.heading = {account.name + sj("　様") + members,
                 ShownText(ledger.Label(account.first_period)) + sj("～") +
                     ShownText(ledger.Label(account.last_period))};
    t.columns = {sj("日付"),   sj("区分"), sj("摘要"),       sj("車両"),
                 sj("諸費用"), sj("売上"), sj("入金・調整"), sj("残高")};
    t.numeric = {false, false, false, false, true, true, true, true};
    // The opening row carries an empty key so that keys stays parallel to rows.
    t.rows.push_back({ShownText(ledger.Label(account.first_period)), sj("前月繰越"), "", "", "", "",
                      "", Yen(account.opening)});
    t.keys.push_back("");
    for (const LedgerEntry& e : account.entries) {
        std::vector<std::string> row(8);
        row[0] = ShownText(e.date);
        switch (e.kind) {
            case EntryKind::Job:
                row[1] = sj("売上");
                row[4] = Yen(e.fees);
                row[5] = Yen(e.sales);
                break;
            case EntryKind::Payment:
                row[1] = sj("入金");
                row[6] = Yen(e.amount);
                break;
            case EntryKind::Adjustment:
                row[1] = sj("調整");
                row[6] = Yen(e.amount);
                break;
            // A carry difference is shown with its sign reversed in the payment and adjustment
            // column.
            case EntryKind::CarryDifference:
                row[1] = sj("繰越調整");
                row[6] = Yen(-e.amount);
                break;
        }
        row[2] = e.title;
        // With several members, each line is prefixed by its member's name.
        if (account.members.size() > 1 && !e.name.empty()) row[2] = e.name + sj("　") + row[2];
        row[3] = e.vehicle;
        row[7] = Yen(e.balance);
        t.rows.push_back(std::move(row));
        t.keys.push_back(e.name);
    }
    t.total = std::vector<std::string>{ShownText(ledger.Label(account.last_period)),
                                       sj("次月繰越"),
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       Yen(account.closing)};
    // Warns when closing differs from ledger_balance; a closing of 10,000 against 9,500 reports a
    // difference of 500.
    if (account.closing != account.ledger_balance)
        t.warnings.push_back(sj("台帳の残高 ") + Yen(account.ledger_balance) +
                             sj(" と合いません（差 ") +
                             Yen(account.closing - account.ledger_balance) + sj("）。"));
    // Every unreadable record of the whole ledger is listed, not only this customer's.
    for (const std::string& bad : ledger.unreadable)
        t.warnings.push_back(sj("売上日が日付でないため集計から外した記録: ") + bad);
    t.empty_text = sj("この期間の取引はありません。");
    return t;
}

ReportTable DunningTable(const std::vector<DunningCandidate>& candidates,
                         const DunningOptions& options) {
    ReportTable t;
    t.title = sj("督促状の対象");
    t.heading = {ShownDate(options.as_of) + sj("現在　") + std::to_string(options.overdue_months) +
                 sj("か月以上前の残高が ") + Yen(options.minimum) + sj(" 円以上")};
    t.columns = {sj("得意先"),       sj("督促額"), sj("残高"),
                 sj("最も古い請求"), sj("段階"),   sj("前回の督促")};
    t.numeric = {false, true, true, false, true, false};
    // Summed here in int64_t because the candidates carry no total.
    int64_t overdue = 0, open = 0;
    for (const DunningCandidate& c : candidates) {
        std::string previous;
        // Shows the last reminder's date and level plus a count of the earlier ones, so three
        // previous reminders report 2 more.
        if (!c.previous.empty()) {
            const ReminderRecord& last = c.previous.back();
            previous = ShownText(last.sent) + sj("（第") + std::to_string(last.level) + sj("回）");
            if (c.previous.size() > 1)
                previous += sj(" ほか") + std::to_string(c.previous.size() - 1) + sj("回");
        }
        t.rows.push_back({c.name, Yen(c.overdue), Yen(c.open), ShownText(c.oldest),
                          std::to_string(c.level), previous});
        t.keys.push_back(c.name);
        overdue += c.overdue;
        open += c.open;
    }
    t.total = std::vector<std::string>{sj("合計"), Yen(overdue), Yen(open), "", "", ""};
    t.empty_text = sj("督促状を送る得意先はありません。");
    return t;
}

std::string TableCsv(const ReportTable& table, CsvEncoding encoding) {
    std::string out;
    // Quotes only values that contain a comma, double quote, CR or LF, and doubles inner quotes,
    // so a"b becomes "a""b". None of these bytes is ever a CP932 trail byte, so a match cannot
    // fall inside a character.
    auto field = [](const std::string& v) {
        if (v.find_first_of(",\"\r\n") == std::string::npos) return v;
        std::string q = "\"";
        for (char c : v) {
            if (c == '"') q += '"';
            q += c;
        }
        return q + "\"";
    };
    auto line = [&](const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out += ',';
            // Amounts without separators, so that a spreadsheet reads numbers.
            std::string v = values[i];
            // In numeric columns the separators added by Yen are removed, so 1,234 is written as
            // 1234; the caption row goes through the same step.
            if (i < table.numeric.size() && table.numeric[i])
                v.erase(std::remove(v.begin(), v.end(), ','), v.end());
            out += field(v);
        }
        out += "\r\n";
    };
    line(table.columns);
    for (const auto& row : table.rows)
        line(row);
    // The total line is written only when there are rows, as in the printout.
    if (table.total && !table.rows.empty()) line(*table.total);
    // CP932 output is the built bytes unchanged; otherwise the text is converted to UTF-8 and a
    // byte order mark is put in front.
    if (encoding == CsvEncoding::Cp932) return out;
    return "\xEF\xBB\xBF" + Cp932ToUtf8Lenient(out);
}

namespace {

// Each column's width is its longest entry in bytes among the captions, rows and total; cells
// beyond the caption count are ignored.
std::vector<size_t> ColumnWidths(const ReportTable& table) {
    std::vector<size_t> w(table.columns.size(), 0);
    auto widen = [&](const std::vector<std::string>& row) {
        for (size_t i = 0; i < row.size() && i < w.size(); ++i)
            w[i] = std::max(w[i], row[i].size());
    };
    widen(table.columns);
    for (const auto& row : table.rows)
        widen(row);
    if (table.total) widen(*table.total);
    // Text columns give way so that a line fits a portrait page.
    constexpr size_t kLine = 118;
    size_t sum = 0;
    // Each column counts one more for its separating blank.
    for (size_t x : w)
        sum += x + 1;
    // Text columns wider than 16 are cut from left to right, never below 16, until the line fits
    // 118. Numeric columns are never cut, so a line can stay wider. Example: one width of 40 and
    // six of 12 sum to 119, so the first column loses 1 and becomes 39. numeric needs an entry for
    // each column.
    for (size_t i = 0; i < w.size() && sum > kLine; ++i)
        if (!table.numeric[i] && w[i] > 16) {
            const size_t cut = std::min(w[i] - 16, sum - kLine);
            w[i] -= cut;
            sum -= cut;
        }
    return w;
}

// Pads or truncates each cell to its width, right-aligns numeric columns and fills missing cells
// with blanks. Trailing blanks are trimmed so that a left-aligned last column adds no padding.
std::string Row(const std::vector<std::string>& row, const std::vector<size_t>& w,
                const std::vector<bool>& numeric) {
    std::string line;
    for (size_t i = 0; i < w.size(); ++i) {
        if (i) line += ' ';
        line += Pad(i < row.size() ? row[i] : std::string(), w[i], numeric[i]);
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

print::ListLine Line(print::ListLineKind kind, std::string text, int points = 9) {
    print::ListLine l;
    l.kind = kind;
    l.text = std::move(text);
    l.points = points;
    return l;
}

}  // namespace

print::ListPrintout TablePrintout(const ReportTable& table, Date today, int lines_per_page) {
    using print::ListLineKind;
    print::ListPrintout out;
    const std::vector<size_t> w = ColumnWidths(table);
    // Captions take the alignment of their columns, so a right-aligned amount sits under its
    // caption.
    std::vector<bool> captions_right = table.numeric;
    const std::string captions = Row(table.columns, w, captions_right);
    const std::string rule(std::min<size_t>(captions.size() + 2, 118), '-');
    // A page holds lines_per_page less 8 rows, never fewer than 5, and the page count rounds up.
    // At least one page is made, so an empty table still prints its headings and empty_text.
    // Example: 23 rows at 20 lines per page give 12 rows per page over 2 pages, 12 then 11.
    const int body = std::max(5, lines_per_page - 8);
    const size_t pages = std::max<size_t>(
        1, (table.rows.size() + static_cast<size_t>(body) - 1) / static_cast<size_t>(body));
    for (size_t p = 0; p < pages; ++p) {
        print::ListPage page;
        // The title, headings, date with page number, captions and rule repeat on every page.
        page.lines.push_back(Line(ListLineKind::Title, table.title, 14));
        for (const std::string& h : table.heading)
            page.lines.push_back(Line(ListLineKind::Title, h, 10));
        page.lines.push_back(Line(ListLineKind::Date, sj("印刷日 ") + ShownDate(today) + sj("　") +
                                                          std::to_string(p + 1) + "/" +
                                                          std::to_string(pages)));
        page.lines.push_back(Line(ListLineKind::Blank, ""));
        page.lines.push_back(Line(ListLineKind::Caption, captions));
        page.lines.push_back(Line(ListLineKind::Record, rule));
        if (table.rows.empty()) page.lines.push_back(Line(ListLineKind::Record, table.empty_text));
        const size_t from = p * static_cast<size_t>(body);
        const size_t to = std::min(table.rows.size(), from + static_cast<size_t>(body));
        for (size_t r = from; r < to; ++r)
            page.lines.push_back(Line(ListLineKind::Record, Row(table.rows[r], w, table.numeric)));
        // The total and the warnings follow only the last page's rows, and the warnings print even
        // when the table is empty.
        if (p + 1 == pages) {
            if (table.total && !table.rows.empty()) {
                page.lines.push_back(Line(ListLineKind::Record, rule));
                page.lines.push_back(
                    Line(ListLineKind::Totals, Row(*table.total, w, table.numeric)));
            }
            for (const std::string& warning : table.warnings)
                page.lines.push_back(Line(ListLineKind::Record, sj("※") + warning));
        }
        out.pages.push_back(std::move(page));
    }
    return out;
}

print::ListPrintout LetterPrintout(const std::vector<DunningCandidate>& candidates,
                                   const CompanyInfo& company, const ReminderLetter& letter,
                                   Date sent) {
    using print::ListLineKind;
    print::ListPrintout out;
    // Letters are laid out in 84 byte cells, and right() aligns the date and sender lines to that
    // edge.
    constexpr size_t kWidth = 84;
    auto right = [&](const std::string& text) { return Pad(text, kWidth, true); };
    // The payment deadline is deadline_days after the sending date and is the same in every
    // letter.
    const Date deadline = DaysAfter(sent, letter.deadline_days);
    for (const DunningCandidate& c : candidates) {
        print::ListPage page;
        auto add = [&](ListLineKind kind, std::string text, int points = 10) {
            page.lines.push_back(Line(kind, std::move(text), points));
        };
        add(ListLineKind::Date, right(ShownDate(sent)));
        // The postal line appears only when a postal code is known; the address line is always
        // added.
        if (!c.postal.empty()) add(ListLineKind::Record, sj("〒") + c.postal);
        add(ListLineKind::Record, c.address);
        add(ListLineKind::Record, c.name + sj("　様"), 12);
        add(ListLineKind::Blank, "");
        add(ListLineKind::Record, right(company.CompanyName()));
        add(ListLineKind::Record, right(company.Address()));
        if (!company.Telephone().empty())
            add(ListLineKind::Record, right(sj("TEL ") + company.Telephone()));
        if (!company.RegistrationNumber.empty())
            add(ListLineKind::Record, right(sj("登録番号 ") + company.RegistrationNumber));
        add(ListLineKind::Blank, "");
        // Levels 1 and 2 have their own titles, and any other level takes the third wording.
        const std::string level = c.level == 1   ? sj("お支払いのお願い")
                                  : c.level == 2 ? sj("お支払いのお願い（再送）")
                                                 : sj("お支払いについての重ねてのお願い");
        // Centres the 14-point title within the 10-point width by scaling its byte length by 1.4:
        // a 16-byte title counts as 22, giving (84 - 22) / 2 = 31 leading blanks.
        add(ListLineKind::Title, Pad("", (kWidth - level.size() * 14 / 10) / 2, false) + level, 14);
        add(ListLineKind::Blank, "");
        for (const std::string& text : letter.text)
            add(ListLineKind::Record, text);
        add(ListLineKind::Blank, "");
        add(ListLineKind::Record, Pad("", 38, false) + sj("記"));
        // The list uses columns of 24, 40 and 18 cells with the amount right-aligned, 82 cells in
        // all within the width of 84.
        add(ListLineKind::Record, Pad(sj("ご請求日"), 24, false) + Pad(sj("内容"), 40, false) +
                                      Pad(sj("金額（円）"), 18, true));
        add(ListLineKind::Record, std::string(kWidth, '-'));
        for (const DunningJob& j : c.jobs)
            add(ListLineKind::Record,
                Pad(ShownText(j.date), 24, false) +
                    Pad(j.title + (j.vehicle.empty() ? "" : sj("　") + j.vehicle), 40, false) +
                    Pad(sj("￥") + Separated(j.amount), 18, true));
        // Credit is listed only when positive, and then as a negative amount.
        if (c.credit > 0)
            add(ListLineKind::Record, Pad("", 24, false) + Pad(sj("過入金分"), 40, false) +
                                          Pad(sj("￥") + Separated(-c.credit), 18, true));
        add(ListLineKind::Record, std::string(kWidth, '-'));
        add(ListLineKind::Totals, Pad("", 24, false) + Pad(sj("ご請求残高合計"), 40, false) +
                                      Pad(sj("￥") + Separated(c.open), 18, true));
        add(ListLineKind::Blank, "");
        add(ListLineKind::Record, sj("お支払期限　") + ShownDate(deadline));
        // The transfer account line is added only when the letter has one.
        if (!letter.bank_account.empty())
            add(ListLineKind::Record, sj("お振込先　　") + letter.bank_account);
        out.pages.push_back(std::move(page));
    }
    return out;
}

}  // namespace ravelto::reports

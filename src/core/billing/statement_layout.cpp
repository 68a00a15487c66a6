/*
 * Lays a Statement out as DocumentPages made of positioned texts and rules, in tenths of a
 * millimetre, each appended through a small Painter bound to one page. The first page gets the
 * header, the carry-over block and the table's caption row. Rows follow until the next one would
 * pass kTableBottom; then a continuation page repeats the customer, number and period and a new
 * caption row. The tax summary goes under the last row, or on a fresh page when it would not fit.
 * Once all pages exist, each one is numbered out of the total.
 */
#include "core/billing/statement_layout.h"

#include <array>

#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::billing {

using namespace layout;
using Align = PageText::Align;

namespace {

// The columns of the table: left edge and width; amounts align right.
struct Column {
    const char* caption;
    // Left edge, counted from kLeft. The seven columns touch end to end and close at kLeft + 1800,
    // which is kRight.
    int x;
    int width;
    // Amount cells are right aligned 15 in from the column's right edge and are never shortened.
    // The other cells are left aligned and cut with FitBytes to what BytesIn allows.
    bool amount;
};
constexpr std::array<Column, 7> kColumns = {{
    {"日付", kLeft, 350, false},
    {"摘要（タイトル）", kLeft + 350, 400, false},
    {"車名", kLeft + 750, 230, false},
    {"登録番号", kLeft + 980, 230, false},
    {"売上(税込)", kLeft + 1210, 200, true},
    {"諸費用(立替金)", kLeft + 1410, 200, true},
    {"ご入金", kLeft + 1610, 190, true},
}};
constexpr int kCellPoints = 8;
// Bytes of an 8-point text a column holds, less its margins: a byte is half
// an em, 1.41 mm.
constexpr size_t BytesIn(int width) {
    // For the 350-wide date column, (350 − 30) × 72 / (4 × 254) = 23040 / 1016, which truncates to
    // 22 bytes. The 230-wide columns hold 14 bytes.
    return static_cast<size_t>((width - 30) * 72 / (kCellPoints / 2 * 254));
}

class Painter {
  public:
    explicit Painter(DocumentPage& page) : page_(page) {}
    void Text(int x, int y, int points, const std::string& text, Align align = Align::Left,
              bool bold = false) {
        // Empty text adds no entry, so blank fields such as an absent fee leave nothing on the
        // page.
        if (text.empty()) return;
        page_.texts.push_back(PageText{x, y, points, text, align, bold});
    }
    void Rule(int x1, int y1, int x2, int y2, int width = 2) {
        page_.rules.push_back(PageRule{x1, y1, x2, y2, width});
    }
    void Box(int x1, int y1, int x2, int y2, int width = 2) {
        // A box is four separate rules sharing its corners; no filled shape exists.
        Rule(x1, y1, x2, y1, width);
        Rule(x1, y2, x2, y2, width);
        Rule(x1, y1, x1, y2, width);
        Rule(x2, y1, x2, y2, width);
    }

  private:
    DocumentPage& page_;
};

std::string Yen(long long v) {
    // The minus goes before the yen sign, so −1200 prints as "-", then ￥, then AmountText(1200).
    return v < 0 ? "-" + sj("￥") + AmountText(-v) : sj("￥") + AmountText(v);
}

std::string NumberCaption(const Statement& s) {
    // A statement not yet numbered shows （未発行） where the number would go.
    return sj("請求書番号：") + (s.number.empty() ? sj("（未発行）") : s.number);
}

void Header(Painter& p, const Statement& s) {
    p.Text(1050, 120, 20, sj("請　求　明　細　書"), Align::Center, true);
    if (s.correction)
        p.Text(1050, 230, 10, sj("【訂正】 請求書番号 ") + s.corrects + sj(" を訂正します"),
               Align::Center, true);
    p.Text(kRight, 300, 9, NumberCaption(s), Align::Right);
    p.Text(kRight, 350, 9, sj("発行日：") + PrintedDate(s.issue_date), Align::Right);
    p.Text(kRight, 400, 9, sj("請求期間：") + PrintedPeriod(s), Align::Right);
    // The customer.
    if (!s.post_code.empty()) p.Text(kLeft, 320, 10, sj("〒") + s.post_code);
    p.Text(kLeft, 380, 10, FitBytes(s.address, 60));
    p.Text(kLeft, 470, 14, FitBytes(s.customer, 36) + sj("　") + s.honorific, Align::Left, true);
    p.Rule(kLeft, 540, kLeft + 900, 540, 3);
    p.Text(kLeft, 580, 9, sj("下記のとおりご請求申し上げます。"));
    // The shop.
    const int shop_x = 1250;
    p.Text(shop_x, 480, 11, s.company.CompanyName(), Align::Left, true);
    p.Text(shop_x, 550, 9, FitBytes(s.company.Address(), 46));
    if (!s.company.Telephone().empty())
        p.Text(shop_x, 600, 9, sj("電話：") + s.company.Telephone());
    p.Text(
        shop_x, 650, 9,
        sj("登録番号：") + (s.company.RegistrationNumber.empty() ? sj("（未設定）")
                                                                 : s.company.RegistrationNumber));
}

void CarryOver(Painter& p, const Statement& s) {
    const int top = 760;
    const int caption_h = 60;
    const int bottom = top + 150;
    const std::array<std::pair<const char*, int64_t>, 6> cells = {{
        {"前回請求額", s.previous},
        {"今回入金額", s.received},
        {"調整額", s.adjustment},
        {"繰越額", s.carried},
        {"今回お買上額", s.purchases},
        {"今回請求額", s.billed},
    }};
    // The block is split into six equal cells: 1800 / 6 = 300 wide, starting at x 150, 450, …
    // 1650. Its box runs from 760 to 910.
    const int width = (kRight - kLeft) / 6;
    p.Box(kLeft, top, kRight, bottom);
    p.Rule(kLeft, top + caption_h, kRight, top + caption_h);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int x = kLeft + static_cast<int>(i) * width;
        if (i > 0) p.Rule(x, top, x, bottom);
        p.Text(x + width / 2, top + 15, 8, sj(cells[i].first), Align::Center);
        // Only the last cell, 今回請求額, is printed in 12 point bold. The heavy rule at 918 underlines
        // just that cell, from 1650 to kRight.
        const bool total = i + 1 == cells.size();
        p.Text(x + width - 20, top + caption_h + 30, total ? 12 : 10, Yen(cells[i].second),
               Align::Right, total);
    }
    p.Rule(kLeft + 5 * width, bottom + 8, kRight, bottom + 8, 3);
}

void CaptionRow(Painter& p, int y) {
    p.Rule(kLeft, y, kRight, y, 3);
    for (const Column& c : kColumns)
        p.Text(c.amount ? c.x + c.width - 15 : c.x + 15, y + 12, kCellPoints, sj(c.caption),
               c.amount ? Align::Right : Align::Left);
    p.Rule(kLeft, y + kRowHeight, kRight, y + kRowHeight, 2);
}

void Row(Painter& p, int y, const StatementLine& line) {
    auto cell = [&](int column, const std::string& text) {
        const Column& c = kColumns[static_cast<size_t>(column)];
        if (c.amount)
            p.Text(c.x + c.width - 15, y + 12, kCellPoints, text, Align::Right);
        else
            p.Text(c.x + 15, y + 12, kCellPoints, FitBytes(text, BytesIn(c.width)));
    };
    // A line without a date shows 当期 instead of an era date.
    cell(0, line.date.empty() ? sj("当期") : ShowEra(line.date));
    if (line.kind == StatementLine::Kind::Job) {
        cell(1, line.title);
        cell(2, line.car);
        cell(3, line.reg_no);
        cell(4, AmountText(line.sales));
        // Sales always print, even zero, but fees of zero leave the 諸費用 cell blank.
        if (line.fees != 0) cell(5, AmountText(line.fees));
    } else {
        // A payment fills only the description and ご入金 columns; car, registration, sales and fees
        // stay blank.
        cell(1, sj("ご入金（") + line.title + sj("）"));
        cell(6, AmountText(line.amount));
    }
    p.Rule(kLeft, y + kRowHeight, kRight, y + kRowHeight, 1);
}

void Summary(Painter& p, int top, const Statement& s) {
    const auto& t = s.tax;
    const int x = 1050;
    const int label_x = x + 20;
    const int value_x = kRight - 20;
    const int row = 60;
    int y = top + 40;
    p.Text(label_x - 20, y - 5, 9, sj("税率別内訳"), Align::Left, true);
    y += row;
    // The heading sits at top + 35. The box runs from top + 90 to top + 390 as five rows of 60,
    // which stays within kSummaryHeight (420).
    p.Box(x, y - 10, kRight, y - 10 + row * 5);
    auto line = [&](const std::string& label, long long v, bool bold = false) {
        p.Text(label_x, y + 5, 9, label, Align::Left, bold);
        p.Text(value_x, y + 5, 9, Yen(v), Align::Right, bold);
        // Each row draws the rule at its own bottom. The fifth lands on the box's lower edge.
        p.Rule(x, y - 10 + row, kRight, y - 10 + row, 1);
        y += row;
    };
    line(sj("10%対象 お買上（税込）"), t.job_taxable);
    // The adjustment is shown negated, as a reduction of the taxable purchases.
    line(sj("10%対象 値引・調整"), -t.adjustment);
    line(sj("10%対象（税込）"), t.taxable, true);
    line(sj("　うち消費税（10%）"), t.tax, true);
    line(sj("立替金（不課税）"), t.advance, true);
    // The notes sit left of the box, one 60-high row apart, starting level with its first row.
    p.Text(kLeft, top + 40 + row, 8, sj("消費税は本書の10%対象額の合計から一括して計算し、"));
    p.Text(kLeft, top + 40 + row * 2, 8,
           sj("1円未満の端数は") + TaxRoundingName(t.rounding) + sj("としています。"));
    p.Text(kLeft, top + 40 + row * 3, 8, sj("自賠責保険料・自動車重量税・印紙代は立替金です。"));
}

}  // namespace

DocumentPages LayOutStatement(const Statement& s) {
    DocumentPages doc;
    doc.font = sj("ＭＳ ゴシック");
    doc.title = sj("請求明細書 ") + s.customer;
    auto new_page = [&]() -> DocumentPage& {
        doc.pages.emplace_back();
        return doc.pages.back();
    };
    // Each Painter below lives in its own scope or expression, so no page reference is held across
    // new_page, whose emplace_back can move the pages.
    DocumentPage* page = &new_page();
    {
        Painter p(*page);
        Header(p, s);
        CarryOver(p, s);
    }
    int y = kTableTopFirst;
    {
        Painter p(*page);
        CaptionRow(p, y);
    }
    y += kRowHeight;
    // The table goes on (with its caption row), or only the summary does.
    auto continuation = [&](bool table) {
        // 次頁へ goes on the old page, just under its last row, before page moves to the new one.
        Painter(*page).Text(kRight, y + 15, 8, sj("次頁へ"), Align::Right);
        page = &new_page();
        Painter p(*page);
        p.Text(kLeft, 200, 11, s.customer + sj("　") + s.honorific, Align::Left, true);
        p.Text(kRight, 200, 9, NumberCaption(s), Align::Right);
        p.Text(kRight, 250, 9, sj("請求期間：") + PrintedPeriod(s), Align::Right);
        y = kTableTopNext;
        // 前頁より sits 55 above the continued table, at 365.
        p.Text(kLeft, y - 55, 8, sj("前頁より"));
        // When only the summary moves on, no caption row is drawn and the summary starts at 420.
        if (!table) return;
        CaptionRow(p, y);
        y += kRowHeight;
    };
    for (const StatementLine& line : s.lines) {
        // A row fits while y + 55 ≤ 2720. The first page's rows start at 1135, so it takes 28
        // rows; later pages start at 475 and take 40.
        if (y + kRowHeight > kTableBottom) continuation(true);
        Painter p(*page);
        Row(p, y, line);
        y += kRowHeight;
    }
    // The summary needs 420 under the last row, so it stays on the page only while y ≤ 2300.
    if (y + kSummaryHeight > kTableBottom) continuation(false);
    {
        Painter p(*page);
        Summary(p, y, s);
    }
    // Page numbers wait until every page exists, so each can show the total, as in "2 / 3 頁".
    const int count = static_cast<int>(doc.pages.size());
    for (int i = 0; i < count; ++i)
        Painter(doc.pages[static_cast<size_t>(i)])
            .Text(1050, kPageNumberY, 8,
                  std::to_string(i + 1) + " / " + std::to_string(count) + sj(" 頁"), Align::Center);
    return doc;
}

}  // namespace ravelto::billing

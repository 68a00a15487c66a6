/*
 * Lays out the list print as pages of text lines and runs the command around it. RunListPrint
 * reads the settings, asks for the printer and, on the personal-mode tab, for a first month,
 * narrowing the ledger's filter through FilterRestore until it returns. Layout plans each column
 * once, builds the frame strings, then walks the ledger's records from number 1, giving each page
 * its head, caption row and record rows, and the last page the totals row. Row turns a row into
 * lines, splitting at line-break columns and recording each cell's byte offset.
 */
#include "core/print/list_print.h"

#include <cstdint>

#include "core/print/list_print_cells.h"
#include "core/settings/settings_file.h"
#include "core/store/filter_expression.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::print {

namespace {

// ---- Frame lines ------------------------------------------------------------

struct Junctions {
    const char* top;
    const char* row;
    const char* spacer;
    const char* bottom;
};

// Appends one junction to each framed string; plain never gets one, so it stays the bare segments.
void AddJunctions(FrameLines& f, const Junctions& j) {
    f.top += sj(j.top);
    f.row += sj(j.row);
    f.spacer += sj(j.spacer);
    f.bottom += sj(j.bottom);
}

// ---- What each column prints ----------------------------------------------------

enum class Source {
    Margin,
    LineBreak,
    Text,    // a text field, left-aligned
    Number,  // a number field
    Sum,     // 合計入金額 or 総合計
};

enum class TotalsSource { Blank, Name, Field };

// What a column prints, worked out once per print from its item and the two tables' field lists,
// so each row only indexes fields.
struct ColumnPlan {
    Source source = Source::Text;
    // -1 when the ledger has no field of the item's name; such a Text or Number cell prints blank.
    int field = -1;            // ledger field
    std::vector<int> addends;  // fields of a sum
    TotalsSource totals = TotalsSource::Blank;
    int totals_field = -1;
};

int FieldOf(const store::TableDef& def, const std::string& name) {
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].name == name) return static_cast<int>(i);
    return -1;
}

ColumnPlan PlanColumn(const ListColumn& column, const store::TableDef& ledger,
                      const store::TableDef& totals) {
    ColumnPlan plan;
    if (column.kind == ItemKind::Margin) {
        plan.source = Source::Margin;
        return plan;
    }
    if (column.kind == ItemKind::LineBreak) {
        plan.source = Source::LineBreak;
        return plan;
    }
    const std::string& item = column.item;
    // The two sum items are not ledger fields: each prints the record's sum of three fixed fields,
    // looked up by name here.
    if (item == TotalPaymentItem() || item == GrandTotalItem()) {
        plan.source = Source::Sum;
        const char* const payment[] = {"お預り", "入金額1", "入金額2"};
        const char* const grand[] = {"部品代合計", "作業工賃合計", "消費税"};
        for (const char* name : item == TotalPaymentItem() ? payment : grand)
            plan.addends.push_back(FieldOf(ledger, sj(name)));
    } else {
        plan.source = IsTextItem(item) ? Source::Text : Source::Number;
        plan.field = FieldOf(ledger, item);
    }
    // The totals row: 氏名 names the row; お預り and 入金額1 stay blank and
    // 入金額2 shows every payment of the month; an item the totals record
    // has no field for prints blank.
    static const std::string name = sj("氏名");
    static const std::string deposit = sj("お預り");
    static const std::string payment1 = sj("入金額1");
    static const std::string payment2 = sj("入金額2");
    static const std::string received = sj("入金額");
    if (item == name) {
        plan.totals = TotalsSource::Name;
    } else if (plan.source == Source::Text || item == deposit || item == payment1) {
        plan.totals = TotalsSource::Blank;
    } else {
        // The totals table holds the month's payments as 入金額, so a 入金額2 column reads that field; a
        // name the totals table lacks leaves the column blank.
        plan.totals_field = FieldOf(totals, item == payment2 ? received : item);
        plan.totals = plan.totals_field >= 0 ? TotalsSource::Field : TotalsSource::Blank;
    }
    return plan;
}

struct CellText {
    std::string text;
    bool right_aligned = false;
    bool overflow = false;
};

CellText Number(std::string_view text, int width, bool separators) {
    NumberCell cell = FormatNumberCell(text, width, separators);
    return {std::move(cell.text), true, cell.overflow};
}

// ---- The pages ------------------------------------------------------------------------

class Layout {
  public:
    Layout(const ListPrintInput& input, const store::Table& ledger, const store::Table& totals)
        : in_(input),
          ledger_(ledger),
          totals_(totals),
          style_(input.settings.frame),
          list_points_(input.settings.font.size) {
        columns_ = ListColumns(input.settings.printed, input.widths);
        // BuildFrameLines rounds the first line's widths in columns_ up to even, so the plans and
        // every cell use those widths; an unframed print keeps the widths as stored.
        if (style_ != FrameStyle::None) {
            frame_ = BuildFrameLines(columns_);
            // The row-rules style draws every rule as bare segments, without junctions, and gives
            // spacer lines no text.
            if (style_ == FrameStyle::Rows) {
                frame_.top = frame_.row = frame_.bottom = frame_.plain;
                frame_.spacer.clear();
            }
        }
        for (const ListColumn& column : columns_)
            plans_.push_back(PlanColumn(column, ledger.Def(), totals.Def()));
    }

    // At least one page is always made: with no records the loop still prints the head, captions
    // and, if enabled, the totals row.
    ListPrintout Run() {
        ListPrintout out;
        out.font = in_.settings.font;
        out.frame = style_;
        const int total = ledger_.RecordCount();
        const int per_page = in_.numbers.per_page;
        int next = 1;
        do {
            page_ = &out.pages.emplace_back();
            PageHead();
            if (Framed()) Line(ListLineKind::TopRule, frame_.top);
            Row(ListLineKind::Caption, [this](size_t i) { return CaptionCell(i); });
            bool full = false;
            int count = 0;
            while (next <= total) {
                if (Framed()) Line(ListLineKind::RowRule, frame_.row);
                const store::Record record = ledger_.ReadAt(next++);
                Row(ListLineKind::Record,
                    [this, &record](size_t i) { return RecordCell(i, record); });
                // The end is checked before counting, so the last record never marks its page
                // full; the totals row then lands on the page holding it and no empty page
                // follows.
                if (next > total) break;
                // A page fills after per_page − 1 records, e.g. per_page 3 gives pages of 2, and a
                // full page gets no totals row. With per_page 1 or less the count never matches,
                // so all records share one page.
                if (++count == per_page - 1) {
                    full = true;
                    break;
                }
            }
            if (!full && in_.totals_row) {
                if (Framed()) Line(ListLineKind::RowRule, frame_.row);
                Row(ListLineKind::Totals, [this](size_t i) { return TotalsCell(i); });
            }
            // A full page is closed like the last one: a frame left open at
            // the foot of a page would read as cut off.
            if (Framed()) Line(ListLineKind::BottomRule, frame_.bottom);
        } while (next <= total);
        return out;
    }

  private:
    bool Framed() const { return style_ != FrameStyle::None; }

    ListLine& Line(ListLineKind kind, std::string text, int points = 0) {
        ListLine& line = page_->lines.emplace_back();
        line.kind = kind;
        // Dates print as the window shows them (the same bytes long).
        line.text = ShowEra(text);
        line.points = points > 0 ? points : list_points_;
        return line;
    }

    void Blanks(int count, int points = 0) {
        for (int i = 0; i < count; ++i)
            Line(ListLineKind::Blank, {}, points);
    }

    void PageHead() {
        Blanks(in_.numbers.leading);
        if (in_.numbers.date_size != 0)
            Line(ListLineKind::Date, Spaces(in_.numbers.date_position) + FormatEraDate(in_.today),
                 in_.numbers.date_size);
        // On the personal-mode tab the label is closed by ")", on any other tab by 度).
        const std::string title =
            in_.widths.purpose + "(" + in_.tab_label + (in_.personal ? ")" : sj("度)"));
        const int len = static_cast<int>(title.size());
        const int end = in_.widths.title_end;
        const int title_points = in_.widths.title_size > 0 ? in_.widths.title_size : list_points_;
        // A title longer than its end column starts at the left edge.
        Line(ListLineKind::Title, Spaces(end - len) + title, title_points);
        // The rule begins two cells before the title and is len + 2 bytes long, so both end at the
        // same column: a 10-byte title ending at 40 starts at 30 and its rule spans 28 to 40.
        Line(ListLineKind::TitleRule, Spaces(end - len - 2) + Rule(len + 2), title_points);
        Line(ListLineKind::Blank, {}, title_points);
        Blanks(in_.numbers.after_row);
    }

    void Spacers(int count) {
        for (int i = 0; i < count; ++i)
            Line(ListLineKind::Spacer, frame_.spacer);
    }

    // Emits one row as one or more lines. In the all-lines style a bar precedes each column except
    // a margin opening a line, matching where BuildFrameLines puts junctions. A cell's start is
    // the buffer's byte count, which is its cell column since every byte is a cell.
    template <class CellOf>
    void Row(ListLineKind kind, const CellOf& cell_of) {
        static const std::string bar = sj("│");
        const bool all = style_ == FrameStyle::All;
        std::string buffer;
        std::vector<ListCell> cells;
        bool line_start = true;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const ListColumn& column = columns_[i];
            if (all && !(column.kind == ItemKind::Margin && line_start)) buffer += bar;
            line_start = false;
            if (column.kind == ItemKind::LineBreak) {
                // A line-break column ends the line, after its bar in the all-lines style, and
                // adds the row spacing plus one spacer line in that style; its cell function is
                // never called.
                Line(kind, std::move(buffer)).cells = std::move(cells);
                buffer.clear();
                cells.clear();
                line_start = true;
                Spacers(in_.numbers.after_row + (all ? 1 : 0));
                continue;
            }
            CellText cell = cell_of(i);
            cells.push_back({static_cast<int>(buffer.size()), column.width, column.item,
                             cell.right_aligned, cell.overflow});
            buffer += cell.text;
        }
        // A trailing line break has already emitted its line; otherwise the open line is closed
        // here.
        if (columns_.empty() || columns_.back().kind != ItemKind::LineBreak) {
            if (all) buffer += bar;
            Line(kind, std::move(buffer)).cells = std::move(cells);
            Spacers(in_.numbers.after_row);
        }
    }

    CellText CaptionCell(size_t i) const {
        const ListColumn& column = columns_[i];
        if (column.kind == ItemKind::Margin) return {Spaces(column.width)};
        return {FitText(column.item, column.width)};
    }

    CellText RecordCell(size_t i, const store::Record& record) const {
        const ListColumn& column = columns_[i];
        const ColumnPlan& plan = plans_[i];
        switch (plan.source) {
            case Source::Margin:
            case Source::LineBreak:
                return {Spaces(column.width)};
            case Source::Sum: {
                int64_t sum = 0;
                for (const int field : plan.addends)
                    sum += record.Int(field);
                return Number(std::to_string(sum), column.width, in_.settings.separators);
            }
            case Source::Text:
                return {plan.field >= 0 ? FitText(record.Text(plan.field), column.width)
                                        : Spaces(column.width)};
            case Source::Number:
                if (plan.field < 0) return {Spaces(column.width)};
                return Number(record.Text(plan.field), column.width, in_.settings.separators);
        }
        return {Spaces(column.width)};
    }

    // Reads the totals table's current record; an empty totals view leaves the Field cells blank.
    CellText TotalsCell(size_t i) const {
        const ListColumn& column = columns_[i];
        const ColumnPlan& plan = plans_[i];
        if (plan.source == Source::Margin) return {Spaces(column.width)};
        switch (plan.totals) {
            case TotalsSource::Name:
                return {TotalsNameCell(column.width)};
            case TotalsSource::Field:
                if (totals_.RecordCount() == 0) break;
                return Number(totals_.Text(plan.totals_field), column.width,
                              in_.settings.separators);
            case TotalsSource::Blank:
                break;
        }
        // Blank cells of number columns stay marked right-aligned, like those columns' record
        // cells.
        return {Spaces(column.width), plan.source != Source::Text};
    }

    const ListPrintInput& in_;
    const store::Table& ledger_;
    const store::Table& totals_;
    FrameStyle style_;
    int list_points_;
    std::vector<ListColumn> columns_;
    std::vector<ColumnPlan> plans_;
    FrameLines frame_;
    ListPage* page_ = nullptr;
};

// Gives the ledger its filter and current record back when the print ends,
// however it ends.
class FilterRestore {
  public:
    // Captures the filter and current record at construction, so it must exist before Set changes
    // them.
    explicit FilterRestore(store::Table& ledger)
        : ledger_(ledger), filter_(ledger.Filter()), rec_no_(ledger.RecNo()) {}
    ~FilterRestore() {
        if (!changed_) return;
        // The destructor also runs while an exception unwinds, so it must not throw; any store
        // error is dropped.
        try {
            ledger_.SetFilter(filter_);
            // The record number goes back only if it still lies within the restored view.
            if (rec_no_ >= 1 && rec_no_ <= ledger_.RecordCount()) ledger_.SetRecNo(rec_no_);
        } catch (...) {
            // The filter was the ledger's own a moment ago; nothing to report.
        }
    }
    FilterRestore(const FilterRestore&) = delete;
    FilterRestore& operator=(const FilterRestore&) = delete;

    void Set(const std::string& filter) {
        changed_ = true;
        ledger_.SetFilter(filter);
    }

  private:
    store::Table& ledger_;
    std::string filter_;
    int rec_no_;
    bool changed_ = false;
};

}  // namespace

std::vector<ListColumn> ListColumns(const std::vector<std::string>& printed,
                                    const PrintWidths& widths) {
    std::vector<ListColumn> columns;
    columns.reserve(printed.size());
    for (const std::string& item : printed) {
        const ItemKind kind = KindOfItem(item);
        columns.push_back({item, kind, kind == ItemKind::LineBreak ? 0 : widths.WidthOf(item)});
    }
    return columns;
}

// Walks the first printed line with a state: 0 nothing yet, 1 only a leading margin, 2 a margin
// after another column, 3 a data column, 4 stop. The state before a column picks its junctions; a
// leading margin gets none and stays outside the frame. E.g. data, margin, data gives the top
// corners and tees ┌, ┬, ┬, ┐.
FrameLines BuildFrameLines(std::vector<ListColumn>& columns) {
    FrameLines f;
    int state = 0;
    for (ListColumn& column : columns) {
        if (state > 3) break;
        if (column.kind == ItemKind::LineBreak) {
            // A line break closes the frame on the right and ends the walk; later lines get
            // neither frame strings nor rounded widths.
            AddJunctions(f, {"┐", "┤", "│", "┘"});
            state = 4;
            continue;
        }
        // Rounds up to even, e.g. 7 to 8, so rules of two-byte characters fill the column exactly.
        column.width = (column.width + 1) / 2 * 2;
        if (column.kind == ItemKind::Margin) {
            if (state == 1) AddJunctions(f, {"┌", "│", "│", "└"});
            if (state == 2) AddJunctions(f, {"┬", "│", "│", "┴"});
            if (state == 3) AddJunctions(f, {"┬", "┤", "│", "┴"});
            state = state == 0 ? 1 : 2;
        } else {
            if (state <= 1) AddJunctions(f, {"┌", "├", "│", "└"});
            if (state == 2) AddJunctions(f, {"┬", "├", "│", "┴"});
            if (state == 3) AddJunctions(f, {"┬", "┼", "│", "┴"});
            state = 3;
        }
        const std::string segment =
            column.kind == ItemKind::Margin ? Spaces(column.width) : Rule(column.width);
        f.top += segment;
        f.row += segment;
        f.bottom += segment;
        f.plain += segment;
        f.spacer += Spaces(column.width);
    }
    // Closes a frame that no line break closed; with no columns nothing is added.
    if (state == 1 || state == 2) AddJunctions(f, {"┐", "│", "│", "┘"});
    if (state == 3) AddJunctions(f, {"┐", "┤", "│", "┘"});
    return f;
}

ListPrintout LayoutListPrint(const ListPrintInput& input, const store::Table& ledger,
                             const store::Table& totals) {
    return Layout(input, ledger, totals).Run();
}

std::optional<ListPrintout> RunListPrint(const std::filesystem::path& start_dir,
                                         const ListPrintView& view, const store::Table& widths,
                                         Questions& questions, const Clock& clock,
                                         const std::function<bool()>& printer_setup) {
    ListPrintInput input;
    try {
        input.settings.Read(start_dir);
        input.numbers = ParseListPrintNumbers(input.settings);
    } catch (const ListPrintError& e) {
        ShowError(questions, e);
        return std::nullopt;
    } catch (const SettingsFileError& e) {
        ShowError(questions, e);
        return std::nullopt;
    }
    if (input.settings.printed.empty()) {
        questions.Warn(
            sj("出力する項目がありません。\r一覧印刷設定で出力する項目を選んでください。"));
        return std::nullopt;
    }
    // An empty printer_setup is skipped; one returning false cancels the print.
    if (printer_setup && !printer_setup()) return std::nullopt;
    input.widths = ReadPrintWidths(widths);

    static const std::string personal_label = sj("個人モード");
    const std::vector<std::string>& captions = view.tab_captions;
    const bool valid_tab =
        view.tab_index >= 0 && view.tab_index < static_cast<int>(captions.size());
    input.tab_label = valid_tab ? captions[view.tab_index] : std::string();
    input.personal = input.tab_label == personal_label;
    input.totals_row = view.totals_shown && !view.balance_only;

    store::Table& ledger = *view.ledger;
    // Lives until the layout has returned, so the pages are laid out under the narrowed filter and
    // the view is restored on every return, exceptions included.
    FilterRestore restore(ledger);
    if (input.personal) {
        PrintRangeRequest request;
        // The choices are the tabs after the personal-mode tab, so choice k maps back to tab k +
        // 1.
        request.items.assign(captions.begin() + 1, captions.end());
        if (!request.items.empty()) request.label = request.items[0] + sj("　から");
        const std::optional<int> chosen = questions.ChoosePrintRange(request);
        if (!chosen) return std::nullopt;
        const int k = *chosen;
        if (k < 0 || k >= static_cast<int>(request.items.size())) {
            questions.Warn(sj("印刷範囲の月を一覧から選んでください。"));
            return std::nullopt;
        }
        const size_t tab = static_cast<size_t>(k) + 1;
        // The start is the tab's caption itself unless a settle day is set and the tab has a
        // period start.
        const std::string start = view.settle_day == 0 || tab >= view.tab_period_start.size()
                                      ? captions[tab]
                                      : view.tab_period_start[tab];
        restore.Set(ledger.Filter() + sj("and (売上日 >= ") + store::QuoteValue(start) + ")");
    }
    input.today = clock.Today();
    try {
        // Only date errors from the layout are shown here; store errors propagate.
        return LayoutListPrint(input, ledger, *view.totals);
    } catch (const DateError& e) {
        ShowError(questions, e);
        return std::nullopt;
    }
}

}  // namespace ravelto::print

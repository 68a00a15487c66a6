#pragma once

// The list print (一覧印刷, PrintBClick): the records of the view the ledger
// window shows, one row each, as pages of fixed-pitch CP932 text lines with
// a title, the optional print date, a caption row, framing rules and the
// month's totals row. The core decides every character; the Qt layer draws
// each line's characters in their cells (a full-width character is exactly
// two cells), a page to a document.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ledger/questions.h"
#include "core/print/list_print_items.h"
#include "core/print/list_print_settings.h"
#include "core/print/print_widths.h"
#include "core/text/eradate.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::print {

// ---- Columns and frame lines ------------------------------------------------

struct ListColumn {
    std::string item;  // CP932
    ItemKind kind = ItemKind::Data;
    int width = 0;  // cells; 0 for a line break
};

// The columns of the printed list in order, their widths from `widths`.
std::vector<ListColumn> ListColumns(const std::vector<std::string>& printed,
                                    const PrintWidths& widths);

// The five frame strings, from the columns of the first printed line (the
// items before the first 改行).
struct FrameLines {
    std::string top;
    std::string row;
    std::string spacer;
    std::string bottom;
    std::string plain;  // the segments alone, without junctions
};
// Builds them and rounds each width of the first line up to an even number,
// so that the rules of "─" end where the cells do.
FrameLines BuildFrameLines(std::vector<ListColumn>& columns);

// ---- The printout -------------------------------------------------------------

enum class ListLineKind {
    Blank,       // an empty line
    Date,        // the print date
    Title,       // the title text
    TitleRule,   // the rule under the title
    TopRule,     // frame: top
    RowRule,     // frame: between rows
    BottomRule,  // frame: bottom
    Spacer,      // blank line inside the frame (empty without a frame)
    Caption,     // a line of the caption row
    Record,      // a line of a record's row
    Totals,      // a line of the totals row
};

struct ListCell {
    int column = 0;  // first cell (byte offset in the line)
    int width = 0;
    std::string item;  // the item printed (CP932)
    bool right_aligned = false;
    bool overflow = false;  // a number too wide for the cell, printed as "*"
};

struct ListLine {
    ListLineKind kind = ListLineKind::Blank;
    std::string text;             // CP932, one byte a cell
    int points = 9;               // font size of the line
    std::vector<ListCell> cells;  // Caption, Record and Totals lines
};

struct ListPage {
    std::vector<ListLine> lines;
};

struct ListPrintout {
    ListFont font;  // name and colour of every line
    FrameStyle frame = FrameStyle::None;
    std::vector<ListPage> pages;
};

// What a list print is made of, the window aside.
struct ListPrintInput {
    ListPrintSettings settings;
    ListPrintNumbers numbers;
    PrintWidths widths;
    // The selected tab's label; on the personal-mode tab, its own label.
    std::string tab_label;
    bool personal = false;
    // The totals row is printed (the month totals are shown and 残金のみ is off).
    bool totals_row = true;
    Date today;
};

// The pages of the records of `ledger`'s view, in view order; `totals`'
// current record gives the totals row (blank cells when its view is empty).
// Reads without moving either cursor.
ListPrintout LayoutListPrint(const ListPrintInput& input, const store::Table& ledger,
                             const store::Table& totals);

// ---- The command ----------------------------------------------------------------

// The window's side of a list print.
struct ListPrintView {
    store::Table* ledger = nullptr;
    const store::Table* totals = nullptr;
    std::vector<std::string> tab_captions;  // [0] is 個人モード
    int tab_index = 0;
    std::vector<std::string> tab_period_start;  // TabPeriodStart, by tab index
    int settle_day = 0;
    bool totals_shown = true;  // TotalPanel1
    bool balance_only = false;
};

// PrintBClick: loads the settings of the start directory, asks
// `printer_setup` (false: cancelled, nothing printed), on the personal-mode
// tab asks for the first month through Questions::ChoosePrintRange and
// narrows the view to it, and lays the pages out. The ledger's filter, and
// its current record, are as they were afterwards on every way out. A record
// being edited must be saved before (the view is read as stored). Settings
// that cannot be used, and a list without printed items, are said in a
// message and nothing is printed (nothing returned); errors of the store
// propagate.
std::optional<ListPrintout> RunListPrint(const std::filesystem::path& start_dir,
                                         const ListPrintView& view, const store::Table& widths,
                                         Questions& questions, const Clock& clock,
                                         const std::function<bool()>& printer_setup);

}  // namespace ravelto::print

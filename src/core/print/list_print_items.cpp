/*
 * Names the list print's items: a fixed catalogue of data items, margins numbered from one and
 * line breaks, each list built once on first use and handed out by reference. Lookups classify an
 * item by its leading bytes and find the left-aligned text items by a sorted search.
 */
#include "core/print/list_print_items.h"

#include <algorithm>

#include "core/text/cp932.h"

namespace ravelto::print {

namespace {

// The order here is the order WidthItems and ListPrintItems give.
const char* const kDataItems[kDataItemCount] = {
    "売上日",       "入庫日",       "出庫日",      "ふりがな",     "氏名",         "タイトル",
    "登録番号",     "車名",         "郵便番号",    "住所",         "電話番号",     "先月立替残",
    "先月売掛残",   "先月残合計",   "諸費用",      "売上",         "請求合計",     "お預り日",
    "お預り",       "入金日1",      "入金額1",     "入金日2",      "入金額2",      "合計入金額",
    "調整額",       "立替残金",     "売掛残金",    "残金合計",     "種別",         "走行距離",
    "コメント",     "初度登録",     "型式",        "型式指定番号", "車台番号",     "原動機型式",
    "類別区分番号", "自賠責",       "重量税",      "印紙代",       "諸費用1",      "諸費用2",
    "諸費用3",      "諸費用4",      "諸費用5",     "諸費用6",      "諸費用7",      "諸費用8",
    "諸費用9",      "諸費用10",     "諸費用項目8", "諸費用項目9",  "諸費用項目10", "車検合計",
    "部品代合計",   "作業工賃合計", "消費税",      "総合計",       "受付担当",     "整備担当",
    "お預り種別",   "入金1種別",    "入金2種別",   "合計請求不含",
};

const char* const kTextItems[] = {
    "売上日",      "入庫日",       "出庫日",   "ふりがな",   "氏名",         "タイトル",
    "登録番号",    "車名",         "郵便番号", "住所",       "電話番号",     "お預り日",
    "入金日1",     "入金日2",      "種別",     "走行距離",   "コメント",     "初度登録",
    "型式",        "型式指定番号", "車台番号", "原動機型式", "類別区分番号", "諸費用項目8",
    "諸費用項目9", "諸費用項目10", "受付担当", "整備担当",   "お預り種別",   "入金1種別",
    "入金2種別",   "合計請求不含",
};

// Data items come first, then 余白1 to 余白10. The margin number is appended as ASCII digits after the
// name, so the tenth margin is 余白10.
std::vector<std::string> BuildWidthItems() {
    std::vector<std::string> out;
    for (const char* name : kDataItems)
        out.push_back(sj(name));
    for (int i = 1; i <= kMarginCount; ++i)
        out.push_back(sj("余白") + std::to_string(i));
    return out;
}

}  // namespace

const std::vector<std::string>& WidthItems() {
    static const std::vector<std::string> items = BuildWidthItems();
    return items;
}

const std::vector<std::string>& ListPrintItems() {
    // The line break name is added kLineBreakCount times, so this list holds the same name five
    // times; code that counts items must count these duplicates.
    static const std::vector<std::string> items = [] {
        std::vector<std::string> out = WidthItems();
        for (int i = 0; i < kLineBreakCount; ++i)
            out.push_back(LineBreakItem());
        return out;
    }();
    return items;
}

ItemKind KindOfItem(std::string_view item) {
    static const std::string line_break = sj("改行");
    static const std::string margin = sj("余白");
    // Compares only the first four bytes, so 余白 followed by any number is a margin; an item
    // shorter than four bytes is compared whole.
    const std::string_view head = item.substr(0, 4);
    if (head == line_break) return ItemKind::LineBreak;
    if (head == margin) return ItemKind::Margin;
    return ItemKind::Data;
}

bool IsTextItem(std::string_view item) {
    // Sorted on first call because binary_search needs a sorted range; the order is the byte order
    // of the stored names, not the catalogue's.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const char* name : kTextItems)
            out.push_back(sj(name));
        std::sort(out.begin(), out.end());
        return out;
    }();
    return std::binary_search(names.begin(), names.end(), item);
}

const std::string& LineBreakItem() {
    static const std::string s = sj("改行");
    return s;
}

const std::string& TotalPaymentItem() {
    static const std::string s = sj("合計入金額");
    return s;
}

const std::string& GrandTotalItem() {
    static const std::string s = sj("総合計");
    return s;
}

}  // namespace ravelto::print

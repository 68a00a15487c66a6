/*
 * Builds the four table definitions once, on first use, along with the per-slot field names they
 * share with the name lookups. The definitions table is eight header fields followed by the 240
 * item fields, so its field order must stay in step with the prt positions. Each position table
 * has just one Integer field per slot, so slot n sits at SlotFieldIndex(n).
 */
#include "core/print/form_tables.h"

#include <stdexcept>
#include <vector>

#include "core/text/cp932.h"

namespace ravelto::print {

using store::FieldDef;
using store::FieldType;
using store::TableDef;

namespace {

std::vector<std::string> SlotNames(const char* utf8_stem) {
    // The stem is converted to CP932 once and the slot number is appended in ASCII digits, so slot
    // 12 gets the stem followed by "12".
    const std::string stem = sj(utf8_stem);
    std::vector<std::string> names;
    names.reserve(kItemSlots);
    for (int n = 1; n <= kItemSlots; ++n)
        names.push_back(stem + std::to_string(n));
    return names;
}

// Each list is built on the first call and kept, so the references handed out by the field lookups
// stay valid.
const std::vector<std::string>& ItemNames() {
    static const std::vector<std::string> names = SlotNames("項目");
    return names;
}
const std::vector<std::string>& XNames() {
    static const std::vector<std::string> names = SlotNames("Ｘ座標");
    return names;
}
const std::vector<std::string>& YNames() {
    static const std::vector<std::string> names = SlotNames("Ｙ座標");
    return names;
}
const std::vector<std::string>& SizeNames() {
    static const std::vector<std::string> names = SlotNames("サイズ");
    return names;
}

// A slot outside 1 … kItemSlots throws std::out_of_range instead of indexing past the list.
const std::string& Slot(const std::vector<std::string>& names, int n) {
    if (n < 1 || n > kItemSlots)
        throw std::out_of_range("print slot " + std::to_string(n) + " outside 1..240");
    return names[static_cast<size_t>(n - 1)];
}

TableDef PositionTable(const char* file, const std::vector<std::string>& names) {
    TableDef d;
    d.name = file;
    for (const std::string& n : names)
        d.fields.push_back(FieldDef{n, FieldType::Integer});
    return d;
}

TableDef BuildData() {
    TableDef d;
    d.name = "RcPrtData.DB";
    // These eight come first and in this order, matching prt::kName through prt::kDateWidth.
    d.fields = {
        {sj("印刷名"), FieldType::Text},
        {sj("印刷フォーム"), FieldType::Text},
        {sj("印刷フォームの印刷"), FieldType::Logical},
        {sj("印刷サイズＸ"), FieldType::Integer},
        {sj("印刷サイズＹ"), FieldType::Integer},
        {sj("連続印刷"), FieldType::Logical},
        {sj("日付の表示"), FieldType::Logical},
        {sj("日付の幅"), FieldType::Integer},
    };
    // The item fields start at index 8, which is prt::kItem1.
    for (const std::string& n : ItemNames())
        d.fields.push_back(FieldDef{n, FieldType::Text});
    return d;
}

}  // namespace

const TableDef& FormDataTable() {
    static const TableDef def = BuildData();
    return def;
}
const TableDef& FormPosXTable() {
    static const TableDef def = PositionTable("RcPrtPosX.DB", XNames());
    return def;
}
const TableDef& FormPosYTable() {
    static const TableDef def = PositionTable("RcPrtPosY.db", YNames());
    return def;
}
const TableDef& FormSizeTable() {
    static const TableDef def = PositionTable("RcPrtSize.DB", SizeNames());
    return def;
}

const std::string& ItemField(int n) {
    return Slot(ItemNames(), n);
}
const std::string& XField(int n) {
    return Slot(XNames(), n);
}
const std::string& YField(int n) {
    return Slot(YNames(), n);
}
const std::string& SizeField(int n) {
    return Slot(SizeNames(), n);
}

}  // namespace ravelto::print

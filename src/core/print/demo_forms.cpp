/*
 * Draws two A4 background bitmaps and writes two invoice forms into the print-form tables, then
 * the name list that puts them in the print menu. Canvas holds one palette index per pixel at 4
 * per millimetre and writes them out as an 8-bit bitmap. The item tables give each form's
 * expressions with positions in millimetres and sizes in points. WriteForm stores a form's
 * settings and item expressions in its data table, then the coordinates, converted to layout
 * units, and the sizes in three column tables, all numbered from 1 in the same order.
 * WriteDemoForms refuses a database that already has forms, writes the images first, and writes
 * the table rows inside one transaction.
 */
#include "core/print/demo_forms.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/print/form_name_list.h"
#include "core/print/print_forms.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::print {

namespace {

constexpr int kPixelsPerMm = 4;
constexpr int kWidthMm = 210;
constexpr int kHeightMm = 297;

// Palette indexes of the bitmap.
enum Ink : uint8_t { kPaper = 0, kLine = 1, kBand = 2, kFaint = 3 };

class Canvas {
  public:
    // The canvas is 840 × 1188 pixels and starts as all paper; px_ is sized from w_ and h_, which
    // works only because they are declared before it.
    Canvas() : w_(kWidthMm * kPixelsPerMm), h_(kHeightMm * kPixelsPerMm), px_(w_ * h_, kPaper) {}

    // Rectangles and lines in millimetres (tenths allowed through doubles).
    void Fill(double x0, double y0, double x1, double y1, Ink ink) {
        // Edges round to the nearest pixel, right and bottom edges are exclusive, and the loops
        // clamp to the canvas so anything outside is dropped; Fill(12, 72, 198, 79) covers x
        // 48..791 and y 288..315.
        const int l = Px(x0), t = Px(y0), r = Px(x1), b = Px(y1);
        for (int y = std::max(0, t); y < std::min(h_, b); ++y)
            for (int x = std::max(0, l); x < std::min(w_, r); ++x)
                px_[static_cast<size_t>(y * w_ + x)] = ink;
    }
    void HLine(double x0, double x1, double y, double weight = 0.3) {
        // A line is a strip `weight` mm thick below y; at y 24 with 0.3 mm that is Px(24) = 96 to
        // Px(24.3) = 97, one pixel.
        Fill(x0, y, x1, y + weight, kLine);
    }
    void VLine(double x, double y0, double y1, double weight = 0.3) {
        Fill(x, y0, x + weight, y1, kLine);
    }
    void Box(double x0, double y0, double x1, double y1, double weight = 0.3) {
        // The top and bottom lines run on to x1 + weight, so they reach across the right vertical
        // line, which starts at x1, and close the corners.
        HLine(x0, x1 + weight, y0, weight);
        HLine(x0, x1 + weight, y1, weight);
        VLine(x0, y0, y1, weight);
        VLine(x1, y0, y1, weight);
    }

    // An uncompressed 8-bit bitmap, rows bottom up, padded to 4 bytes.
    void Write(const std::filesystem::path& file) const {
        // Rows are padded to a multiple of 4 bytes; 840 is one already, so no padding bytes are
        // added.
        const uint32_t row = (static_cast<uint32_t>(w_) + 3u) & ~3u;
        const uint32_t palette = 256 * 4;
        // Pixel data follows the 14-byte file header, the 40-byte info header and the 1024-byte
        // palette, at offset 1078.
        const uint32_t offset = 14 + 40 + palette;
        const uint32_t size = offset + row * static_cast<uint32_t>(h_);
        std::string out;
        // Bitmap numbers are little-endian, so the low byte comes first.
        auto u16 = [&out](uint32_t v) {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>((v >> 8) & 0xFF);
        };
        auto u32 = [&](uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        out += "BM";
        u32(size);
        u32(0);
        u32(offset);
        u32(40);
        u32(static_cast<uint32_t>(w_));
        // A positive height means rows are stored bottom up, which is why the loop below writes
        // the last canvas row first.
        u32(static_cast<uint32_t>(h_));
        u16(1);
        u16(8);
        u32(0);  // no compression
        u32(row * static_cast<uint32_t>(h_));
        // Resolution is given per metre, so 4 pixels per millimetre is 4000.
        const uint32_t per_metre = kPixelsPerMm * 1000;
        u32(per_metre);
        u32(per_metre);
        u32(256);
        u32(0);
        // Blue-grey ink of a pre-printed form: paper, lines, bands, faint rules.
        const uint8_t colours[4][3] = {
            {255, 255, 255}, {0x3A, 0x6E, 0xA5}, {0xE3, 0xEC, 0xF7}, {0xB8, 0xCC, 0xE4}};
        for (int i = 0; i < 256; ++i) {
            // Only indexes 0 to 3 are inks and the other 252 repeat paper white; each entry is
            // stored as blue, green, red and a zero byte.
            const uint8_t* c = colours[i < 4 ? i : 0];
            out += static_cast<char>(c[2]);
            out += static_cast<char>(c[1]);
            out += static_cast<char>(c[0]);
            out += '\0';
        }
        for (int y = h_ - 1; y >= 0; --y) {
            out.append(reinterpret_cast<const char*>(&px_[static_cast<size_t>(y * w_)]),
                       static_cast<size_t>(w_));
            out.append(row - static_cast<uint32_t>(w_), '\0');
        }
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(out.data(), static_cast<std::streamsize>(out.size()));
        // flush returns the stream, which tests false if opening or writing failed, so this one
        // check covers both.
        if (!stream.flush())
            throw std::runtime_error("用紙の画像「" + PathUtf8(file) +
                                     "」を書き込めませんでした。");
    }

  private:
    // Rounds half up for non-negative millimetres: 24.3 mm is 97.2 px and becomes 97.
    static int Px(double mm) { return static_cast<int>(mm * kPixelsPerMm + 0.5); }

    int w_;
    int h_;
    std::vector<uint8_t> px_;
};

struct Item {
    const char* expression;
    double x_mm;
    double y_mm;
    int points;
};

// Layout units are 379 to 100 mm.
int32_t Units(double mm) {
    // Example: 16 mm gives 60.64 and rounds to 61 units; 150 mm gives 568.5 + 0.5 and becomes 569.
    return static_cast<int32_t>(mm * 379 / 100 + 0.5);
}

// What both forms print: the shop at the head, the bank and thanks at the foot.
const std::vector<Item>& ShopItems() {
    // These are appended after each form's own items, so their item numbers follow those items.
    static const std::vector<Item> items = {
        {"今日", 150, 30, 10},
        {"@様", 92, 50, 14},
        {"自社名", 120, 44, 12},
        {"自住所", 120, 51, 9},
        {"@TEL", 120, 56, 9},
        {"自電話番号", 130, 56, 9},
        {"@登録番号", 120, 61, 9},
        {"自社登録番号", 136, 61, 9},
        {"@お振込先：〇〇銀行　本店　普通　1234567", 16, 250, 9},
        {"@毎度ありがとうございます。", 16, 258, 9},
    };
    return items;
}

// The invoice of one job: the addressee, the car, the amounts of the job.
const std::vector<Item>& InvoiceItems() {
    static const std::vector<Item> items = {
        {"@御　請　求　書", 78, 13, 20},
        {"郵便番号", 16, 32, 10},
        {"住所", 16, 38, 10},
        {"氏名", 16, 49, 16},
        {"@下記のとおりご請求申し上げます。", 16, 66, 10},
        {"@売上日", 14, 74, 9},
        {"@登録番号", 62, 74, 9},
        {"@車名", 110, 74, 9},
        {"@件名", 152, 74, 9},
        {"売上日", 14, 83, 10},
        {"登録番号", 62, 83, 10},
        {"車名", 110, 83, 10},
        {"タイトル", 152, 83, 10},
        {"@前回ご請求残高", 16, 103, 10},
        {"先月残合計$12", 140, 103, 10},
        {"@諸費用（立替金）", 16, 113, 10},
        {"諸費用$12", 140, 113, 10},
        {"@今回お買上げ額", 16, 123, 10},
        {"売上$12", 140, 123, 10},
        {"@ご入金", 16, 133, 10},
        {"入金額1$12", 140, 133, 10},
        {"@調整額", 16, 143, 10},
        {"調整額$12", 140, 143, 10},
        {"@今回ご請求額", 16, 157, 12},
        {"残金合計$12", 134, 157, 12},
        {"@円", 190, 157, 12},
    };
    return items;
}

// The total invoice of a customer or a name group over the month.
const std::vector<Item>& TotalItems() {
    static const std::vector<Item> items = {
        {"@合　計　請　求　書", 72, 13, 20},
        {"合計請求書郵便番号", 16, 32, 10},
        {"合計請求書住所", 16, 38, 10},
        {"合計請求書氏名", 16, 49, 16},
        {"@今月分のご請求を下記のとおりまとめてお知らせいたします。", 16, 66, 10},
        {"@前月繰越", 16, 103, 10},
        {"合計先月残$12", 140, 103, 10},
        {"@諸費用（立替金）", 16, 113, 10},
        {"合計諸費用$12", 140, 113, 10},
        {"@今月お買上げ額", 16, 123, 10},
        {"合計売上$12", 140, 123, 10},
        {"@ご入金", 16, 133, 10},
        {"合計入金額$12", 140, 133, 10},
        {"@調整額", 16, 143, 10},
        {"合計調整額$12", 140, 143, 10},
        {"@今月ご請求額", 16, 157, 12},
        {"合計残金$12", 134, 157, 12},
        {"@円", 190, 157, 12},
    };
    return items;
}

void SetText(store::Table& table, const std::string& field, const std::string& value) {
    table.SetText(field, value);
}

void WriteForm(PrintForms& forms, int number, const std::string& name, const std::string& image,
               bool continuous, bool total) {
    forms.OpenForm(number);
    store::Table& data = forms.Data();
    // The settings and item expressions go into the data table of the form opened as `number`;
    // every value is stored as text, with flags as "True" or "False".
    data.Edit();
    SetText(data, sj("印刷名"), name);
    SetText(data, sj("印刷フォーム"), image);
    SetText(data, sj("印刷サイズＸ"), std::to_string(kWidthMm));
    SetText(data, sj("印刷サイズＹ"), std::to_string(kHeightMm));
    SetText(data, sj("連続印刷"), continuous ? "True" : "False");
    SetText(data, sj("印刷フォームの印刷"), "True");
    SetText(data, sj("日付の表示"), "True");
    // The form's own list is copied so the shop items can be appended: the invoice's 26 items make
    // the shop's items 27 to 36, and the total invoice's 18 items make them 19 to 28.
    std::vector<Item> items = total ? TotalItems() : InvoiceItems();
    items.insert(items.end(), ShopItems().begin(), ShopItems().end());
    for (size_t i = 0; i < items.size(); ++i)
        SetText(data, sj("項目") + std::to_string(i + 1), sj(items[i].expression));
    data.Post();
    struct Column {
        store::Table& table;
        const char* prefix;
    };
    // The X, Y and size tables use the same numbering as the item fields, so field k of each
    // describes item k.
    for (Column column : {Column{forms.PosX(), "Ｘ座標"}, Column{forms.PosY(), "Ｙ座標"},
                          Column{forms.Size(), "サイズ"}}) {
        column.table.Edit();
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            const std::string field = sj(column.prefix) + std::to_string(i + 1);
            // The column is identified by the table's address: X and Y are converted from
            // millimetres to layout units, and sizes keep their points. For example, the invoice
            // title at 78 mm gets X 296 (295.62 + 0.5).
            const int32_t value = &column.table == &forms.PosX()   ? Units(item.x_mm)
                                  : &column.table == &forms.PosY() ? Units(item.y_mm)
                                                                   : item.points;
            SetText(column.table, field, std::to_string(value));
        }
        column.table.Post();
    }
}

}  // namespace

void WriteFormBackground(const std::filesystem::path& file, bool total) {
    // Coordinates are millimetres from the sheet's top-left corner and line up with the items:
    // amount rows printed at 103 to 143 mm fall between the faint rules at 108 to 138, and the
    // amount due at 157 sits inside the 153 to 164 frame.
    Canvas c;
    // Title rule.
    c.HLine(60, 150, 24, 0.8);
    c.HLine(60, 150, 25.4, 0.3);
    // Addressee rule and the shop's seal box.
    c.HLine(14, 100, 57, 0.4);
    c.Box(178, 42, 196, 60, 0.3);
    // Only the single-job invoice has the car row; its dividers at 60, 108 and 150 mm sit just
    // left of the columns printed at 62, 110 and 152 mm.
    if (!total) {
        // The car: a heading band over one row of values.
        c.Fill(12, 72, 198, 79, kBand);
        c.Box(12, 72, 198, 90);
        c.HLine(12, 198, 79);
        for (double x : {60.0, 108.0, 150.0})
            c.VLine(x, 72, 90);
    }
    // The amounts: label and value columns, faint rules between the rows.
    c.Fill(12, 98, 100, 150, kBand);
    c.Box(12, 98, 198, 150);
    c.VLine(100, 98, 150);
    for (double y : {108.0, 118.0, 128.0, 138.0})
        c.Fill(12, y, 198, y + 0.25, kFaint);
    // The amount due, framed twice.
    c.Fill(12, 153, 100, 164, kBand);
    c.Box(12, 153, 198, 164, 0.6);
    c.VLine(100, 153, 164);
    // Notes.
    c.Box(12, 170, 198, 240);
    // Draws faint rules at 180, 190 and so on up to 230 mm, six lines inside the notes box, which
    // ends at 240.
    for (double y = 180; y < 240; y += 10)
        c.Fill(14, y, 196, y + 0.2, kFaint);
    // This rule lies below the notes box and above the bank line printed at 250 mm.
    c.HLine(12, 198, 246, 0.3);
    c.Write(file);
}

void WriteDemoForms(store::Database& db, const std::filesystem::path& start_dir) {
    PrintForms forms(db);
    forms.FormCreate(start_dir);
    // The count is checked before anything is written, so a database that already has forms gets
    // no images and no rows.
    if (forms.Count() > 0) throw std::runtime_error("印刷フォームが既にあります。");
    const std::string invoice = sj("請求書");
    const std::string total = sj("合計請求書");
    // Image names are built in CP932 and converted to UTF-8 for the path, while the form rows
    // store the same name without ".bmp".
    WriteFormBackground(start_dir / PathFromUtf8(Cp932ToUtf8(invoice + sj("用紙.bmp"))), false);
    WriteFormBackground(start_dir / PathFromUtf8(Cp932ToUtf8(total + sj("用紙.bmp"))), true);
    {
        // Both forms are written inside one transaction, which is committed only after the second
        // form.
        store::Transaction transaction(db);
        WriteForm(forms, 1, invoice, invoice + sj("用紙"), false, false);
        // Form 2 is the total invoice, and it prints continuously.
        WriteForm(forms, 2, total, total + sj("用紙"), true, true);
        transaction.Commit();
    }
    // Each name maps to its form number; PrintSet shows neither the new-form entry nor the last
    // entry, and this entry is both.
    WriteFormNames(start_dir, {{invoice, "1"}, {total, "2"}, {NewFormEntryName(), "3"}});
}

}  // namespace ravelto::print

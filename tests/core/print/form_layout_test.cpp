// Layout units of 100/379 mm, and a form's slots laid out on the designer's
// preview and placed for printing.

#include "core/print/form_layout.h"

#include <gtest/gtest.h>

#include "core/print/layout_units.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"

namespace ravelto::testing {
namespace {

using namespace print;

// MmToUnits multiplies by 379 and divides by 100, and UnitsToMm does the reverse, both truncating:
// 378 × 100 / 379 = 99.7 gives 99. ClampToPaper keeps a value in 0 to the paper's extent, and
// ToPreview divides by the scale, with 0 taken as 2.
TEST(LayoutUnitsTest, ConversionsTruncate) {
    EXPECT_EQ(MmToUnits(100), 379);
    EXPECT_EQ(MmToUnits(210), 795);
    EXPECT_EQ(MmToUnits(297), 1125);
    EXPECT_EQ(UnitsToMm(379), 100);
    EXPECT_EQ(UnitsToMm(378), 99);
    EXPECT_EQ(UnitsToMm(795), 209);
    EXPECT_EQ(PaperExtent(210), 795);
    EXPECT_EQ(ClampToPaper(5000, 210), 795);
    EXPECT_EQ(ClampToPaper(-3, 210), 0);
    EXPECT_EQ(ClampToPaper(400, 210), 400);
    EXPECT_EQ(MmToUnits(10'000'000), 37'900'000);  // no overflow on the way
    EXPECT_EQ(ToPreview(379, 2), 189);
    EXPECT_EQ(ToPreview(10, 2), 5);
    EXPECT_EQ(ToPreview(379, 0), 189);  // no scale: the default 2
    EXPECT_EQ(ToPreview(379, 1), 379);
}

// An A4 form with slots 1, 3, 4, 5 and 240 filled, expanded against a four-field record and a
// clock fixed at 5 December 2002.
class FormLayoutTest : public ::testing::Test {
  protected:
    FormLayoutTest() : clock_(Date{2002, 12, 5}) {
        form_.header.width_mm = 210;
        form_.header.height_mm = 297;
        Slot(1, "氏名　様", 379, 100, 10);
        Slot(3, "売上日", 40, 60, 12);
        Slot(4, "売上$8", 500, 600, 10);
        Slot(5, "入金額1$8", 500, 640, 10);  // zero: prints nothing
        Slot(240, "@end", 795, 1125, 9);
        sources_.record = &fields_;
        sources_.clock = &clock_;
    }
    void Slot(int n, const char* item, int x, int y, int size) {
        form_.slots[static_cast<size_t>(n - 1)] = {sj(item), x, y, size};
    }
    struct Fields : FieldSource {
        std::string name = sj("山田"), date = sj("平成１４年１２月０５日"), sales = "12000",
                    paid = "0";
        // Unknown names give null, so such an item expands to its own name.
        const std::string* Field(std::string_view f) const override {
            if (f == sj("氏名")) return &name;
            if (f == sj("売上日")) return &date;
            if (f == sj("売上")) return &sales;
            if (f == sj("入金額1")) return &paid;
            return nullptr;
        }
    } fields_;
    FixedClock clock_;
    ItemSources sources_;
    PrintForm form_;
};

// Scale 2 halves everything: page 795 / 2 = 397 by 1125 / 2 = 562, and slot 1 sits at 379 / 2 =
// 189, 100 / 2 = 50 with font 10 / 2 = 5. There is one item per slot, 240 in all, used or not.
TEST_F(FormLayoutTest, PreviewAtScale) {
    ItemExpansion e(sources_);
    PreviewPage page = LayoutPreview(form_, e, 2);
    EXPECT_EQ(page.width, 397);
    EXPECT_EQ(page.height, 562);
    ASSERT_EQ(page.items.size(), 240u);
    const PreviewItem& name = page.items[0];
    EXPECT_EQ(name.slot, 1);
    EXPECT_EQ(Cp932ToUtf8(name.text), "山田　様");
    EXPECT_EQ(name.left, 189);
    EXPECT_EQ(name.top, 50);
    EXPECT_EQ(name.font_size, 5);
    EXPECT_TRUE(name.visible);
    EXPECT_FALSE(name.date_item);
    EXPECT_FALSE(page.items[1].visible);  // an unused slot
    // Without 日付の表示 the date is formatted, and the slot is a date item.
    EXPECT_EQ(Cp932ToUtf8(page.items[2].text), "　　14  12   5  ");
    EXPECT_TRUE(page.items[2].date_item);
    // "$8" right-aligns 12,000 in eight cells in the preview.
    EXPECT_EQ(page.items[3].text, "  12,000");
    // Slot 5's amount is zero, so it is not shown.
    EXPECT_FALSE(page.items[4].visible);
    EXPECT_EQ(page.items[239].left, 397);

    // The form's own 日付の表示 and 日付の幅 are used.
    form_.header.date_words = true;
    page = LayoutPreview(form_, e, 1);
    EXPECT_EQ(Cp932ToUtf8(page.items[2].text), "平成１４年１２月０５日");
    EXPECT_FALSE(page.items[2].date_item);
    EXPECT_EQ(page.items[0].left, 379);
    EXPECT_EQ(page.items[0].font_size, 10);
    form_.header.date_words = false;
    form_.header.date_width = 1;
    page = LayoutPreview(form_, e, 2);
    // A date width of 1 widens the gaps between the year, month and day numbers.
    EXPECT_EQ(Cp932ToUtf8(page.items[2].text), "　　14   12    5   ");
}

// Print placement keeps only slots that produce text, at unscaled positions. In place of padding
// it returns the alignment as an offset: "12,000" is 6 cells in 8, so the offset is 2.
TEST_F(FormLayoutTest, PlacedForPrinting) {
    ItemExpansion e(sources_);
    const std::vector<PlacedItem> placed = PlaceItems(form_, e);
    ASSERT_EQ(placed.size(), 4u);  // slots 1, 3, 4, 240
    EXPECT_EQ(placed[0].slot, 1);
    EXPECT_EQ(placed[0].x, 379);
    EXPECT_EQ(placed[0].y, 100);
    EXPECT_EQ(placed[0].size, 10);
    EXPECT_EQ(placed[0].offset, 0);
    EXPECT_EQ(placed[1].offset, 0);  // a date item has no offset on paper
    EXPECT_EQ(placed[2].text, "12,000");
    EXPECT_EQ(placed[2].offset, 2);
    EXPECT_EQ(placed[3].slot, 240);
    // "@" prints the rest directly.
    EXPECT_EQ(placed[3].text, "end");
}

// Answering No to the confirmation drops slot 2 from the placed items. The question quotes the
// item name and its expanded value.
TEST_F(FormLayoutTest, AConfirmedItemIsAskedOncePerPrint) {
    ScriptedQuestions q;
    q.Then(Answer::No);
    sources_.questions = &q;
    Slot(2, "!氏名", 0, 0, 10);
    ItemExpansion e(sources_);
    const std::vector<PlacedItem> placed = PlaceItems(form_, e);
    EXPECT_EQ(placed.size(), 4u);  // slot 2 refused
    EXPECT_EQ(q.Messages(), (std::vector<std::string>{"項目名：氏名の山田は印刷しますか？"}));
    LayoutPreview(form_, e, 2);  // the preview asks nothing
    EXPECT_EQ(q.AskedList().size(), 1u);
}

}  // namespace
}  // namespace ravelto::testing

// The layout designer's editing: typed numbers, positions kept on the paper,
// label positions at a scale, the preview following what is being edited,
// pending edits posted or dropped, a refused write keeping every edit, and
// the navigator keeping the four tables level.

#include "core/print/form_designer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "core/print/layout_units.h"
#include "core/store/record_store.h"
#include "support/storage_faults.h"
#include "support/store_fixture.h"

namespace ravelto::testing {
namespace {

using print::FormDesigner;
using print::PrintForms;

// ReadTypedNumber accepts ASCII or full-width digits with an optional ASCII or full-width sign and
// surrounding ASCII or full-width spaces. Empty input reads as 0. Letters, a decimal point or a
// lone sign give nullopt.
TEST(TypedNumberTest, DigitsOfEitherWidthSignsSpacesAndWhatIsRefused) {
    struct Case {
        const char* utf8;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"5000", 5000},
        {"", 0},
        {"  12 ", 12},
        {"１２３", 123},
        {"　４５　", 45},
        {"-3", -3},
        {"－７", -7},
        {"+8", 8},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"-", std::nullopt},
        {"１２ｍｍ", std::nullopt},
        {"ア", std::nullopt},
        // Beyond any field: still a number, larger than any limit, never wrapped.
        {"99999999999999999999", int64_t{std::numeric_limits<int32_t>::max()} * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // The huge input is expected as four times the int32 maximum, so range checks in the
        // setters refuse it rather than seeing a wrapped value.
        EXPECT_EQ(print::ReadTypedNumber(sj(c.utf8)), c.value);
    }
}

// LabelPosition is value div scale less the scroll, with scale 0 taken as 2: 379/1 - 50 = 329,
// 100/5 - 30 = -10. PositionFromPreview multiplies back, 189 × 2 = 378, and a negative product
// such as -4 × 3 is raised to 0.
TEST(LabelPositionTest, ValueDivScaleLessTheScrollAndBack) {
    EXPECT_EQ(print::LabelPosition(379, 2, 0), 189);
    EXPECT_EQ(print::LabelPosition(379, 1, 50), 329);
    EXPECT_EQ(print::LabelPosition(379, 0, 0), 189);  // no scale: 2
    EXPECT_EQ(print::LabelPosition(100, 5, 30), -10);
    EXPECT_EQ(print::PositionFromPreview(189, 2), 378);
    EXPECT_EQ(print::PositionFromPreview(-4, 3), 0);
}

// Each test starts on form 2 with A4 paper, a name, and slots 1 and 12 filled and posted. A
// preview is laid out at scale 2, so item.left and font sizes below are halved values.
class FormDesignerTest : public StoreTest {
  protected:
    void SetUp() override {
        forms_ = std::make_unique<PrintForms>(Db());
        forms_->FormCreate(std::filesystem::current_path());
        forms_->OpenForm(2);
        designer_ = std::make_unique<FormDesigner>(*forms_, expansion_);
        // Form 2: A4 with two items.
        ASSERT_TRUE(designer_->SetPaperWidth(210));
        ASSERT_TRUE(designer_->SetPaperHeight(297));
        designer_->SetName(sj("請求書"));
        Put(1, "御中", 100, 40, 10);
        Put(12, "ABC", 300, 500, 12);
        designer_->PostAll();
        designer_->Layout(2);
    }
    // Choosing a slot posts whatever the previous slot had pending, so each Put leaves its slot
    // pending until the next choice or PostAll.
    void Put(int n, const char* item, int x, int y, int size) {
        designer_->ChooseSlot(n);
        designer_->SetItem(sj(item));
        designer_->SetX(x);
        designer_->SetY(y);
        ASSERT_TRUE(designer_->SetSize(size));
    }
    // Reads the stored form, not the designer's pending edits. Slot numbers are 1-based while the
    // array is 0-based.
    print::FormSlot Stored(int number, int n) { return forms_->Read(number).slots[n - 1]; }

    // With no sources, an item has nothing to expand against, so the preview text is the item as
    // typed, as the 伝票 check relies on.
    print::ItemExpansion expansion_{print::ItemSources{}};
    std::unique_ptr<PrintForms> forms_;
    std::unique_ptr<FormDesigner> designer_;
};

// X is clamped to 0…795, and each read-out follows the stored value: 5000 stores 795, x_mm is 795
// × 100 / 379 = 209 truncated, and the preview left is 795 / 2 = 397.
TEST_F(FormDesignerTest, PositionsStayOnThePaperAndTheReadOutsFollow) {
    designer_->ChooseSlot(12);
    struct Case {
        int64_t typed;
        int32_t stored;
        int mm;
    };
    // 210 mm is 795 units (210 × 379 div 100).
    const Case cases[] = {{5000, 795, 209}, {379, 379, 100}, {-20, 0, 0}, {795, 795, 209}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(designer_->SetX(c.typed), c.stored);
        EXPECT_EQ(designer_->Current().values.x, c.stored);
        EXPECT_EQ(designer_->Current().x_mm, c.mm);
        EXPECT_EQ(designer_->Current().item.left, c.stored / 2);
    }
    // 297 mm is 1125 units, so any larger Y stops there.
    EXPECT_EQ(designer_->SetY(99999), print::MmToUnits(297));
    designer_->PostAll();
    EXPECT_EQ(Stored(2, 12).x, 795);
    EXPECT_EQ(Stored(2, 12).y, 1125);
}

// Shrinking the paper leaves stored positions alone. Only choosing the slot clamps its value, and
// the clamp is a pending edit that the next slot choice posts.
TEST_F(FormDesignerTest, AStoredPositionBeyondThePaperIsBroughtOnWhenItsSlotIsChosen) {
    ASSERT_TRUE(designer_->SetPaperWidth(100));  // 379 units; slot 12 stands at 300
    designer_->ChooseSlot(12);
    EXPECT_EQ(designer_->Current().values.x, 300);
    ASSERT_TRUE(designer_->SetPaperWidth(50));  // 189 units
    designer_->PostAll();
    EXPECT_EQ(Stored(2, 12).x, 300);  // untouched until the slot is chosen
    designer_->ChooseSlot(12);
    // Clamped to the 50 mm extent on selection, which counts as an edit even though nothing was
    // typed.
    EXPECT_EQ(designer_->Current().values.x, 189);
    EXPECT_TRUE(designer_->Editing());
    designer_->ChooseSlot(1);
    EXPECT_EQ(Stored(2, 12).x, 189);
}

TEST_F(FormDesignerTest, ThePreviewShowsWhatIsEditedAtItsScale) {
    designer_->ChooseSlot(12);
    designer_->SetItem(sj("伝票"));
    designer_->SetX(379);
    ASSERT_TRUE(designer_->SetSize(10));
    // Not posted yet, the preview shows it all the same.
    print::PreviewPage page = designer_->Layout(2);
    // After Layout the designer reports slot 1 as current, yet the pending edits to slot 12 still
    // appear in the page.
    EXPECT_EQ(designer_->CurrentSlot(), 1);
    EXPECT_EQ(page.width, 795 / 2);
    EXPECT_EQ(page.height, 1125 / 2);
    const print::PreviewItem& item = page.items[11];
    EXPECT_EQ(Cp932ToUtf8(item.text), "伝票");
    EXPECT_EQ(item.left, 189);
    // Size 10 at scale 2 is drawn at 5.
    EXPECT_EQ(item.font_size, 5);
    EXPECT_TRUE(item.visible);
    // Slot 3 holds no item, so it is not shown.
    EXPECT_FALSE(page.items[2].visible);
    // Scale 1 doubles the page; nothing stored changes.
    page = designer_->Layout(1);
    EXPECT_EQ(page.items[11].left, 379);
    EXPECT_EQ(page.items[11].font_size, 10);
    EXPECT_EQ(designer_->CurrentForm().slots[11].x, 379);
}

// Out-of-range sizes and paper sides are refused without becoming pending edits, so Editing stays
// false and the setup's size 10 and width 210 remain.
TEST_F(FormDesignerTest, TypedSizesOutsideTheirRangeAreRefusedAndNothingIsStored) {
    designer_->ChooseSlot(1);
    for (int64_t bad : {int64_t{0}, int64_t{-5}, int64_t{1000}, int64_t{1} << 40}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(designer_->SetSize(bad));
        // 1000 is swapped for 2001 for the paper sides, so this test relies on 1000 mm being an
        // acceptable paper side while 2001 is not.
        EXPECT_FALSE(designer_->SetPaperWidth(bad == 1000 ? 2001 : bad));
        EXPECT_FALSE(designer_->SetPaperHeight(bad == 1000 ? 2001 : bad));
    }
    EXPECT_FALSE(designer_->Editing());
    EXPECT_EQ(designer_->Current().values.size, 10);
    EXPECT_EQ(designer_->CurrentHeader().width_mm, 210);
}

TEST_F(FormDesignerTest, ChoosingASlotPostsAndCancelDropsOnlyWhatIsPending) {
    designer_->ChooseSlot(1);
    designer_->SetItem(sj("様"));
    designer_->ChooseSlot(2);  // posts slot 1
    EXPECT_EQ(Cp932ToUtf8(Stored(2, 1).item), "様");
    designer_->SetItem(sj("消える"));
    designer_->SetY(700);
    designer_->SetName(sj("別名"));
    designer_->SetContinuous(true);
    EXPECT_TRUE(designer_->Editing());
    // Only slot 2's edits and the header changes are dropped. Slot 1's item was already posted by
    // the slot choice and stays stored.
    designer_->CancelAll();
    EXPECT_FALSE(designer_->Editing());
    EXPECT_EQ(Stored(2, 2).item, "");
    EXPECT_EQ(Stored(2, 2).y, 0);
    EXPECT_EQ(Cp932ToUtf8(forms_->Read(2).header.name), "請求書");
    EXPECT_FALSE(forms_->Read(2).header.continuous);
}

TEST_F(FormDesignerTest, ARefusedWriteKeepsEveryEditForTheNextTry) {
    designer_->ChooseSlot(12);
    designer_->SetItem(sj("新しい"));
    designer_->SetX(600);
    designer_->SetName(sj("納品書"));
    // The refusal is an UPDATE trigger on the X-position table, so PostAll throws partway. The
    // header edit shows whether edits from the other tables survive.
    RefuseWrites(Dir() / "RcPrtPosX.DB", "RcPrtPosX", "UPDATE");
    EXPECT_THROW(designer_->PostAll(), store::StoreError);
    // Whatever was posted is stored, whatever was refused is still there to post.
    print::PrintForm editing = designer_->CurrentForm();
    EXPECT_EQ(Cp932ToUtf8(editing.slots[11].item), "新しい");
    EXPECT_EQ(editing.slots[11].x, 600);
    EXPECT_EQ(Cp932ToUtf8(editing.header.name), "納品書");
    EXPECT_EQ(forms_->PosX().GetState(), store::State::Edit);

    // The trigger is dropped through sqlite3 on the same file, outside the store, so the retried
    // PostAll meets no refusal and writes the edits kept from the failed attempt.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((Dir() / "RcPrtPosX.DB").string().c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    designer_->PostAll();
    EXPECT_EQ(Stored(2, 12).x, 600);
    EXPECT_EQ(Cp932ToUtf8(forms_->Read(2).header.name), "納品書");
}

// Moving posts the pending X first, then repositions all four tables together. Insert returns the
// new form's number and leaves every table with 3 records, positioned on the new one, whose header
// reads 10 mm wide.
TEST_F(FormDesignerTest, TheNavigatorPostsMovesAndInsertsOnAllFourTables) {
    designer_->ChooseSlot(12);
    designer_->SetX(10);
    designer_->Move(print::FormMove::First);
    EXPECT_EQ(Stored(2, 12).x, 10);
    EXPECT_EQ(forms_->Current(), 1);
    EXPECT_EQ(designer_->CurrentSlot(), 1);
    designer_->Move(print::FormMove::Last);
    EXPECT_EQ(forms_->Current(), 2);
    EXPECT_EQ(forms_->PosY().RecNo(), 2);
    EXPECT_EQ(designer_->Insert(), 3);
    for (store::Table* t : {&forms_->Data(), &forms_->PosX(), &forms_->PosY(), &forms_->Size()}) {
        EXPECT_EQ(t->RecordCount(), 3) << t->Name();
        EXPECT_EQ(t->RecNo(), 3) << t->Name();
    }
    EXPECT_EQ(designer_->CurrentHeader().width_mm, 10);
}

}  // namespace
}  // namespace ravelto::testing

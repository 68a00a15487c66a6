/*
 * Writes the demo forms into the store and the current directory, then reads them back: two forms,
 * an invoice and a continuous total invoice, each with its paper bitmap and an entry in the form
 * name list. A second write must refuse to go over the forms already there. When a storage write
 * fails part way, no form, position record or name file may remain.
 */
#include "core/print/demo_forms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/print/fixed_form_print.h"
#include "core/print/form_background.h"
#include "core/print/form_name_list.h"
#include "core/print/print_forms.h"
#include "core/store/store_error.h"
#include "core/text/path_text.h"
#include "support/storage_faults.h"
#include "support/store_fixture.h"

namespace ravelto::print {
namespace {

namespace fs = std::filesystem;

class DemoFormsTest : public testing::StoreTest {};

// Reads four bytes as a little-endian value: the byte at at + 3 is shifted in first and ends up
// highest, so the bytes 0x48, 0x03, 0, 0 give 840.
uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

TEST_F(DemoFormsTest, AnInvoiceAndAContinuousTotalInvoiceOverTheirPaper) {
    const fs::path start = fs::current_path();
    WriteDemoForms(Db(), start);

    PrintForms forms(Db());
    // Count and Read are only used after FormCreate has been called for the directory.
    forms.FormCreate(start);
    ASSERT_EQ(forms.Count(), 2);
    const PrintForm invoice = forms.Read(1);
    const PrintForm total = forms.Read(2);
    EXPECT_EQ(Cp932ToUtf8(invoice.header.name), "請求書");
    EXPECT_EQ(Cp932ToUtf8(total.header.image), "合計請求書用紙");
    EXPECT_FALSE(invoice.header.continuous);
    EXPECT_TRUE(total.header.continuous);
    EXPECT_TRUE(total.header.print_image);
    EXPECT_EQ(total.header.width_mm, 210);
    EXPECT_EQ(total.header.height_mm, 297);
    EXPECT_FALSE(PrintCheck(invoice).total);
    EXPECT_TRUE(PrintCheck(total).total);
    // The shop's registration number is on both.
    for (const PrintForm* form : {&invoice, &total}) {
        bool registration = false;
        for (const FormSlot& slot : form->slots) {
            registration |= Cp932ToUtf8(slot.item) == "自社登録番号";
            // The bounds are the page in slot units at 379 per 100 mm: 210 mm gives 795 and 297 mm
            // gives 1125.
            EXPECT_LE(slot.x, 210 * 379 / 100);
            EXPECT_LE(slot.y, 297 * 379 / 100);
        }
        EXPECT_TRUE(registration);
    }
    // 残金合計 right-aligned at 134 mm, 157 mm.
    bool due = false;
    for (const FormSlot& slot : invoice.slots)
        if (Cp932ToUtf8(slot.item) == "残金合計$12") {
            due = true;
            EXPECT_EQ(slot.x, 508);
            EXPECT_EQ(slot.y, 595);
            EXPECT_EQ(slot.size, 12);
        }
    EXPECT_TRUE(due);

    EXPECT_EQ(FormImageFile(start, invoice.header.image).value_or(fs::path()).filename(),
              fs::path(u8"請求書用紙.bmp"));
    const std::vector<FormNameEntry> names = ReadFormNames(start);
    // The list holds the two forms and the new-form trailer last; the total invoice's entry points
    // at form "2".
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], (FormNameEntry{sj("合計請求書"), "2"}));
    EXPECT_EQ(names[2].name, NewFormEntryName());

    // The paper: an 8-bit bitmap of 210 × 297 mm at 4 pixels per millimetre.
    for (const char8_t* file : {u8"請求書用紙.bmp", u8"合計請求書用紙.bmp"}) {
        std::ifstream in(start / file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string b = bytes.str();
        ASSERT_GT(b.size(), 54u) << PathUtf8(fs::path(file));
        EXPECT_EQ(b.substr(0, 2), "BM");
        // These are standard bitmap header offsets: 2 holds the file size, 18 the width and 22 the
        // height, 210 × 4 = 840 and 297 × 4 = 1188 pixels.
        EXPECT_EQ(U32(b, 2), b.size());
        EXPECT_EQ(U32(b, 18), 840u);
        EXPECT_EQ(U32(b, 22), 1188u);
    }

    // Never over forms already there.
    EXPECT_THROW(WriteDemoForms(Db(), start), std::runtime_error);
    EXPECT_EQ(forms.Count(), 2);
}

TEST_F(DemoFormsTest, AStorageErrorLeavesNoFormHalfWritten) {
    // Creating the empty form tables first means the failure hits the INSERT into RcPrtSize rather
    // than table creation.
    PrintForms(Db()).FormCreate(fs::current_path());
    testing::RefuseWrites(Dir() / "RcPrtSize.DB", "RcPrtSize", "INSERT");
    EXPECT_THROW(WriteDemoForms(Db(), fs::current_path()), store::StoreError);
    PrintForms forms(Db());
    EXPECT_EQ(forms.Count(), 0);
    EXPECT_EQ(forms.PosX().RecordCount(), 0);
    // The form name file is not written either, since it would only list forms that were stored.
    EXPECT_FALSE(fs::exists(kFormNameFile));
}

}  // namespace
}  // namespace ravelto::print

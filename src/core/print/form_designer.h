#pragma once

// The layout designer's editing of the selected print form: the current slot
// and its four fields, the form's own fields, the pending edits of the four
// tables (posted by a change of slot or form and by OK, dropped by ｷｬﾝｾﾙ),
// positions kept on the paper, and the preview laid out from what is being
// edited. The window renders it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/print/form_layout.h"
#include "core/print/print_forms.h"
#include "core/store/record_store.h"

namespace ravelto::print {

// What the designer's preview expands: the ledger record it was opened on
// (kept here, so the expansion reads it while the ledger moves on) and the
// other sources. Neither copied nor moved: the expansion points into it.
struct PreviewSources {
    explicit PreviewSources(const store::TableDef& ledger) : fields(ledger) {}
    PreviewSources(const PreviewSources&) = delete;
    PreviewSources& operator=(const PreviewSources&) = delete;

    store::Record record;
    RecordFields fields;
    ItemExpansion expansion{ItemSources{}};
};

// What a user typed into a position, size or paper field (CP932): spaces
// around it are ignored, half- or full-width digits with an optional minus
// sign. A value beyond what any field takes saturates (so "99999999999" is
// still "too large", never wrapped). Nothing for any other text; an empty
// text is 0 (the field cleared).
std::optional<int64_t> ReadTypedNumber(std::string_view text);

// Where a preview label stands for a stored position: value div scale (a
// scale of 0 taken as 2), less how far the preview is scrolled.
int LabelPosition(int32_t value, int scale, int scroll_offset);
// The stored position for a label put at `pixels` of the unscrolled preview.
int32_t PositionFromPreview(int pixels, int scale);

// The current slot as the slot panel and its preview label show it.
struct SlotView {
    int slot = 1;
    FormSlot values;  // pending values; positions within the paper
    PreviewItem item;
    int x_mm = 0;  // the read-outs
    int y_mm = 0;
};

enum class FormMove { First, Prior, Next, Last };

class FormDesigner {
  public:
    // Edits the form selected on `forms`; `expansion` expands the preview.
    FormDesigner(PrintForms& forms, ItemExpansion& expansion);

    PrintForms& Forms() { return forms_; }

    // FormShow: slot 1 current, the preview of the form at `scale` laid out
    // from the values being edited.
    PreviewPage Layout(int scale);
    int Scale() const { return scale_; }

    // The form as it is being edited (pending values included).
    PrintForm CurrentForm() const;
    FormHeader CurrentHeader() const;
    int32_t ExtentX() const;  // paper width in layout units
    int32_t ExtentY() const;

    // NoScrollBarChange: pending edits posted first (StoreError thrown with
    // them kept), then slot n (1 … 240) current. A stored position beyond
    // the paper is brought onto it, as an edit of the slot.
    void ChooseSlot(int n);
    int CurrentSlot() const { return slot_; }
    SlotView Current() const;

    // The current slot's fields. Positions are kept within 0 … the paper's
    // extent and return what was stored. A size outside 1 … kMaxItemSize is
    // refused (false, nothing stored).
    void SetItem(const std::string& text);
    int32_t SetX(int64_t units);
    int32_t SetY(int64_t units);
    bool SetSize(int64_t points);

    // The form's own fields. A paper size outside 1 … kMaxPaperMm is
    // refused (false, nothing stored).
    void SetName(const std::string& name);
    void SetImage(const std::string& base);
    bool SetPaperWidth(int64_t mm);
    bool SetPaperHeight(int64_t mm);
    void SetPrintImage(bool on);
    void SetContinuous(bool on);
    void SetDateWords(bool on);
    void SetDateWidth(int width);  // 0 … kMaxDateWidth

    // Pending edits of any of the four tables.
    bool Editing() const;
    // Posts each table being edited. A table that refuses keeps its edit, the
    // others are posted all the same; the first error is thrown afterwards.
    void PostAll();
    // Drops the pending edits of all four tables.
    void CancelAll();

    // The navigator: pending edits posted, then another form selected (or a
    // new one appended); slot 1 current. Throws StoreError / FormLimitError.
    void Move(FormMove move);
    int Insert();

    static constexpr int32_t kMaxItemSize = 999;
    static constexpr int32_t kMaxPaperMm = 2000;

  private:
    void EditTable(store::Table& table);
    int32_t SetPosition(store::Table& table, int64_t units, int32_t extent);

    PrintForms& forms_;
    ItemExpansion& expansion_;
    int slot_ = 1;
    int scale_ = 2;
};

}  // namespace ravelto::print

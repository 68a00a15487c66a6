/*
 * Keeps the layout designer's editing state over the four form tables reached through forms_: the
 * current slot, the preview scale, and writes that put a table into edit only when a value
 * actually changes. Reads such as CurrentHeader, CurrentForm and Current take each table's current
 * record, so pending edits show, and return defaults when there is no record. Every change of slot
 * or form first calls PostAll, so edits are posted before anything moves. Layout resets the slot
 * to 1 and fixes the scale that Current later uses. Free helpers read typed numbers and convert
 * between stored and preview positions.
 */
#include "core/print/form_designer.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "core/print/layout_units.h"
#include "core/store/record_store.h"

namespace ravelto::print {

namespace {

// The texts stored in the Logical fields; a header flag is true only when its field reads exactly
// kTrue.
const char* const kTrue = "True";
const char* const kFalse = "False";

}  // namespace

std::optional<int64_t> ReadTypedNumber(std::string_view text) {
    // Width of the space at i: 1 for an ASCII space, 2 for the two-byte space pair, 0 for anything
    // else or past the end.
    auto space = [&](size_t i) {
        if (i < text.size() && text[i] == ' ') return size_t{1};
        if (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0x81 &&
            static_cast<unsigned char>(text[i + 1]) == 0x40)
            return size_t{2};
        return size_t{0};
    };
    size_t i = 0;
    while (size_t n = space(i))
        i += n;
    // Trims trailing spaces of both widths, never going below i, so the leading and trailing scans
    // cannot cross.
    size_t end = text.size();
    for (;;) {
        if (end > i && text[end - 1] == ' ') {
            --end;
        } else if (end >= i + 2 && static_cast<unsigned char>(text[end - 2]) == 0x81 &&
                   static_cast<unsigned char>(text[end - 1]) == 0x40) {
            end -= 2;
        } else {
            break;
        }
    }
    bool negative = false;
    // One optional sign, single- or two-byte; only a minus makes the value negative.
    if (i < end && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    } else if (i + 1 < end && static_cast<unsigned char>(text[i]) == 0x81 &&
               (static_cast<unsigned char>(text[i + 1]) == 0x7C ||
                static_cast<unsigned char>(text[i + 1]) == 0x7B)) {
        negative = static_cast<unsigned char>(text[i + 1]) == 0x7C;  // －, ＋
        i += 2;
    }
    // Nothing left after the sign: an empty or blank text gives 0, a lone minus gives nothing and
    // a lone plus gives 0.
    if (i == end) return negative ? std::nullopt : std::optional<int64_t>(0);
    // Saturation bound: once reached the value stays there, so a long digit string cannot overflow
    // int64 yet still exceeds any field's range; 99999999999 reads as 8589934588.
    constexpr int64_t kCap = std::numeric_limits<int32_t>::max() * int64_t{4};
    int64_t value = 0;
    while (i < end) {
        int digit = -1;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= '0' && c <= '9') {
            digit = c - '0';
            ++i;
        } else if (c == 0x82 && i + 1 < end) {
            const auto t = static_cast<unsigned char>(text[i + 1]);
            if (t >= 0x4F && t <= 0x58) digit = t - 0x4F;  // ０ … ９
            i += 2;
        }
        if (digit < 0) return std::nullopt;
        // Example: the pairs for 1 and then 2 give 1, then 1 * 10 + 2 = 12.
        value = std::min(kCap, value * 10 + digit);
    }
    return negative ? -value : value;
}

int LabelPosition(int32_t value, int scale, int scroll_offset) {
    return ToPreview(value, scale) - scroll_offset;
}

// Pixels times the scale that PreviewScale settles on, clamped to 0 … int32 max, so a negative
// pixel count stores 0.
int32_t PositionFromPreview(int pixels, int scale) {
    const int64_t v = static_cast<int64_t>(pixels) * PreviewScale(scale);
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

FormDesigner::FormDesigner(PrintForms& forms, ItemExpansion& expansion)
    : forms_(forms), expansion_(expansion) {}

// Reads the definitions record as it stands, pending edits included; with no current record every
// field keeps its FormHeader default. The date width is clamped to 0 … kMaxDateWidth whatever is
// stored.
FormHeader FormDesigner::CurrentHeader() const {
    FormHeader h;
    const store::Table& d = forms_.Data();
    if (d.RecNo() < 1) return h;
    h.name = d.Text(prt::kName);
    h.image = d.Text(prt::kImage);
    h.print_image = d.Text(prt::kPrintImage) == kTrue;
    h.width_mm = d.Int(prt::kWidth);
    h.height_mm = d.Int(prt::kHeight);
    h.continuous = d.Text(prt::kContinuous) == kTrue;
    h.date_words = d.Text(prt::kDateWords) == kTrue;
    h.date_width = std::clamp(d.Int(prt::kDateWidth), 0, kMaxDateWidth);
    return h;
}

PrintForm FormDesigner::CurrentForm() const {
    PrintForm form;
    form.header = CurrentHeader();
    // Without a record the slots keep their defaults; otherwise forms_.Slot(n) fills slots[n - 1]
    // for each slot.
    if (forms_.Data().RecNo() < 1) return form;
    for (int n = 1; n <= kItemSlots; ++n)
        form.slots[static_cast<size_t>(n - 1)] = forms_.Slot(n);
    return form;
}

// The paper width in layout units by way of PaperExtent, never below 0; SetX and ChooseSlot keep
// positions within it.
int32_t FormDesigner::ExtentX() const {
    return std::max(0, PaperExtent(CurrentHeader().width_mm));
}

int32_t FormDesigner::ExtentY() const {
    return std::max(0, PaperExtent(CurrentHeader().height_mm));
}

// Resets to slot 1 and stores the settled scale, so Current lays out its label at the same scale
// as this page.
PreviewPage FormDesigner::Layout(int scale) {
    slot_ = 1;
    scale_ = PreviewScale(scale);
    return LayoutPreview(CurrentForm(), expansion_, scale_);
}

void FormDesigner::ChooseSlot(int n) {
    // Posting first means a failing post throws before the slot changes, leaving the edits and the
    // old slot in place.
    PostAll();
    slot_ = std::clamp(n, 1, kItemSlots);
    if (forms_.Data().RecNo() < 1) return;
    const FormSlot s = forms_.Slot(slot_);
    // A stored x off the paper is written back through SetX, which clamps it; x 5000 on an extent
    // of 3000 becomes 3000 and leaves the X table in edit.
    if (s.x != std::clamp(s.x, 0, ExtentX())) SetX(s.x);
    if (s.y != std::clamp(s.y, 0, ExtentY())) SetY(s.y);
}

SlotView FormDesigner::Current() const {
    SlotView v;
    v.slot = slot_;
    if (forms_.Data().RecNo() < 1) return v;
    v.values = forms_.Slot(slot_);
    const FormHeader h = CurrentHeader();
    // The expansion gets the form's date settings before expanding, as LayoutPreview does, so this
    // label matches the laid-out page.
    expansion_.Sources().date_words = h.date_words;
    expansion_.Sources().date_width = h.date_width;
    v.item.slot = slot_;
    v.item.text = v.values.item;
    // flag goes in as the slot number and MenuTextCheck may change it; 1 afterwards marks a
    // date-formatted item.
    int flag = slot_;
    expansion_.MenuTextCheck(v.item.text, flag, ExpandMode::Preview);
    v.item.date_item = flag == 1;
    v.item.visible = !v.item.text.empty();
    v.item.left = ToPreview(v.values.x, scale_);
    v.item.top = ToPreview(v.values.y, scale_);
    v.item.font_size = ToPreview(v.values.size, scale_);
    v.x_mm = UnitsToMm(v.values.x);
    v.y_mm = UnitsToMm(v.values.y);
    return v;
}

// Enters edit only from browse, so a table already in edit keeps its pending changes.
void FormDesigner::EditTable(store::Table& table) {
    if (table.GetState() == store::State::Browse) table.Edit();
}

void FormDesigner::SetItem(const std::string& text) {
    store::Table& d = forms_.Data();
    // No record or an unchanged text leaves the table in browse, so Editing stays false.
    if (d.RecNo() < 1 || d.Text(ItemFieldIndex(slot_)) == text) return;
    EditTable(d);
    d.SetText(ItemFieldIndex(slot_), text);
}

int32_t FormDesigner::SetPosition(store::Table& table, int64_t units, int32_t extent) {
    // Clamped before anything else, so the return is what would be stored even without a record;
    // -5 gives 0.
    const auto value = static_cast<int32_t>(std::clamp<int64_t>(units, 0, extent));
    if (table.RecNo() < 1) return value;
    const int field = SlotFieldIndex(slot_);
    if (table.Int(field) != value) {
        EditTable(table);
        table.SetInt(field, value);
    }
    return value;
}

int32_t FormDesigner::SetX(int64_t units) {
    return SetPosition(forms_.PosX(), units, ExtentX());
}

int32_t FormDesigner::SetY(int64_t units) {
    return SetPosition(forms_.PosY(), units, ExtentY());
}

bool FormDesigner::SetSize(int64_t points) {
    // Out-of-range sizes are refused before the table is touched; an equal value is accepted
    // without entering edit.
    if (points < 1 || points > kMaxItemSize) return false;
    store::Table& t = forms_.Size();
    if (t.RecNo() < 1) return false;
    const int field = SlotFieldIndex(slot_);
    if (t.Int(field) == points) return true;
    EditTable(t);
    t.SetInt(field, points);
    return true;
}

namespace {

// Writes a definitions field only when its text differs, entering edit from browse as EditTable
// does. Numbers and flags go in as text, such as kTrue or "210".
void SetField(store::Table& d, int field, const std::string& value) {
    if (d.RecNo() < 1 || d.Text(field) == value) return;
    if (d.GetState() == store::State::Browse) d.Edit();
    d.SetText(field, value);
}

}  // namespace

void FormDesigner::SetName(const std::string& name) {
    SetField(forms_.Data(), prt::kName, name);
}

void FormDesigner::SetImage(const std::string& base) {
    SetField(forms_.Data(), prt::kImage, base);
}

bool FormDesigner::SetPaperWidth(int64_t mm) {
    if (mm < 1 || mm > kMaxPaperMm) return false;
    // Stored as decimal text; CurrentHeader reads it back with Int.
    SetField(forms_.Data(), prt::kWidth, std::to_string(mm));
    return true;
}

bool FormDesigner::SetPaperHeight(int64_t mm) {
    if (mm < 1 || mm > kMaxPaperMm) return false;
    SetField(forms_.Data(), prt::kHeight, std::to_string(mm));
    return true;
}

void FormDesigner::SetPrintImage(bool on) {
    SetField(forms_.Data(), prt::kPrintImage, on ? kTrue : kFalse);
}

void FormDesigner::SetContinuous(bool on) {
    SetField(forms_.Data(), prt::kContinuous, on ? kTrue : kFalse);
}

void FormDesigner::SetDateWords(bool on) {
    SetField(forms_.Data(), prt::kDateWords, on ? kTrue : kFalse);
}

// Clamped, so the field always holds 0 … kMaxDateWidth.
void FormDesigner::SetDateWidth(int width) {
    SetField(forms_.Data(), prt::kDateWidth, std::to_string(std::clamp(width, 0, kMaxDateWidth)));
}

bool FormDesigner::Editing() const {
    for (store::Table* t : {&forms_.Data(), &forms_.PosX(), &forms_.PosY(), &forms_.Size()})
        if (t->GetState() != store::State::Browse) return true;
    return false;
}

void FormDesigner::PostAll() {
    // Holds only the first failure; later ones are dropped, and every table is still tried.
    std::exception_ptr first;
    // The position tables first: the definitions table's post moves them back
    // to its record, which would post them anyway.
    for (store::Table* t : {&forms_.PosX(), &forms_.PosY(), &forms_.Size(), &forms_.Data()}) {
        if (t->GetState() == store::State::Browse) continue;
        try {
            t->Post();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void FormDesigner::CancelAll() {
    // Only tables not in browse are cancelled.
    for (store::Table* t : {&forms_.Data(), &forms_.PosX(), &forms_.PosY(), &forms_.Size()})
        if (t->GetState() != store::State::Browse) t->Cancel();
}

void FormDesigner::Move(FormMove move) {
    // Posting first means a refused post throws and the form is not moved.
    PostAll();
    store::Table& d = forms_.Data();
    switch (move) {
        case FormMove::First:
            d.First();
            break;
        case FormMove::Prior:
            d.Prior();
            break;
        case FormMove::Next:
            d.Next();
            break;
        case FormMove::Last:
            d.Last();
            break;
    }
    // Runs forms_'s after-scroll handling once the definitions table has moved; slot 1 is then
    // current, as after Layout.
    forms_.Table1AfterScroll();
    slot_ = 1;
}

// Posts pending edits, then appends through forms_ and returns the number AppendForm gives; a
// failing post throws before anything is appended.
int FormDesigner::Insert() {
    PostAll();
    const int number = forms_.AppendForm();
    slot_ = 1;
    return number;
}

}  // namespace ravelto::print

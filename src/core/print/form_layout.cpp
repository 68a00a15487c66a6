/*
 * Turns a form's slots into their expanded texts, either as preview items for every slot scaled by
 * ToPreview or as print placements in stored layout units. Both paths first copy the form's date
 * settings into the expansion's sources, so dates are expanded as the form asks.
 */
#include "core/print/form_layout.h"

#include "core/print/layout_units.h"

namespace ravelto::print {

namespace {

void UseFormDates(const FormHeader& header, ItemExpansion& expansion) {
    expansion.Sources().date_words = header.date_words;
    expansion.Sources().date_width = header.date_width;
}

}  // namespace

// Every slot yields an item, empty or not, so items[n - 1] is slot n; an empty text only makes the
// item invisible.
PreviewPage LayoutPreview(const PrintForm& form, ItemExpansion& expansion, int scale) {
    UseFormDates(form.header, expansion);
    PreviewPage page;
    page.width = ToPreview(PaperExtent(form.header.width_mm), scale);
    page.height = ToPreview(PaperExtent(form.header.height_mm), scale);
    page.items.reserve(kItemSlots);
    for (int n = 1; n <= kItemSlots; ++n) {
        const FormSlot& s = form.slots[static_cast<size_t>(n - 1)];
        PreviewItem item;
        item.slot = n;
        item.text = s.item;
        int flag = n;
        // flag goes in as the slot number; 1 on return marks a date item.
        expansion.MenuTextCheck(item.text, flag, ExpandMode::Preview);
        item.date_item = flag == 1;
        item.left = ToPreview(s.x, scale);
        item.top = ToPreview(s.y, scale);
        item.font_size = ToPreview(s.size, scale);
        item.visible = !item.text.empty();
        page.items.push_back(std::move(item));
    }
    return page;
}

std::vector<PlacedItem> PlaceItems(const PrintForm& form, ItemExpansion& expansion) {
    UseFormDates(form.header, expansion);
    std::vector<PlacedItem> placed;
    for (int n = 1; n <= kItemSlots; ++n) {
        const FormSlot& s = form.slots[static_cast<size_t>(n - 1)];
        // Empty slots are skipped before expanding, and texts that expand to nothing are skipped
        // after, so no placed text is empty.
        if (s.item.empty()) continue;
        std::string text = s.item;
        int offset = n;
        // offset goes in as the slot number and comes back as the alignment offset stored with the
        // item.
        expansion.MenuTextCheck(text, offset, ExpandMode::Print);
        if (text.empty()) continue;
        placed.push_back({n, std::move(text), s.x, s.y, s.size, offset});
    }
    return placed;
}

}  // namespace ravelto::print

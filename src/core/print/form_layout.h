#pragma once

// A print form's slots with their expanded texts: laid out on the designer's
// preview at 1/scale, or placed on the page in layout units for printing
// (where the printer calibration turns them into printer positions).

#include <string>
#include <vector>

#include "core/print/item_expansion.h"
#include "core/print/print_forms.h"

namespace ravelto::print {

struct PreviewItem {
    int slot = 0;      // 1 … 240
    std::string text;  // expanded in preview mode
    int left = 0;      // preview pixels: position div scale
    int top = 0;
    int font_size = 0;       // points div scale
    bool visible = false;    // the text is not empty
    bool date_item = false;  // the value was date-formatted (the date width control shows)
};

struct PreviewPage {
    int width = 0;  // preview pixels: the paper's extent div scale
    int height = 0;
    std::vector<PreviewItem> items;  // every slot, items[N - 1]
};

// The designer's preview of `form` at scale 1 … 5 (0 or less: 2). The
// expansion takes the form's 日付の表示 and 日付の幅.
PreviewPage LayoutPreview(const PrintForm& form, ItemExpansion& expansion, int scale);

struct PlacedItem {
    int slot = 0;
    std::string text;  // expanded in print mode, never empty
    int x = 0;         // layout units, as stored
    int y = 0;
    int size = 0;    // points
    int offset = 0;  // alignment offset in cells ("$"); shifts the text right
};

// The items of `form` as they print, slot by slot; empty texts are left out.
// "!" items ask through the expansion's Questions.
std::vector<PlacedItem> PlaceItems(const PrintForm& form, ItemExpansion& expansion);

}  // namespace ravelto::print

#pragma once

// Positions on a print form are whole layout units of 100/379 mm: 379 units
// are 100 mm, one pixel of a 96-dpi screen at full size. Every conversion
// truncates, as the stored positions always have.

#include <algorithm>
#include <cstdint>

namespace ravelto::print {

inline constexpr int kUnitsPer100Mm = 379;

// A length in mm as layout units (mm × 379 div 100).
constexpr int32_t MmToUnits(int32_t mm) {
    return static_cast<int32_t>(static_cast<int64_t>(mm) * kUnitsPer100Mm / 100);
}

// A position in layout units as whole mm (units × 100 div 379), as the
// designer shows it.
constexpr int32_t UnitsToMm(int32_t units) {
    return static_cast<int32_t>(static_cast<int64_t>(units) * 100 / kUnitsPer100Mm);
}

// The largest position on paper `paper_mm` long: its extent in layout units.
constexpr int32_t PaperExtent(int32_t paper_mm) {
    return MmToUnits(paper_mm);
}

// A stored position brought into 0 … extent of the paper.
constexpr int32_t ClampToPaper(int32_t units, int32_t paper_mm) {
    return std::clamp(units, int32_t{0}, std::max(int32_t{0}, PaperExtent(paper_mm)));
}

// The designer's preview draws the page at 1/scale (1 … 5); a scale of 0 (or
// less) is taken as 2, the preview's default.
inline constexpr int kDefaultPreviewScale = 2;
constexpr int PreviewScale(int scale) {
    return scale <= 0 ? kDefaultPreviewScale : scale;
}

// A position or a font size on the preview: value div scale.
constexpr int32_t ToPreview(int32_t value, int scale) {
    return value / PreviewScale(scale);
}

}  // namespace ravelto::print

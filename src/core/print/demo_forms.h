#pragma once

// Print forms for a demo ledger: an invoice for the record shown and a
// continuous total invoice, each over a background image of a pre-printed
// form (a bitmap drawn here), with the name list that puts them in the
// print menu.

#include <filesystem>

namespace ravelto::store {
class Database;
}

namespace ravelto::print {

// Writes the two forms into the form tables of `db` (which must hold no
// form yet), the name list and the background images "請求書用紙.bmp" and
// "合計請求書用紙.bmp" into `start_dir`. Throws StoreError,
// SettingsFileError, or std::runtime_error when an image cannot be written.
void WriteDemoForms(store::Database& db, const std::filesystem::path& start_dir);

// A background of a pre-printed A4 form (210 × 297 mm) at 4 pixels per
// millimetre as an 8-bit bitmap file: the frame lines and shaded heading
// bands of an invoice, without text (the form's items print the words).
// `total`: the total invoice's table of amounts instead of one job's.
void WriteFormBackground(const std::filesystem::path& file, bool total);

}  // namespace ravelto::print

#pragma once

// The print order dialog (TPrintSlctDlg, 印刷順序変更): the entries of
// RcPrintName.INI but its trailer, moved up and down with their form numbers,
// written back with the trailer ("新規追加", number of entries). The order
// decides which form each of the ten menu entries prints.

#include <filesystem>
#include <string>
#include <vector>

#include "core/print/form_name_list.h"

namespace ravelto::print {

class PrintOrder {
  public:
    // FormCreate: the working directory.
    explicit PrintOrder(std::filesystem::path dir) : dir_(std::move(dir)) {}
    // FormShow: the file's entries when it exists; without it the previous
    // list stays.
    void FormShow();
    // The names the list shows: every entry but the trailer.
    std::vector<std::string> ListNames() const;
    // SpeedButton3Click / SpeedButton4Click on list row `row` (0-based): the
    // row to select afterwards, or -1 when nothing moved.
    int MoveUp(int row);
    int MoveDown(int row);
    // OKBtnClick: the last entry becomes the trailer and the file is written.
    // Throws SettingsFileError (the old file is kept).
    void OKBtnClick();

    const std::vector<FormNameEntry>& Entries() const { return entries_; }

  private:
    std::filesystem::path dir_;
    std::vector<FormNameEntry> entries_;
};

}  // namespace ravelto::print

#pragma once

// TListEditForm, the dialog that edits a list as the lines of a memo (the
// payment kinds): the memo's text and lines, and the places of its buttons,
// which the print-width form shares.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelto {

// The lines of a memo's text (CR LF or LF), empty lines kept as empty
// entries; a line end at the very end starts no new line.
std::vector<std::string> MemoLines(std::string_view text);
// The memo text of a list: the lines with a line end between them, and none
// after the last (a kind typed at the end after a line end is no empty entry),
// unless the last line is empty and needs one to stay a line.
std::string MemoText(const std::vector<std::string>& lines, std::string_view line_end = "\n");

// Left edges of the list dialog's two buttons for a bottom panel `width`
// wide: one third and two thirds of the width, less 37.
std::pair<int, int> ListEditButtonLefts(int width);

}  // namespace ravelto

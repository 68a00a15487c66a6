#pragma once

// The list editing buttons of TPrintPatDlg over its two lists (出力しない項目
// and 出力する項目): SpeedButton1Click (＞), SpeedButton2Click (＜),
// SpeedButton3Click (up) and SpeedButton4Click (down) are the shared moves.

#include "core/ledger/list_moves.h"

namespace ravelto::print {

using ravelto::MoveItemsDown;
using ravelto::MoveItemsUp;
using ravelto::MoveSelectedItems;

}  // namespace ravelto::print

#pragma once

// 令和 as a way of showing dates. Dates are stored, compared and exchanged as
// their 平成 form (平成３１年０５月０１日 and on), as other installations and
// the sibling programs read them; with the option on, what the user sees —
// the window, the dialogs, the printouts — names the same dates in 令和
// (令和０１年０５月０１日: the same bytes long, no 元年), and a date typed in
// 令和 is stored in its 平成 form.

#include <string>
#include <string_view>

namespace ravelto {

// The option in effect for this run (on until set otherwise); the start
// directory keeps it (core/settings/reiwa_option.h).
bool ReiwaShown();
void SetReiwaShown(bool on);

// Every 平成 date or month label from 平成３１年０５月 on, in `cp932`, written in
// 令和 with the same digits' width (full-width or single-byte); a year alone
// (平成３２年) from 平成３２ on. Other text is unchanged.
std::string ToReiwa(std::string_view cp932);
// ToReiwa while the option is on; the text itself otherwise.
std::string ShowEra(std::string_view cp932);
// Every 令和 year in `cp932` (one or two digits, or 元) back in its 平成 form
// with two digits of the width typed; a 令和 year past 平成９９ stays as it is.
std::string FromReiwa(std::string_view cp932);

}  // namespace ravelto

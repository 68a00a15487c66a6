#pragma once

// The list print's own dialogs, asked beside Questions: the Qt layer's
// questions show them, the tests' script them. Text is CP932 throughout.

#include <optional>
#include <string>
#include <vector>

#include "core/print/list_print_settings.h"
#include "core/print/print_widths.h"

namespace ravelto::print {

// TPrintPatDlg (印刷設定): the list print settings as read from RcPrint.INI
// and RcPrintPat.INI. Result: the settings as the dialog leaves them after
// OK, or nothing.
struct ListPrintSettingsRequest {
    ListPrintSettings settings;
};

// TInDTLenForm (印刷桁数設定): the fields of RcivLen.db and the values of its
// record, one text per field. Result: the values after OK, or nothing.
struct PrintWidthsRequest {
    std::vector<std::string> fields;
    WidthGrid grid;
};

class ListPrintQuestions {
  public:
    virtual ~ListPrintQuestions() = default;

    virtual std::optional<ListPrintSettings> EditListPrintSettings(
        const ListPrintSettingsRequest& request) = 0;
    virtual std::optional<WidthGrid> EditPrintWidths(const PrintWidthsRequest& request) = 0;
};

}  // namespace ravelto::print

// 一覧印刷設定 (PrintSBClick) and 印刷等桁数設定 (S1Click): the settings of
// the list print, asked for and kept. A value the user typed is never lost to
// a refusal: the dialog comes back with it until it fits or is cancelled.

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/list_print_questions.h"
#include "core/print/list_print_settings.h"
#include "core/print/print_widths.h"
#include "core/settings/settings_file.h"
#include "core/store/record_store.h"
#include "core/store/store_error.h"

namespace ravelto::ledgerwin {

namespace {

// The list print's dialogs, where the questions show them (the Qt layer's and
// the tests' do); without them nothing is asked and the settings stay.
print::ListPrintQuestions* ListPrintDialogs(Questions& questions) {
    return dynamic_cast<print::ListPrintQuestions*>(&questions);
}

}  // namespace

void ReceiveDataForm::PrintSBClick() {
    print::ListPrintQuestions* dialogs = ListPrintDialogs(questions_);
    if (dialogs == nullptr) return;
    print::ListPrintSettings settings;
    settings.Read(start_dir_);
    for (;;) {
        std::optional<print::ListPrintSettings> edited = dialogs->EditListPrintSettings({settings});
        if (!edited) return;
        settings = std::move(*edited);
        try {
            print::SaveListPrintSettings(settings, start_dir_);
            return;
        } catch (const print::ListPrintError& error) {
            ShowError(questions_, error);
        } catch (const SettingsFileError& error) {
            // A read-only folder or a full disk: the choices stay for another try.
            ShowError(questions_, error);
        }
    }
}

void ReceiveDataForm::S1Click() {
    print::ListPrintQuestions* dialogs = ListPrintDialogs(questions_);
    if (widths_ == nullptr || dialogs == nullptr) return;
    print::PrintWidthsRequest request;
    for (const store::FieldDef& field : print::PrintWidthTable().fields)
        request.fields.push_back(field.name);
    request.grid = print::ReadWidthGrid(*widths_);
    for (;;) {
        std::optional<print::WidthGrid> edited = dialogs->EditPrintWidths(request);
        if (!edited) return;
        request.grid = std::move(*edited);
        try {
            print::PostWidthGrid(*widths_, request.grid);
            return;
        } catch (const print::ListPrintError& error) {
            ShowError(questions_, error);
        } catch (const store::StoreError& error) {
            // The table is held elsewhere or the disk is full: the record
            // stays as it was and the values typed stay for another try.
            ShowError(questions_, error);
        }
    }
}

}  // namespace ravelto::ledgerwin

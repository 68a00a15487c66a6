#include "ui/print/print_set_command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/ledger/questions.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/print/form_name_list.h"
#include "ui/print/car_print_form.h"

namespace ravelto::ui {

void PrintS1Click(ledgerwin::ReceiveDataForm& core, print::PrintForms& forms,
                  TCarPrintForm& designer, Questions& questions) {
    const std::filesystem::path dir = forms.Directory();
    const std::vector<print::FormNameEntry> entries = print::ReadFormNames(dir);
    std::error_code ec;
    FormChoiceRequest request;
    // Without the file the chooser keeps the names it showed last.
    if (std::filesystem::exists(dir / print::kFormNameFile, ec)) {
        std::vector<std::string> names;
        for (const print::FormNameEntry& entry : entries)
            names.push_back(entry.name);
        request.names = std::move(names);
    }
    const std::optional<int> chosen = questions.ChooseForm(request);
    if (!chosen) return;
    // The list as it is now, so that closing the designer keeps an order
    // changed since the program started.
    forms.FormCreate(dir);
    if (!print::OpenChosenForm(forms, entries, *chosen, questions)) return;
    designer.Edit(core.DesignerSources(forms.Read(forms.Current())));
    designer.exec();
}

}  // namespace ravelto::ui

#pragma once

// The print dialog: the printers of the print system with "PDFに保存" beside
// them, the paper, and a プレビュー button. It opens on the printer and paper
// of the last print (RcPrinter.INI) and remembers the new choice.

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/print/printer_choice.h"
#include "ui/print/print_output.h"

class QPrintDialog;
class QPrinter;
class QWidget;

namespace ravelto {
class Questions;
}

namespace ravelto::ui {

// The entry of the dialog's printer list that writes a PDF file.
QString PdfEntryText();

// The remembered choice applied to a printer (a printer that is no longer
// installed is left to the system's default).
void ApplyChoice(const print::PrinterChoice& choice, QPrinter& printer);
// The destination the dialog's printer stands for, and the choice to remember.
PrintDestination DestinationOf(const QPrinter& printer, bool preview);
print::PrinterChoice ChoiceOf(const PrintDestination& destination);

class PrintDestinationDialog {
  public:
    PrintDestinationDialog(std::filesystem::path start_dir, Questions& questions,
                           QWidget* parent = nullptr);

    // Shows the dialog. Nothing when it was cancelled.
    std::optional<PrintDestination> Choose();
    DestinationChooser Chooser() {
        return [this] { return Choose(); };
    }

    // Called with the dialog before it is shown (tests pick a printer and
    // press its buttons from here).
    std::function<void(QPrintDialog&)> Shown;

  private:
    std::filesystem::path start_dir_;
    Questions& questions_;
    QWidget* parent_;
};

}  // namespace ravelto::ui

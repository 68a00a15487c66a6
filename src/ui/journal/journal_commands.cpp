/*
 * Drives the journal export. JournalExportClick first asks for a period, then runs the export
 * dialog in a loop. It gives the dialog three callbacks that share this call's from and to indexes
 * and the mapping file path. Each accepted dialog reads the mapping and invoice settings afresh,
 * calls journal::ExportJournal with a yes/no callback for its questions, and reports the outcome.
 * A caught error lets the loop continue, while success or an unparsable month label ends it.
 * MessageOf prepares every message in both CP932 and UTF-8.
 */
#include "ui/journal/journal_commands.h"

#include <QComboBox>
#include <QDateTime>

#include "core/journal/journal_export.h"
#include "core/ledger/questions.h"
#include "core/settings/invoice_settings.h"
#include "core/settings/settings_file.h"
#include "core/settings/startup_settings.h"
#include "core/store/store_error.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "ui/journal/account_mapping_dlg.h"
#include "ui/journal/journal_export_dlg.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

using journal::JournalFormat;

// A message's text in CP932, and whole in UTF-8 for a box that shows what
// CP932 lacks (a file name may hold such a character).
MessageRequest MessageOf(MessageKind kind, std::string utf8) {
    MessageRequest m;
    m.kind = kind;
    // Each line feed becomes a carriage return, so "a\nb" becomes "a\rb".
    for (char& ch : utf8)
        if (ch == '\n') ch = '\r';
    try {
        m.text = Utf8ToCp932(utf8);
    } catch (const TextError&) {
        // Text that cannot be converted to CP932 gets "?" in that field, while utf8_text still
        // keeps it whole.
        m.text = "?";
    }
    m.utf8_text = utf8;
    return m;
}

void Say(Questions& questions, MessageKind kind, const std::string& utf8) {
    questions.Message(MessageOf(kind, utf8));
}

}  // namespace

void JournalExportClick(const JournalExportContext& c, TJournalExportDlg& dialog,
                        TAccountMappingDlg& mapping_dialog) {
    if (c.months.empty()) {
        Say(c.questions, MessageKind::Information, "書き出す月が台帳にありません。");
        return;
    }
    // The newest month; the period dialog changes it.
    int from = 0, to = 0;
    auto shown = [&] {
        const std::string a = ShowEra(c.months[static_cast<size_t>(from)]);
        const std::string b = ShowEra(c.months[static_cast<size_t>(to)]);
        // A period of one month shows that month alone; otherwise it shows the older month, ～,
        // then the newer one.
        return ToQ(a == b ? a : a + sj("～") + b);
    };
    PeriodRequest request;
    request.items = c.months;
    request.from = from;
    request.to = to;
    const auto first = c.questions.ChoosePeriod(request);
    const int count = static_cast<int>(c.months.size());
    auto valid = [&](const std::optional<PeriodResult>& p) {
        // A cancelled choice (an empty optional) or an index outside months counts as invalid.
        return p && p->from >= 0 && p->to >= 0 && p->from < count && p->to < count;
    };
    if (!valid(first)) return;
    // Items are newest first: the older month begins the period.
    from = std::max(first->from, first->to);
    to = std::min(first->from, first->to);

    const std::filesystem::path mapping_file = c.start_dir / AccountMapping::kFileName;
    // These callbacks capture from, to, shown and mapping_file by reference, so a period chosen
    // from the dialog changes this call's period.
    dialog.ChoosePeriod = [&]() -> std::optional<QString> {
        PeriodRequest r;
        r.items = c.months;
        r.from = from;
        r.to = to;
        const auto p = c.questions.ChoosePeriod(r);
        // If the choice is cancelled, the period stays as it was and the dialog gets no new text.
        if (!valid(p)) return std::nullopt;
        from = std::max(p->from, p->to);
        to = std::min(p->from, p->to);
        return shown();
    };
    dialog.ProposeFile = [&](int format) {
        std::filesystem::path folder = c.start_dir;
        // backup_folder is CP932 and converted leniently; when it is empty, start_dir is kept.
        if (!c.backup_folder.empty())
            folder = std::filesystem::path(Cp932ToUtf8Lenient(c.backup_folder));
        // The same shown period is passed as both period arguments of ProposedFile.
        const std::string period = shown().toStdString();
        const std::filesystem::path p =
            journal::ProposedFile(folder, static_cast<JournalFormat>(format), period, period);
        return QString::fromStdString(p.string());
    };
    dialog.EditMapping = [&] {
        AccountMapping mapping;
        PaymentKindsIni kinds;
        try {
            // If either file fails to read, its error is shown and the mapping dialog does not
            // open.
            mapping.Read(mapping_file);
            kinds.Read(c.start_dir);
        } catch (const SettingsFileError& e) {
            Say(c.questions, MessageKind::Error, e.what());
            return;
        }
        mapping_dialog.SetValues(mapping, kinds.Kinds);
        // After a failed write the mapping dialog opens again, still holding what was typed, until
        // a write succeeds or the user cancels.
        while (mapping_dialog.exec() == QDialog::Accepted) {
            try {
                mapping_dialog.GetValues().Write(mapping_file);
                return;
            } catch (const std::exception& e) {
                // A character the file cannot hold, or a file that cannot be written.
                Say(c.questions, MessageKind::Error, e.what());
            }
        }
    };
    // The program chosen last time stays chosen.
    dialog.SetValues({std::max(0, dialog.Format->currentIndex()), shown(), QString()});

    while (dialog.exec() == QDialog::Accepted) {
        const TJournalExportDlg::Values v = dialog.GetValues();
        // An empty file name brings a warning, and the dialog is shown again.
        if (v.file.isEmpty()) {
            Say(c.questions, MessageKind::Warning, "書き出すファイルの名前を入れてください。");
            continue;
        }
        journal::ExportRequest r;
        r.format = static_cast<JournalFormat>(v.format);
        const auto a = ParseMonthLabel(c.months[static_cast<size_t>(from)]);
        const auto b = ParseMonthLabel(c.months[static_cast<size_t>(to)]);
        // If either month label cannot be parsed, the export ends without a message.
        if (!a || !b) return;
        r.from = *a;
        r.to = *b;
        r.settle_day = c.settle_day;
        r.file = std::filesystem::path(v.file.toStdString());
        try {
            // The settings are read on every attempt, so a mapping saved through EditMapping
            // during this dialog applies.
            r.mapping.Read(mapping_file);
            InvoiceSettings invoice;
            invoice.Read(c.start_dir);
            r.rest_of_fees_is_advance = invoice.rest_of_fees_is_advance;
            const std::string when = QDateTime::currentDateTime()
                                         .toString(QStringLiteral("yyyy/MM/dd hh:mm"))
                                         .toStdString();
            const journal::ExportOutcome outcome =
                journal::ExportJournal(c.db, r, when, [&](const std::string& question) {
                    MessageRequest m = MessageOf(MessageKind::Confirmation, question);
                    m.buttons = MessageButtons::YesNo;
                    return c.questions.Message(m) == Answer::Yes;
                });
            // If nothing was written, the dialog is shown again.
            if (!outcome.written) continue;
            std::string text = std::to_string(outcome.count) + " 件の仕訳（借方合計 " +
                               std::to_string(outcome.debits) + " 円）を「" + v.file.toStdString() +
                               "」に書き出しました。";
            // Skipped records and a failure to keep the export record are added as extra lines of
            // the same message.
            if (!outcome.skipped.empty())
                text += "\n売上日が日付でない " + std::to_string(outcome.skipped.size()) +
                        " 件の記録は書き出していません。";
            if (!outcome.record_error.empty())
                text += "\n書き出しの記録は残せませんでした（" + outcome.record_error + "）。";
            Say(c.questions, MessageKind::Information, text);
            return;
        } catch (const journal::JournalError& e) {
            Say(c.questions, MessageKind::Error, e.what());
        } catch (const store::StoreError& e) {
            Say(c.questions, MessageKind::Error, e.what());
        } catch (const SettingsFileError& e) {
            Say(c.questions, MessageKind::Error, e.what());
        } catch (const TextError& e) {
            Say(c.questions, MessageKind::Error, e.what());
        }
    }
}

}  // namespace ravelto::ui

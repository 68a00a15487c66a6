// The settings files the ledger window reads at creation and writes on close.
#include <filesystem>

#include "core/ledgerwin/receive_data_form.h"
#include "core/settings/reiwa_option.h"
#include "core/settings/startup_settings.h"
#include "core/text/reiwa.h"

namespace ravelto::ledgerwin {

// Reads each settings file from start_dir_ into a local StartupSettings first, then copies the
// values into state_ and view_. A file that throws while reading stops the copying before any of
// the later values are set.
void ReceiveDataForm::ReadSettingsFiles() {
    StartupSettings settings;
    settings.PaymentKinds.Read(start_dir_);
    // The sibling programs are found by their executables in start_dir_. A missing one leaves its
    // flag as it was.
    if (std::filesystem::exists(start_dir_ / "Tessaro.exe")) state_.InspectionLinked = 1;
    if (std::filesystem::exists(start_dir_ / "Pellwin.exe")) {
        state_.InvoicingLink = 1;
        view_.import_settings_visible = true;
        view_.write_settings_visible = true;
    }
    // If reading Receive throws, the settle day stays 0 rather than keeping an earlier value.
    state_.SettleDay = 0;
    settings.Receive.Read(start_dir_);
    settings.BackupName.Read(start_dir_);
    settings.RepairWrite.Read(start_dir_);
    settings.Password.Read(start_dir_);
    settings.BackupDir.Read(start_dir_);

    view_.payment_kinds = settings.PaymentKinds.Kinds;
    payment_kinds_left_out_ = settings.PaymentKinds.LeftOut;
    view_.furigana = settings.Receive.FuriganaShown;
    state_.SettleDay = settings.Receive.SettleDay;
    state_.CarryOverMethod = settings.Receive.CarryOverMethod;
    state_.NoImportTitle = settings.Receive.NoImportTitle;
    view_.display_items_only = settings.Receive.DisplayItemsOnly;
    view_.current_month_only = settings.Receive.CurrentMonthOnly;
    view_.backup_period_limited = settings.Receive.BackupPeriodLimited;
    state_.BackupNamePrefix = settings.BackupName.BackupNamePrefix;
    state_.BackupNameSuffix = settings.BackupName.BackupNameSuffix;
    state_.RepairWriteItem = settings.RepairWrite.RepairWriteItem;
    // The write menu shows only when an item name is set.
    view_.repair_write_visible = !state_.RepairWriteItem.empty();
    state_.StartupPassword = settings.Password.StartupPassword;
    state_.BackupDirectory = settings.BackupDir.BackupDirectory;
    view_.reiwa = ReadReiwaOption(start_dir_);
    SetReiwaShown(view_.reiwa);

    // What the settings dialogs keep: the company information and the colours.
    state_.Company.Read(start_dir_);
    view_.title_colors.Read(start_dir_);
}

// Writes only the Receive file's values, the same ones ReadSettingsFiles takes from it. The
// repair-write item, by contrast, is written by PutSetClick.
void ReceiveDataForm::WriteReceiveIni() const {
    ReceiveIni ini;
    ini.FuriganaShown = view_.furigana;
    ini.SettleDay = state_.SettleDay;
    ini.CarryOverMethod = state_.CarryOverMethod;
    ini.NoImportTitle = state_.NoImportTitle;
    ini.DisplayItemsOnly = view_.display_items_only;
    ini.CurrentMonthOnly = view_.current_month_only;
    ini.BackupPeriodLimited = view_.backup_period_limited;
    ini.Write(start_dir_);
}

}  // namespace ravelto::ledgerwin

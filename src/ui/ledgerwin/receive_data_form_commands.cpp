// TReceiveDataForm's commands: each reaches the core after what was typed is
// committed, with its errors shown; record entry through the grid's controls
// and the navigators.

#include "ui/ledgerwin/receive_data_form.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/ledger/questions.h"
#include "core/ledgerwin/name_reading.h"
#include "core/ledgerwin/record_events.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "ui/ledgerwin/record_grid.h"
#include "ui/qtext.h"

namespace ravelto::ui {

using namespace ledgerwin;

void TReceiveDataForm::Command(const std::function<void()>& command) {
    // What was typed reaches the record before a command sees the ledger; a
    // refused entry keeps the user where they were.
    if (busy_) return;
    if (!CommitTyped()) {
        Render();
        return;
    }
    Run(command);
}

void TReceiveDataForm::Run(const std::function<void()>& command) {
    const bool was_busy = busy_;
    busy_ = true;
    try {
        command();
    } catch (const std::exception& error) {
        Report(error);
    }
    busy_ = was_busy;
    Render();
}

void TReceiveDataForm::Report(const std::exception& error) {
    // The command's own message says it; a read error met on the way is the
    // same trouble.
    pending_report_.clear();
    trouble_shown_ = true;
    ShowError(questions_, error);
}

void TReceiveDataForm::ReadFailed(const std::exception& error) {
    ++read_failures_;
    if (trouble_shown_) return;
    trouble_shown_ = true;
    // Not from inside a paint or a command: the box comes once the event
    // that met the error is done.
    pending_report_ = error.what();
    QTimer::singleShot(0, this, [this] {
        if (pending_report_.empty()) return;
        const std::runtime_error shown(std::exchange(pending_report_, {}));
        ShowError(questions_, shown);
    });
}

void TReceiveDataForm::UseRecordEvents(store::Database& db) {
    core_->UseRecordEvents(db);
    // A post that ran a field's pending exit moves on to the next control;
    // that focus change is not the user leaving the field again.
    core_->RecordEvents()->MoveFocusOn = [this] {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && grid_->isAncestorOf(focus)) focusNextChild();
    };
}

void TReceiveDataForm::ConnectGrid() {
    grid_->RecordClicked = [this](int rec_no) {
        if (busy_) return;
        LedgerRecordEvents* events = core_->RecordEvents();
        if (events == nullptr) {
            Run([this, rec_no] { core_->Ledger().SetRecNo(rec_no); });
        } else if (CommitTyped()) {
            // Posts the record being entered first, as any move does.
            Run([events, rec_no] { events->MoveTo(rec_no); });
        }
        grid_->FollowCursor();
        Render();
    };
    grid_->FieldKey = [this](int row, int field) {
        if (busy_) return;
        LedgerRecordEvents* events = core_->RecordEvents();
        if (events == nullptr) return;
        // Typing into another record's panel (the focus moved on there)
        // moves to that record first.
        if (row != grid_->CurrentRow()) grid_->ActivateRow(row);
        if (row != grid_->CurrentRow()) return;
        Run([events, field] { events->FieldKey(field); });
    };
    grid_->FieldCommit = [this](int row, int field) { CommitControl(row, field); };
    grid_->FieldExit = [this](int row, int field) {
        if (busy_) return;
        LedgerRecordEvents* events = core_->RecordEvents();
        if (events == nullptr || row != grid_->CurrentRow()) return;
        Run([events, field] { events->FieldExit(field); });
    };
    grid_->FieldDblClick = [this](int row, int field) {
        if (busy_) return;
        LedgerRecordEvents* events = core_->RecordEvents();
        if (events == nullptr || row != grid_->CurrentRow()) return;
        const bool postal = field == ledger::rcv::kAddress || field == ledger::rcv::kPostCode;
        namespace rcv = ledger::rcv;
        const bool inspection = field == rcv::kFurigana || field == rcv::kName ||
                                field == rcv::kRegNo || field == rcv::kCarName ||
                                field == rcv::kPhone;
        if (!IsDateField(field) && !postal && !inspection) return;
        if (!CommitTyped()) return;
        if (postal)
            Run([this, field] { core_->PostalDblClick(field); });
        else if (inspection)
            Run([this, field] { core_->InspectionDblClick(field); });
        else
            Run([events, field] { events->DateFieldDblClick(field); });
    };
    grid_->FieldClick = [this](int, int field) {
        if (busy_) return;
        LedgerRecordEvents* events = core_->RecordEvents();
        if (events == nullptr) return;
        try {
            if (const std::optional<std::string> hint = events->FieldClick(field))
                statusBar()->showMessage(ToQ(*hint));
        } catch (const std::exception& error) {
            Report(error);
        }
    };
    grid_->BeforeScroll = [this] { return busy_ || CommitTyped(); };
    grid_->CancelKey = [this] {
        if (!busy_) Navigate(NavButton::Cancel);
    };
    grid_->YomiDBMemo1YomiOut = [this](int row, std::string& yomi) { NameReading(row, yomi); };
}

bool TReceiveDataForm::CommitControl(int row, int field) {
    if (busy_ || row < 0 || row >= grid_->RowCount()) return false;
    LedgerRecordEvents* events = core_->RecordEvents();
    RecordPanel* panel = grid_->Panel(row);
    if (events == nullptr || row != grid_->CurrentRow()) {
        // Not the record being entered: its panel shows its record again.
        panel->DropTyped(field);
        Render();
        return false;
    }
    std::string text;
    try {
        text = panel->CommitText(field);
    } catch (const TextError& error) {
        // A character the ledger cannot hold: nothing is written, and the
        // typed text stays in its control to be mended.
        ShowError(questions_, error);
        return false;
    }
    bool taken = false;
    Run([&] { taken = events->CommitField(field, text); });
    // Taken or refused, the control now shows the field's value.
    panel->DropTyped(field);
    Render();
    return taken;
}

void TReceiveDataForm::NameReading(int row, std::string& yomi) {
    if (busy_ || row < 0 || row >= grid_->RowCount()) return;
    LedgerRecordEvents* events = core_->RecordEvents();
    if (events == nullptr) return;
    if (row != grid_->CurrentRow()) grid_->ActivateRow(row);
    if (row != grid_->CurrentRow()) return;
    RecordPanel* panel = grid_->Panel(row);
    std::string shown;
    try {
        // What the furigana memo shows, typed text included.
        shown = panel->CommitText(ledger::rcv::kFurigana);
    } catch (const TextError& error) {
        ShowError(questions_, error);
        return;
    }
    Run([&] { YomiDBMemo1YomiOut(*events, yomi, shown); });
    panel->DropTyped(ledger::rcv::kFurigana);
    Render();
}

bool TReceiveDataForm::CommitTyped() {
    if (core_->RecordEvents() == nullptr) return true;
    // Only the current record's panel edits its record; what other panels
    // hold goes when they are shown again.
    const int row = grid_->CurrentRow();
    if (row < 0) return true;
    const int field = grid_->Panel(row)->TypedField();
    // Refused: the record keeps its value, and the command waits.
    return field < 0 || CommitControl(row, field);
}

void TReceiveDataForm::DropTyped() {
    for (int r = 0; r < grid_->RowCount(); ++r)
        grid_->Panel(r)->DropTyped();
}

void TReceiveDataForm::Navigate(NavButton button) {
    if (busy_) return;
    LedgerRecordEvents* events = core_->RecordEvents();
    if (events == nullptr) {
        // Showing only: the moves.
        Run([this, button] {
            store::Table& t = core_->Ledger();
            if (button == NavButton::First) t.First();
            if (button == NavButton::Prior) t.Prior();
            if (button == NavButton::Next) t.Next();
            if (button == NavButton::Last) t.Last();
        });
    } else {
        // Cancel and delete drop what was typed; the others post it.
        if (button == NavButton::Cancel || button == NavButton::Delete)
            DropTyped();
        else if (!CommitTyped())
            return;
        Run([events, button] { events->NavigatorClick(button); });
    }
    grid_->FollowCursor();
    Render();
}

}  // namespace ravelto::ui

// TReceiveDataForm's menu bar: its menus and actions, and the commands they run.

#include "ui/ledgerwin/receive_data_form.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <string>

#include "platform/help_viewer.h"
// A form's slots are a member named like Qt's keyword `slots`.
#pragma push_macro("slots")
#undef slots
#include "core/print/fixed_form_print.h"
#pragma pop_macro("slots")
#include "ui/ledgerwin/record_grid.h"
#include "ui/ledgerwin/utf8_caption.h"
#include "ui/qtext.h"

namespace ravelto::ui {

// Creates the action as a child of the window, so the window owns it, and records it in actions_
// under its name so Action() and the tests can find it. The shortcut is set only when one is
// given. Registering a name a second time replaces the map entry, but the earlier action stays in
// its menu.
QAction* TReceiveDataForm::AddAction(QMenu* menu, const char* name, const QString& caption,
                                     const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    menu->addAction(action);
    actions_[name] = action;
    return action;
}

// Commands come from UseBillingCommand. An entry that was never set, or was set to an empty
// function, does nothing. The function is copied out of the map before Command runs it, so the
// running command keeps its own instance even if the map entry is replaced meanwhile.
void TReceiveDataForm::BillingCommand(const char* action) {
    const auto it = billing_commands_.find(action);
    if (it == billing_commands_.end() || !it->second) return;
    const std::function<void()> command = it->second;
    Command([command] { command(); });
}

void TReceiveDataForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(Q("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("File1"));
    connect(AddAction(file, "Backup1", Q("ﾊﾞｯｸｱｯﾌﾟ(&B)"), QKeySequence(Qt::CTRL | Qt::Key_B)),
            &QAction::triggered, this, [this] { Command([this] { core_->Back1Click(); }); });
    connect(AddAction(file, "Restore1", Q("ﾘｽﾄｱ(&R)"), QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, [this] {
                // FollowCursor and Render run after Command whether the commit was refused or the
                // restore failed, so the grid always follows the ledger's current record again.
                Command([this] { core_->ReSt1Click(); });
                grid_->FollowCursor();
                Render();
            });
    file->addSeparator();
    connect(AddAction(file, "RepairWrite1", Q("修理明細書書込")), &QAction::triggered, this,
            [this] { Command([this] { core_->Put1Click(); }); });
    // The separator before the print entries is kept in a member, apart from the other separators.
    repair_separator_ = file->addSeparator();
    connect(AddAction(file, "ListPrint1", Q("一覧印刷(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, [this] {
                if (list_print_) Command([this] { list_print_(); });
            });
    // Builds ten fixed-form entries, hidden and with a placeholder caption until PrintSet gives
    // them their captions. Each is registered under the empty name and then moved to "Print<i>",
    // so actions_ ends with no empty key. Each slot captures its own i: the third entry runs
    // fixed_print_(3).
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "Print" + std::to_string(i);
        QAction* a = AddAction(file, "", Q("定型印刷"));
        actions_.erase("");
        a->setObjectName(QString::fromStdString(name));
        a->setVisible(false);
        actions_[name] = a;
        connect(a, &QAction::triggered, this, [this, i] {
            if (fixed_print_) Command([this, i] { fixed_print_(i); });
        });
    }
    file->addSeparator();
    connect(AddAction(file, "StatementPrint1", Q("請求明細書印刷")), &QAction::triggered, this,
            [this] { BillingCommand("StatementPrint1"); });
    connect(AddAction(file, "Issued1", Q("発行済み請求書")), &QAction::triggered, this,
            [this] { BillingCommand("Issued1"); });
    file->addSeparator();
    // Exit goes through QWidget::close, so closeEvent runs just as it does for the window's close
    // button.
    connect(AddAction(file, "Exit1", Q("終了(&X)")), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(Q("編集(&E)"));
    edit->setObjectName(QStringLiteral("Edit1"));
    connect(AddAction(edit, "N6", Q("データ整理")), &QAction::triggered, this,
            [this] { Command([this] { core_->N8Click(); }); });
    connect(AddAction(edit, "N7", Q("再計算")), &QAction::triggered, this,
            [this] { Command([this] { core_->N7Click(); }); });
    // BuildSafetyMenu puts its entries here, between the recalculation entry and the separator.
    BuildSafetyMenu(edit);
    edit->addSeparator();
    QAction* furigana = AddAction(edit, "Furigana1", Q("ふりがな(&F)"));
    furigana->setCheckable(true);
    connect(furigana, &QAction::triggered, this, [this] {
        // LayOut runs inside the command. It only runs if Furigana1Click did not throw, and it
        // runs under Run's busy_ flag and error handling, before Run's own Render.
        Command([this] {
            core_->Furigana1Click();
            LayOut();
        });
    });
    connect(AddAction(edit, "Kakutei1", Q("確定設定"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { Command([this] { core_->N10Click(); }); });
    QMenu* list = edit->addMenu(Q("リスト修正"));
    list->setObjectName(QStringLiteral("ListEdit1"));
    connect(AddAction(list, "N14", Q("入金種別")), &QAction::triggered, this,
            [this] { Command([this] { core_->N14Click(); }); });
    connect(AddAction(edit, "User1", Q("自社情報(&J)")), &QAction::triggered, this,
            [this] { Command([this] { core_->User1Click(); }); });
    connect(AddAction(edit, "ItemLen1", Q("印刷等桁数設定(&S)")), &QAction::triggered, this,
            [this] { Command([this] { core_->S1Click(); }); });
    connect(AddAction(edit, "T1", Q("ﾀｲﾄﾙ色変更(&T)")), &QAction::triggered, this, [this] {
        Command([this] {
            // ApplyTitleColors is reached only when T1Click returns normally, so a failed colour
            // change leaves the titles as they were.
            core_->T1Click();
            ApplyTitleColors();
        });
    });
    QMenu* personal = edit->addMenu(Q("個人モード設定"));
    personal->setObjectName(QStringLiteral("Personal1"));
    QAction* pr1 = AddAction(personal, "Pr1", Q("当月のみ"));
    pr1->setCheckable(true);
    connect(pr1, &QAction::triggered, this, [this] { Command([this] { core_->Pr1Click(); }); });
    QMenu* import = edit->addMenu(Q("取り込み設定"));
    import->setObjectName(QStringLiteral("ImportSet1"));
    // The submenu's own action is registered under "ImportSet1", so Action() returns it like any
    // menu entry.
    actions_["ImportSet1"] = import->menuAction();
    connect(AddAction(import, "NoImport1", Q("不取込名称")), &QAction::triggered, this,
            [this] { Command([this] { core_->N12Click(); }); });
    QAction* items_only = AddAction(import, "DispItem1", Q("表示項目のみ"));
    items_only->setCheckable(true);
    connect(items_only, &QAction::triggered, this,
            [this] { Command([this] { core_->DisplayItemsOnlyClick(); }); });
    connect(AddAction(edit, "WriteSet1", Q("書き込み設定")), &QAction::triggered, this,
            [this] { Command([this] { core_->PutSetClick(); }); });
    QMenu* settle = edit->addMenu(Q("決済日"));
    settle->setObjectName(QStringLiteral("Settle1"));
    // Names, captions and the clicks table pair up by index. For example, i = 2 gives "Settle10",
    // the third caption and Settle3Click.
    const char* settle_names[] = {"Settle0",  "Settle5",  "Settle10",
                                  "Settle15", "Settle20", "Settle25"};
    const char* settle_captions[] = {"月末", "　５日", "１０日", "１５日", "２０日", "２５日"};
    for (int i = 0; i < 6; ++i) {
        QAction* a = AddAction(settle, settle_names[i], Q(settle_captions[i]));
        a->setCheckable(true);
        // The check follows SettleDay, whatever the command did.
        static void (ledgerwin::ReceiveDataForm::*const clicks[])() = {
            &ledgerwin::ReceiveDataForm::Settle1Click, &ledgerwin::ReceiveDataForm::Settle2Click,
            &ledgerwin::ReceiveDataForm::Settle3Click, &ledgerwin::ReceiveDataForm::Settle4Click,
            &ledgerwin::ReceiveDataForm::Settle5Click, &ledgerwin::ReceiveDataForm::Settle6Click};
        // Each slot captures its own member pointer. FollowCursor and Render follow even when the
        // commit was refused, so the grid shows wherever the settle-day command left the ledger.
        connect(a, &QAction::triggered, this, [this, click = clicks[i]] {
            Command([this, click] { (core_.get()->*click)(); });
            grid_->FollowCursor();
            Render();
        });
        // settle_day_actions_ keeps the six entries in the same order as settle_names.
        settle_day_actions_.push_back(a);
    }
    AddAction(edit, "TotalName1", Q("合計請求書氏名設定"));
    connect(AddAction(edit, "InvoiceSet1", Q("インボイス設定")), &QAction::triggered, this,
            [this] { BillingCommand("InvoiceSet1"); });
    connect(AddAction(edit, "N4", Q("パスワードの設定")), &QAction::triggered, this,
            [this] { Command([this] { core_->N4Click(); }); });
    QMenu* backup = edit->addMenu(Q("バックアップ方法"));
    backup->setObjectName(QStringLiteral("BackupWay1"));
    QAction* limited = AddAction(backup, "BackupLimit1", Q("期間限定"));
    limited->setCheckable(true);
    connect(limited, &QAction::triggered, this,
            [this] { Command([this] { core_->BackupPeriodLimitClick(); }); });
    QAction* reiwa = AddAction(edit, "Reiwa1", Q("令和を使う"));
    reiwa->setCheckable(true);
    connect(reiwa, &QAction::triggered, this, [this] {
        // After the command, the whole grid is refreshed, not only rendered, whether or not the
        // command ran.
        Command([this] { core_->ReiwaClick(); });
        grid_->Refresh();
        Render();
    });
    edit->addSeparator();
    connect(AddAction(edit, "ListPrintSet1", Q("一覧印刷設定")), &QAction::triggered, this,
            [this] { Command([this] { core_->PrintSBClick(); }); });
    connect(AddAction(edit, "PrintSet1", Q("印刷設定")), &QAction::triggered, this, [this] {
        // With no designer set, the entry returns before anything typed is committed. Once a
        // designer is set, PrintSet rebuilds the ten entries even when the commit was refused or
        // the designer failed.
        if (!print_designer_) return;
        Command([this] { print_designer_(); });
        PrintSet();
    });
    connect(AddAction(edit, "PrintOrder1", Q("印刷順序変更")), &QAction::triggered, this, [this] {
        // This works like the designer entry: nothing happens when unset, and otherwise the ten
        // entries are rebuilt whatever the command's outcome.
        if (!print_order_) return;
        Command([this] { print_order_(); });
        PrintSet();
    });

    QMenu* search = bar->addMenu(Q("検索(&S)"));
    search->setObjectName(QStringLiteral("Search1"));
    // A search may show another month: the grid scrolls to the record found,
    // which takes the focus in the field searched.
    auto find = [this](void (ledgerwin::ReceiveDataForm::*command)()) {
        // Builds one slot for each search member of the core. A negative FoundField means there is
        // no field to focus. RowCount is checked first so that Panel(0) exists when the field's
        // control name is read from it for FocusCurrent.
        return [this, command] {
            Command([this, command] { (core_.get()->*command)(); });
            grid_->FollowCursor();
            Render();
            if (core_->FoundField() >= 0 && grid_->RowCount() > 0)
                grid_->FocusCurrent(grid_->Panel(0)->ControlName(core_->FoundField()));
        };
    };
    connect(AddAction(search, "Find1", Q("検索(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, this, find(&ledgerwin::ReceiveDataForm::Find2Click));
    connect(AddAction(search, "FindNext1", Q("次を検索(&S)"), QKeySequence(Qt::Key_F3)),
            &QAction::triggered, this, find(&ledgerwin::ReceiveDataForm::FindNext1Click));
    connect(AddAction(search, "FindBack1", Q("前を検索(&B)"), QKeySequence(Qt::SHIFT | Qt::Key_F3)),
            &QAction::triggered, this, find(&ledgerwin::ReceiveDataForm::FindBack1Click));

    QMenu* help = bar->addMenu(Q("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("Help1"));
    // Even the help runs as a command, so typed text is committed before the viewer opens.
    connect(AddAction(help, "Contents1", Q("目次(&C)")), &QAction::triggered, this,
            [this] { Command([this] { platform_.help.ShowContents(); }); });
    help->addSeparator();
    connect(AddAction(help, "Var1", Q("ﾊﾞｰｼﾞｮﾝ情報（&A)")), &QAction::triggered, this,
            [this] { Command([this] { core_->Var1Click(); }); });

    // BuildReportMenu adds its menu after the help menu. The commit-on-open loop below covers only
    // the four menus built here.
    BuildReportMenu();

    // Opening a menu leads to a command: what was typed goes to the record
    // first. Refused, the menu closes again and the user stays in the field.
    for (QMenu* menu : {file, edit, search, help}) {
        // While a command is running, the menu opens without committing. When the commit is
        // refused, Render puts the field's value back. The close is queued so that it takes effect
        // after the menu has finished opening, not from inside aboutToShow.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            if (busy_ || CommitTyped()) return;
            Render();
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
        });
    }
}

// Returns nullptr for an unknown name, and PrintSet relies on this to skip entries that are
// missing.
QAction* TReceiveDataForm::Action(const char* name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TReceiveDataForm::PrintSet() {
    // Reads the entries for the core's start folder. Entries are indexed from 0 and actions from
    // 1, so Print3 takes entries[2].
    const auto entries = print::PrintSet(core_->StartDir());
    for (int i = 1; i <= print::kPrintMenuEntries; ++i) {
        QAction* action = Action(("Print" + std::to_string(i)).c_str());
        if (action == nullptr) continue;
        const print::PrintMenuEntry& entry = entries[static_cast<size_t>(i - 1)];
        // A caption of a form is plain text: "&" is not a mnemonic there.
        if (entry.visible)
            action->setText(ToQ(entry.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // A hidden entry keeps whatever caption it had before.
        action->setVisible(entry.visible);
    }
}

}  // namespace ravelto::ui

// TReceiveDataForm's menu 集計(&R): the reports.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ui/ledgerwin/receive_data_form.h"
#include "ui/qtext.h"

namespace ravelto::ui {

// Builds the 集計 menu and places it before the Help1 menu when that exists, else at the end of the
// menu bar. Each entry passes its kind (0 to 4) to reports_ through Command, and does nothing
// while reports_ is empty; a separator sets off kind 4. On opening, the menu shows as usual when
// busy_ or CommitTyped() holds. Otherwise it renders and closes itself through a queued call, so
// the close runs after the show has finished.
void TReceiveDataForm::BuildReportMenu() {
    QMenu* menu = new QMenu(QStringLiteral("集計(&R)"), this);
    menu->setObjectName(QStringLiteral("Report1"));
    // Before ﾍﾙﾌﾟ, which stays last.
    auto* help = findChild<QMenu*>(QStringLiteral("Help1"));
    if (help)
        menuBar()->insertMenu(help->menuAction(), menu);
    else
        menuBar()->addMenu(menu);
    const struct {
        const char* name;
        const char* caption;
        int kind;
    } entries[] = {{"BalanceList1", "売掛金残高一覧表(&B)", 0},
                   {"Aging1", "売掛金年齢表(&A)", 1},
                   {"CustomerLedger1", "得意先元帳(&L)", 2},
                   {"Reminder1", "督促状(&D)", 3},
                   {"ReceivablesChart1", "売掛金の状況(&C)", 4}};
    for (const auto& e : entries) {
        if (e.kind == 4) menu->addSeparator();
        connect(AddAction(menu, e.name, QString::fromUtf8(e.caption)), &QAction::triggered, this,
                [this, kind = e.kind] {
                    if (reports_) Command([this, kind] { reports_(kind); });
                });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (busy_ || CommitTyped()) return;
        Render();
        QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
    });
}

}  // namespace ravelto::ui

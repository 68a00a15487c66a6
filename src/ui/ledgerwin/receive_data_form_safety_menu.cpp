// The edit menu's 元に戻す and 確定の取り消し: a snapshot put back, after which
// the window shows the ledger as it is now, as after a restore.

#include <QAction>
#include <QMenu>

#include "ui/ledgerwin/receive_data_form.h"
#include "ui/ledgerwin/record_grid.h"
#include "ui/ledgerwin/utf8_caption.h"

namespace ravelto::ui {

void TReceiveDataForm::BuildSafetyMenu(QMenu* edit) {
    connect(AddAction(edit, "Undo1", Q("元に戻す")), &QAction::triggered, this, [this] {
        Command([this] { core_->Undo1Click(); });
        grid_->FollowCursor();
        Render();
    });
    connect(AddAction(edit, "KakuteiUndo1", Q("確定の取り消し")), &QAction::triggered, this,
            [this] {
                Command([this] { core_->KakuteiUndo1Click(); });
                grid_->FollowCursor();
                Render();
            });
}

}  // namespace ravelto::ui

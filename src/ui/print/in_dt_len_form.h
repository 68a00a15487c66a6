#pragma once

// TInDTLenForm "印刷桁数設定": the record of RcivLen.db as a grid, one row per
// field (the item's name and its value), edited in place. The caller posts
// the values after OK. Its position and size are kept per user
// ("InDataLen PosX" …) when it is given the per-user store.

#include <QDialog>
#include <string>
#include <vector>

#include "core/print/print_widths.h"

class QPushButton;
class QTableWidget;
class QWidget;

namespace ravelto::platform {
class UserSettings;
}

namespace ravelto::ui {

class TRestorePos;

class TInDTLenForm : public QDialog {
    Q_OBJECT

  public:
    // `settings` (may be null: the placement is not kept) must outlive the window.
    explicit TInDTLenForm(platform::UserSettings* settings, QWidget* parent = nullptr);

    // The field names and their values (CP932).
    void SetValues(const std::vector<std::string>& fields, const print::WidthGrid& grid);
    print::WidthGrid Values() const;

    void OKBtnClick();
    void FormResize();

    QTableWidget* DBGrid1;
    QWidget* Panel1;  // the buttons
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    TRestorePos* RestorePos1 = nullptr;

    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Ends the edit of a cell, so what was typed is in the grid.
    void CommitEditor();
    std::vector<std::string> shown_;  // the values as given, kept when not changed
};

}  // namespace ravelto::ui

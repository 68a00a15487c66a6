#pragma once

// TPostForm "郵便番号変換": the postal code table in a read-only grid, whose
// current row is the choice; a search panel (検索する住所, 住所検索) shown when
// a lookup asks for it; OK(&Y), ｷｬﾝｾﾙ and データ読込, which loads the table
// from a CSV file. Created once and kept; its placement is remembered.

#include <QDialog>
#include <filesystem>
#include <optional>

#include "core/ledger/questions.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace ravelto::platform {
class UserSettings;
}

namespace ravelto::ui {

class TableGridModel;
class TRestorePos;

class TPostForm : public QDialog {
    Q_OBJECT

  public:
    TPostForm(Questions& questions, platform::UserSettings* settings, QWidget* parent = nullptr);

    // The table shown, on its current record, and the search panel.
    void Show(const PostFormRequest& request);
    // The selected record's code and address.
    PostFormResult Selection() const;

    void SarchButtonClick();
    void ReadBtnClick();

    QWidget* TopPanel;
    QLabel* Label1;
    QLineEdit* AddrEdit;
    QPushButton* SarchButton;
    QTableView* DBGrid1;
    QWidget* BottomPanel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* ReadBtn;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowCurrent();
    Questions& questions_;
    PostFormRequest request_;
    TableGridModel* model_ = nullptr;
    TRestorePos* restore_pos_ = nullptr;
};

}  // namespace ravelto::ui

#pragma once

// TPrDateSelDlg "印刷範囲指定": the list print of the personal view asks from
// which month on it prints. Label1 reads "<newest month>　から"; ComboBox1
// holds the month labels, newest first.

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace ravelto::ui {

class TPrDateSelDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TPrDateSelDlg(QWidget* parent = nullptr);

    // The labels (CP932), the label text and the entry selected (-1: none).
    void SetItems(const std::vector<std::string>& items, const std::string& label, int selected);
    int Selected() const;

    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

  protected:
    // FormShow: the first entry when none is selected.
    void showEvent(QShowEvent* event) override;
};

}  // namespace ravelto::ui

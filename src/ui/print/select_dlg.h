#pragma once

// TSelectDlg "印刷名": the form chooser of 印刷設定. The panel asks
// "印刷名を指定して下さい。"; ComboBox1 lists the forms' names and the trailer
// 新規追加, its text 新規追加 when shown; OK (default) and ｷｬﾝｾﾙ. The list keeps
// its names when no new ones are given.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace ravelto::ui {

class TSelectDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TSelectDlg(QWidget* parent = nullptr);

    // FormShow: the names (CP932) when given; the text 新規追加.
    void FormShow(const std::optional<std::vector<std::string>>& names);
    // The entry picked from the list, -1 when the text was left or typed.
    int Chosen() const { return chosen_; }

    QLabel* Panel1;
    QComboBox* ComboBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

  private:
    int chosen_ = -1;
};

}  // namespace ravelto::ui

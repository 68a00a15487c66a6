#pragma once

// TDateSelectDlg "日付選択": which date word a form prints (日付設定), asked
// before each page. RadioGroup1 "日付を選択して下さい" holds the words in
// columns; it keeps its selection from one page to the next. It has no
// cancel: however it is closed, the entry selected is the answer.

#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ravelto::ui {

class TDateSelectDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TDateSelectDlg(QWidget* parent = nullptr);

    // The words (CP932) laid out in `columns` columns, top to bottom first,
    // and the entry selected.
    void SetItems(const std::vector<std::string>& words, int columns, int selected);
    int Selected() const;
    QRadioButton* Item(int index) const;

    QGroupBox* RadioGroup1;
    QPushButton* OKBtn;

  private:
    QButtonGroup* buttons_;
    std::vector<QRadioButton*> items_;
};

}  // namespace ravelto::ui

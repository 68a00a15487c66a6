#pragma once

// TPrintSlctDlg "印刷順序変更": the print forms of the menu in their order,
// moved up and down in ListBox1 ("出力順序"); OK(&Y) writes the order. It has
// no cancel: closed by its frame it writes nothing.

#include <QDialog>

class QGroupBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ravelto {
class Questions;
}
namespace ravelto::print {
class PrintOrder;
}

namespace ravelto::ui {

class TPrintSlctDlg : public QDialog {
    Q_OBJECT

  public:
    TPrintSlctDlg(print::PrintOrder& order, Questions& questions, QWidget* parent = nullptr);

    // FormShow: the list reread (or kept when the file is missing).
    void FormShow();
    void SpeedButton3Click();  // up
    void SpeedButton4Click();  // down
    // Writes the order; a file that cannot be written is said and the
    // dialog stays open.
    void OKBtnClick();

    QGroupBox* GroupBox1;
    QListWidget* ListBox1;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QPushButton* OKBtn;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Fill(int selected);

    print::PrintOrder& order_;
    Questions& questions_;
};

}  // namespace ravelto::ui

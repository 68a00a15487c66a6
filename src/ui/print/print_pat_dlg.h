#pragma once

// TPrintPatDlg "印刷設定": the settings of the list print. ListBox1 holds
// the items not printed, ListBox2 the printed ones in print order; ＞ ＜
// move the selected block across, the arrows move it within ListBox2. The
// frame style, the number boxes, the date line and the separators beside
// them; Button1 chooses the list font. The caller reads the values after OK.

#include <QDialog>
#include <vector>

#include "core/print/list_print_settings.h"
#include "ui/components/list_pair.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ravelto::ui {

class TPrintPatDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TPrintPatDlg(QWidget* parent = nullptr);

    void SetValues(const print::ListPrintSettings& settings);
    // The controls as they stand. Text a box holds that Shift-JIS lacks
    // comes back as "?", which the number check refuses.
    print::ListPrintSettings Values() const;

    void Button1Click();  // the font dialog on the list font

    ListPair* GroupBox1;  // the two lists
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton4;
    QGroupBox* RadioGroup1;  // 境界線
    QRadioButton* FrameButton(int style) const { return frame_buttons_[style]; }
    QLineEdit* Edit1;  // １頁に印刷する件数
    QLineEdit* Edit2;  // 先頭
    QLineEdit* Edit3;  // 各行
    QLineEdit* DayPEdit;
    QLineEdit* DaySEdit;
    QCheckBox* CheckBox1;  // 位取り点の付加
    QPushButton* Button1;
    QLabel* FontLabel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

  private:
    void ShowLists();
    void ShowFont();

    // What the controls do not show themselves.
    print::ListPrintSettings settings_;
    QButtonGroup* frame_group_;
    QRadioButton* frame_buttons_[3];
};

}  // namespace ravelto::ui

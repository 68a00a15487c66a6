#pragma once

// TCarPrintForm "印刷設定": the layout designer of the print forms. The top
// band holds the form's name, background image, paper size and the preview
// scale with the navigator over the forms; the left panel the slot chooser
// (1 … 240) and, in 修正モード, the current slot's item, position and size;
// the right the page at 1/scale with every used slot's text at its place
// over the background. Clicking a text chooses its slot; in 修正モード it can
// be dragged to a new place. OK(&Y) posts what is being edited, ｷｬﾝｾﾙ drops
// it; every closing writes the name list.

#include <QDialog>
#include <QFont>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#pragma push_macro("slots")
#undef slots
#include "core/print/form_designer.h"
#pragma pop_macro("slots")

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTimer;
class QToolButton;
class QWidget;

namespace ravelto {
class Questions;
}
namespace ravelto::platform {
class UserSettings;
}

namespace ravelto::ui {

class TRestorePos;

class TCarPrintForm : public QDialog {
    Q_OBJECT

  public:
    // FormCreate: the window for the forms of `forms` (whose name list and
    // item font were read). Its placement is kept in `settings` when given.
    TCarPrintForm(print::PrintForms& forms, Questions& questions,
                  platform::UserSettings* settings = nullptr, QWidget* parent = nullptr);
    ~TCarPrintForm() override;

    // The form selected on `forms` is edited, its preview expanded with
    // `sources` (kept until the next Edit). Show or exec afterwards.
    void Edit(std::unique_ptr<print::PreviewSources> sources);
    print::FormDesigner& Designer() { return *designer_; }
    bool Ready() const { return ready_; }

    // The print function window (SpeedButton1).
    std::function<void()> ShowPrintFunctions;
    // The font dialog: the face and size chosen, nothing when cancelled.
    std::function<std::optional<QFont>(const QFont& current)> ChooseFont;

    // The handlers the controls call; public so that a caller (and a test)
    // can drive them as the user does.
    void FormShow();
    void NoScrollBarChange();
    void PrintLabelClick(int n);
    void MenuDBComboBoxChange();
    void XScrollBarChange();
    void YScrollBarChange();
    void XPosDBEditChange();
    void YPosDBEditChange();
    void FSizDBComboBoxClick();
    void LenDBComboBoxChange();
    void Edit1Click();
    void DBEdit3Change();
    void DBEdit4Change();
    void ReadButtonClick();
    void DBNavigator1Click(int button);  // 0 first, 1 prior, 2 next, 3 last, 4 insert
    void CheckBox2Click();
    void OKBtnClick();
    void CancelBtnClick();
    void SpeedButton1Click();

    // Top band.
    QWidget* TopPanel;
    QLabel* TypeLabel;
    QWidget* DBNavigator1;
    std::array<QToolButton*, 5> NavButtons;
    QLabel* NameLabel;
    QLineEdit* DBEdit1;
    QLabel* FormLabel;
    QLineEdit* DBEdit2;
    QPushButton* ReadButton;
    QLabel* HLabel;
    QLineEdit* DBEdit3;
    QLabel* Label1;
    QLabel* VLabel;
    QLineEdit* DBEdit4;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label6;
    QComboBox* ScaleComboBox;

    // Left panel.
    QWidget* PointPanel;
    QLabel* NPanel;
    QLabel* NoPanel;
    QScrollBar* NoScrollBar;
    QWidget* PosSetPanel;
    QLabel* KPanel;
    QComboBox* MenuDBComboBox;
    QLabel* DateSPPanel;
    QComboBox* LenDBComboBox;
    QLabel* YPanel;
    QLineEdit* YPosDBEdit;
    QLabel* YPosPanel;
    QLabel* Label3;
    QScrollBar* YScrollBar;
    QLabel* FPPanel;
    QComboBox* FSizDBComboBox;
    QLabel* Panel7;
    QLineEdit* Edit1;
    QLabel* XPanel;
    QLineEdit* XPosDBEdit;
    QLabel* XPosPanel;
    QLabel* Label4;
    QScrollBar* XScrollBar;
    QCheckBox* CheckBox2;
    QCheckBox* CalDBCheckBox;

    // Preview.
    QWidget* Panel3;
    QScrollArea* ScrollBox1;
    QWidget* Page;  // what ScrollBox1 scrolls
    QLabel* Image1;
    std::array<QLabel*, print::kItemSlots> PrintLabel;  // PrintLabel[N - 1]
    QCheckBox* DBCheckBox1;
    QCheckBox* CheckBox1;

    // Bottom band.
    QWidget* BtnPanel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QToolButton* SpeedButton1;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Timer1Timer();
    void ShowForm();  // the form's own fields into their controls
    void ShowSlot();  // the current slot's controls
    void ShowLabel(const print::PreviewItem& item);
    void LayOutItems();  // every label from what is being edited
    void LoadImage();
    void ApplyItemFont(const QString& face);
    // A handler's store error said; false when it was.
    bool Guard(const std::function<void()>& step);
    void Refuse(const QString& message);

    print::PrintForms& forms_;
    Questions& questions_;
    std::unique_ptr<print::PreviewSources> sources_;
    print::ItemExpansion blank_expansion_{print::ItemSources{}};
    std::unique_ptr<print::FormDesigner> designer_;
    TRestorePos* restore_pos_ = nullptr;
    QTimer* Timer1;
    bool ready_ = false;
    int loading_ = 0;  // controls being filled: their change signals are ours
    // A label being dragged: its slot and where the press was within it.
    int drag_slot_ = 0;
    QPoint drag_grip_;
    bool dragged_ = false;
};

}  // namespace ravelto::ui

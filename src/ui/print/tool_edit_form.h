#pragma once

// TToolEditForm "印刷機能修正": the calibration of fixed-form printing for up
// to three printers (ToolEdit.INI, ToolEdit1.INI). Created at start and kept
// for the run: its values are the calibration printing uses, also after
// ｷｬﾝｾﾙ (which only leaves the files as they were).

#include <QDialog>
#include <QStringList>
#include <array>
#include <filesystem>

#include "core/print/print_calibration.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QWidget;

namespace ravelto {
class Questions;
}

namespace ravelto::ui {

class TToolEditForm : public QDialog {
    Q_OBJECT

  public:
    // FormCreate: the files of `dir` read (the defaults where they are
    // missing). With more than one of `printers` the three panels and the
    // printer name of the first are shown, each list offering the printers.
    TToolEditForm(std::filesystem::path dir, const QStringList& printers, Questions& questions,
                  QWidget* parent = nullptr);

    // The calibration as the window holds it.
    print::CalibrationProfiles Values() const;
    void SetValues(const print::CalibrationProfiles& values);

    // Writes both files and closes; a file that cannot be written is said
    // and the window stays open with what was typed.
    void OKBtnClick();
    void CancelBtnClick();

    struct Profile {
        QWidget* panel = nullptr;
        QSpinBox* numerator = nullptr;    // プリンタ尺度, left of ／
        QSpinBox* denominator = nullptr;  // right of ／
        QSpinBox* offset_y = nullptr;     // 印字位置縦
        QSpinBox* offset_x = nullptr;     // 横
        QSpinBox* char_width = nullptr;   // 印字幅
        QWidget* printer_row = nullptr;
        QComboBox* printer = nullptr;  // プリンタ名：
    };
    std::array<Profile, 3> profiles;
    std::array<QLabel*, 3> Label;  // the three explanatory lines
    QScrollArea* ScrollBox1;
    QWidget* Panel4;  // the button band
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

  protected:
    // FormResize: the buttons at a third and two thirds of the band.
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::filesystem::path dir_;
    Questions& questions_;
    std::array<std::string, 3> kept_printers_;  // names of printers not installed
};

}  // namespace ravelto::ui

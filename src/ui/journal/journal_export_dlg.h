#pragma once

// 会計ソフトへの書き出し: the accounting program, the period (chosen with the
// period dialog), the file (proposed as <format>_<period>.csv in the backup
// folder while the user has not typed one), and a way to 勘定科目の設定.
// Values in, result out: the caller writes.

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ravelto::ui {

class TJournalExportDlg : public QDialog {
    Q_OBJECT

  public:
    struct Values {
        int format = 0;  // 0 弥生会計, 1 freee, 2 マネーフォワード
        QString period;  // as shown
        QString file;
    };

    explicit TJournalExportDlg(QWidget* parent = nullptr);
    void SetValues(const Values& values);
    Values GetValues() const;

    // 期間の変更: the new period as shown, nothing when not changed.
    std::function<std::optional<QString>()> ChoosePeriod;
    // The file proposed for a format and the period shown.
    std::function<QString(int format)> ProposeFile;
    // 勘定科目の設定.
    std::function<void()> EditMapping;

    QComboBox* Format;
    QLabel* Period;
    QPushButton* PeriodBtn;
    QLineEdit* FileName;
    QPushButton* BrowseBtn;
    QPushButton* MappingBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

  private:
    void Propose();
    bool file_typed_ = false;
};

}  // namespace ravelto::ui

#pragma once

// Two lists of names with the buttons between them, as the dialogs that
// choose and order names show them (the restore's column assignment, the
// list print's items): the left list holds the names not chosen, the right
// one the names chosen in order; ＞ and ＜ move the selected block across,
// the arrows move it within the right list. The names live in two vectors
// of the dialog; the widget shows them and moves them with the shared moves.

#include <QGroupBox>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace ravelto::ui {

class ListPair : public QGroupBox {
    Q_OBJECT

  public:
    struct Names {
        const char* right_button;  // object names of the four buttons
        const char* left_button;
        const char* up_button;
        const char* down_button;
        QString left_caption;  // the lists' labels
        QString right_caption;
        int list_height = 300;
    };
    ListPair(const QString& title, const Names& names, QWidget* parent);

    // The vectors shown and moved; they must outlive the widget's use.
    void SetNames(std::vector<std::string>* left, std::vector<std::string>* right);
    // Shows the vectors' names again.
    void Show();

    void RightClick();  // ＞
    void LeftClick();   // ＜
    void UpClick();
    void DownClick();

    QListWidget* LeftList;
    QListWidget* RightList;
    QPushButton* RightButton;
    QPushButton* LeftButton;
    QPushButton* UpButton;
    QPushButton* DownButton;

  private:
    static std::vector<int> Selected(const QListWidget* list);
    void SelectRow(int row);
    std::vector<std::string>* left_ = nullptr;
    std::vector<std::string>* right_ = nullptr;
};

}  // namespace ravelto::ui

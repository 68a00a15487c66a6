/*
 * Makes Enter in an editable combo box's line edit click the dialog's default button, unless the
 * box's drop-down or completion popup is open. The filter is parented to the combo box, so it dies
 * with the box and reaches the box through parent().
 */
#include "ui/components/enter_in_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace ravelto::ui {

namespace {

class EnterFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        auto* box = qobject_cast<QComboBox*>(parent());
        // Enter in an open list or completion picks from it.
        if (box == nullptr || box->view()->isVisible()) return false;
        if (box->completer() != nullptr && box->completer()->popup() != nullptr &&
            box->completer()->popup()->isVisible())
            return false;
        auto* dialog = qobject_cast<QDialog*>(box->window());
        if (dialog == nullptr) return false;
        // The first default button that is visible and enabled is clicked, and true swallows the
        // key so the line edit never sees it. If there is no such button, Enter goes on to the
        // line edit.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }
};

}  // namespace

void EnterPressesDefaultButton(QComboBox* box) {
    // A box that is not editable has no line edit and is left as it is.
    if (box->lineEdit() != nullptr) box->lineEdit()->installEventFilter(new EnterFilter(box));
}

}  // namespace ravelto::ui

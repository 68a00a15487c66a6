/*
 * A dialog for designing print forms. It edits a form's header (name, background image, paper size
 * in mm, flags) and places numbered item slots on a scaled preview page. Every edit goes to a
 * print::FormDesigner built over forms_ and the preview expansion. Each handler passes its change
 * inside Guard, then ShowSlot or FormShow reads the designer's state back into the controls, so a
 * refused value reappears as what is stored. loading_ is raised while controls are filled from the
 * designer, and ready_ decides whether item labels are drawn. Every closing goes through done,
 * which cancels unposted edits unless the dialog was accepted.
 */
#include "ui/print/car_print_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/ledger/questions.h"
#include "core/print/form_background.h"
#include "core/print/layout_units.h"
#include "core/text/cp932.h"
#include "ui/components/dialog_look.h"
#include "ui/components/restore_pos.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// The size an item without one is shown at, as it prints.
constexpr int kPlainItemPoints = 10;

QString Number(int64_t value) {
    return QString::number(value);
}

}  // namespace

// The designer is built while `sources` still holds the preview sources; after the move below it
// is empty. Without sources, the designer and every later layout use blank_expansion_.
void TCarPrintForm::Edit(std::unique_ptr<print::PreviewSources> sources) {
    designer_ = std::make_unique<print::FormDesigner>(
        forms_, sources ? sources->expansion : blank_expansion_);
    sources_ = std::move(sources);
    ApplyItemFont(ToQ(forms_.ItemFont()));
    if (isVisible()) FormShow();
}

// Until this timer fires, FormShow and ShowSlot draw the page and image but no item labels; once
// ready_ is set, the current form is shown again with its labels.
void TCarPrintForm::Timer1Timer() {
    ready_ = true;
    if (isVisible()) FormShow();
}

void TCarPrintForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Only std::exception is caught, shown through ShowError and turned into false; any other
// exception passes through. Callers use the result to stop, or ignore it and redraw anyway.
bool TCarPrintForm::Guard(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        return false;
    }
}

void TCarPrintForm::Refuse(const QString& message) {
    questions_.Warn(FromQ(message));
}

void TCarPrintForm::ApplyItemFont(const QString& face) {
    Edit1->setText(face);
    for (QLabel* label : PrintLabel) {
        QFont font = label->font();
        font.setFamily(face);
        label->setFont(font);
    }
}

// Fills the header controls and the X/Y ranges from the designer's current form. The navigator
// follows forms_: with count 3 and current 1, buttons 0 and 1 (first, prior) are off and 2 and 3
// (next, last) are on. Button 4 (insert) stays on while count is below kMaxForms.
void TCarPrintForm::ShowForm() {
    ++loading_;
    const print::FormHeader h = designer_->CurrentHeader();
    DBEdit1->setText(ToQ(h.name));
    DBEdit2->setText(ToQ(h.image));
    DBEdit3->setText(Number(h.width_mm));
    DBEdit4->setText(Number(h.height_mm));
    for (QLineEdit* edit : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
        edit->setModified(false);
    CalDBCheckBox->setChecked(h.date_words);
    DBCheckBox1->setChecked(h.continuous);
    CheckBox1->setChecked(h.print_image);
    LenDBComboBox->setCurrentIndex(h.date_width);
    XScrollBar->setRange(0, designer_->ExtentX());
    YScrollBar->setRange(0, designer_->ExtentY());
    const int count = forms_.Count();
    const int current = forms_.Current();
    NavButtons[0]->setEnabled(current > 1);
    NavButtons[1]->setEnabled(current > 1);
    NavButtons[2]->setEnabled(current < count);
    NavButtons[3]->setEnabled(current < count);
    NavButtons[4]->setEnabled(count < print::kMaxForms);
    --loading_;
}

// The file is found from the forms directory and the header's stored image name. Auto-transform
// lets the reader apply the orientation the image file records.
void TCarPrintForm::LoadImage() {
    const std::filesystem::path file =
        print::PreviewImageFile(forms_.Directory(), designer_->CurrentHeader().image);
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A missing or unreadable image leaves a white page.
    Image1->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

// Redraws the whole page. A failing ChooseSlot(1) is reported but the layout still runs; a failing
// layout returns and leaves the old page. The page and image are at least 1×1, and the view
// scrolls back to its origin. NoScrollBar is set to slot 1 under loading_, and ShowSlot then shows
// the designer's current slot.
void TCarPrintForm::FormShow() {
    ShowForm();
    const int scale = print::PreviewScale(ScaleComboBox->currentText().toInt());
    Guard([this] { designer_->ChooseSlot(1); });
    print::PreviewPage page;
    if (!Guard([&] { page = designer_->Layout(scale); })) return;
    Page->resize(std::max(1, page.width), std::max(1, page.height));
    Image1->setGeometry(0, 0, std::max(1, page.width), std::max(1, page.height));
    LoadImage();
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    if (ready_) {
        for (const print::PreviewItem& item : page.items)
            ShowLabel(item);
    }
    ++loading_;
    NoScrollBar->setValue(1);
    --loading_;
    ShowSlot();
}

// Lays the items out again at the designer's current scale without resizing the page or reloading
// the image. It is used after a change that alters item text or fonts but not the paper.
void TCarPrintForm::LayOutItems() {
    const print::PreviewPage page =
        print::LayoutPreview(designer_->CurrentForm(),
                             sources_ ? sources_->expansion : blank_expansion_, designer_->Scale());
    for (const print::PreviewItem& item : page.items)
        ShowLabel(item);
}

// Slots are 1-based: slot 1 draws into PrintLabel[0]. An item without a size is shown at 10 points
// converted to the preview scale, with at least 1 point either way. raise keeps the label above
// the background image.
void TCarPrintForm::ShowLabel(const print::PreviewItem& item) {
    QLabel* label = PrintLabel[static_cast<size_t>(item.slot - 1)];
    if (!item.visible) {
        label->hide();
        return;
    }
    label->setText(ToQ(item.text));
    QFont font = label->font();
    const int size = item.font_size > 0 ? item.font_size
                                        : print::ToPreview(kPlainItemPoints, designer_->Scale());
    font.setPointSize(std::max(1, size));
    label->setFont(font);
    label->adjustSize();
    label->move(item.left, item.top);
    label->show();
    label->raise();
}

// Ranges are set before values, so a value beyond the old extent is not clamped. The item text is
// replaced only when it differs. The date-width controls are shown only for a date item.
void TCarPrintForm::ShowSlot() {
    const print::SlotView v = designer_->Current();
    ++loading_;
    NoPanel->setText(Number(v.slot));
    if (NoScrollBar->value() != v.slot) NoScrollBar->setValue(v.slot);
    if (MenuDBComboBox->currentText() != ToQ(v.values.item))
        MenuDBComboBox->setEditText(ToQ(v.values.item));
    XScrollBar->setRange(0, designer_->ExtentX());
    YScrollBar->setRange(0, designer_->ExtentY());
    XScrollBar->setValue(v.values.x);
    YScrollBar->setValue(v.values.y);
    XPosDBEdit->setText(Number(v.values.x));
    YPosDBEdit->setText(Number(v.values.y));
    XPosDBEdit->setModified(false);
    YPosDBEdit->setModified(false);
    XPosPanel->setText(Number(v.x_mm));
    YPosPanel->setText(Number(v.y_mm));
    FSizDBComboBox->setEditText(v.values.size > 0 ? Number(v.values.size) : QString());
    FSizDBComboBox->lineEdit()->setModified(false);
    DateSPPanel->setVisible(v.item.date_item);
    LenDBComboBox->setVisible(v.item.date_item);
    --loading_;
    if (ready_) ShowLabel(v.item);
}

// If the designer cannot leave the current slot, the scroll bar is put back on the slot it still
// holds. loading_ marks that as not the user's change.
void TCarPrintForm::NoScrollBarChange() {
    const int n = NoScrollBar->value();
    if (!Guard([&] { designer_->ChooseSlot(n); })) {
        // The slot stays where the edits are that could not be stored.
        ++loading_;
        NoScrollBar->setValue(designer_->CurrentSlot());
        --loading_;
        return;
    }
    ShowSlot();
}

void TCarPrintForm::PrintLabelClick(int n) {
    NoScrollBar->setValue(n);  // chooses the slot through NoScrollBarChange
}

// If the text cannot be converted, FromQKeeping is given the current item to fall back on.
void TCarPrintForm::MenuDBComboBoxChange() {
    const QString text = MenuDBComboBox->currentText();
    // A character Shift-JIS cannot hold is said, and the item stays as it was.
    Guard([&] { designer_->SetItem(FromQKeeping(text, designer_->Current().values.item)); });
    ShowSlot();
}

// The value goes straight to the designer; ShowSlot then shows what was stored.
void TCarPrintForm::XScrollBarChange() {
    const int value = XScrollBar->value();
    Guard([&] { designer_->SetX(value); });
    ShowSlot();
}

void TCarPrintForm::YScrollBarChange() {
    const int value = YScrollBar->value();
    Guard([&] { designer_->SetY(value); });
    ShowSlot();
}

// Text that cannot be converted to CP932 leaves `typed` empty and is read like any other text. A
// value ReadTypedNumber rejects brings the warning. Either way ShowSlot puts back the stored X.
void TCarPrintForm::XPosDBEditChange() {
    std::string typed;
    try {
        typed = FromQ(XPosDBEdit->text());
    } catch (const std::exception&) {
    }
    const std::optional<int64_t> value = print::ReadTypedNumber(typed);
    if (!value) {
        Refuse(QStringLiteral("Ｘ座標は数字で入力してください。"));
    } else {
        Guard([&] { designer_->SetX(*value); });
    }
    ShowSlot();
}

void TCarPrintForm::YPosDBEditChange() {
    std::string typed;
    try {
        typed = FromQ(YPosDBEdit->text());
    } catch (const std::exception&) {
    }
    const std::optional<int64_t> value = print::ReadTypedNumber(typed);
    if (!value) {
        Refuse(QStringLiteral("Ｙ座標は数字で入力してください。"));
    } else {
        Guard([&] { designer_->SetY(*value); });
    }
    ShowSlot();
}

// The warning comes only when nothing was stored and the text is not a number or lies outside
// 1..kMaxItemSize. For example "0" warns; an in-range value whose SetSize threw was already
// reported by Guard and gets no second message.
void TCarPrintForm::FSizDBComboBoxClick() {
    std::string typed;
    try {
        typed = FromQ(FSizDBComboBox->currentText());
    } catch (const std::exception&) {
    }
    const std::optional<int64_t> value = print::ReadTypedNumber(typed);
    bool stored = false;
    if (value) Guard([&] { stored = designer_->SetSize(*value); });
    if (!stored && (!value || *value < 1 || *value > print::FormDesigner::kMaxItemSize))
        Refuse(QStringLiteral("文字サイズは1から%1までの数字で入力してください。")
                   .arg(print::FormDesigner::kMaxItemSize));
    ShowSlot();
}

// The date width alters how date items print, so every item is laid out again.
void TCarPrintForm::LenDBComboBoxChange() {
    const int width = LenDBComboBox->currentIndex();
    Guard([&] { designer_->SetDateWidth(width); });
    LayOutItems();
    ShowSlot();
}

// The font dialog opens on the first label's face at the current slot's size, or at 10 points when
// the slot has none. The face is stored for the whole form set and applied to every label. A
// chosen size goes to the current slot only. Without a ChooseFont hook nothing happens.
void TCarPrintForm::Edit1Click() {
    const print::SlotView v = designer_->Current();
    QFont current = PrintLabel[0]->font();
    current.setPointSize(v.values.size > 0 ? v.values.size : kPlainItemPoints);
    const std::optional<QFont> chosen = ChooseFont ? ChooseFont(current) : std::nullopt;
    if (!chosen) return;  // cancelled: face and size as they were
    std::string face;
    try {
        face = FromQ(chosen->family());
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        return;
    }
    if (!Guard([&] { forms_.SetItemFont(face); })) return;
    ApplyItemFont(ToQ(face));
    if (chosen->pointSize() > 0) Guard([&] { designer_->SetSize(chosen->pointSize()); });
    LayOutItems();
    ShowSlot();
}

namespace {

// A paper size typed: the value stored, or a message.
bool PaperSize(print::FormDesigner& designer, QLineEdit* edit, bool width, Questions& questions) {
    // Gives whether the size was stored. A non-number and a value the designer refuses both bring
    // the same message naming the side and the mm limit.
    std::string typed;
    try {
        typed = FromQ(edit->text());
    } catch (const std::exception&) {
    }
    const std::optional<int64_t> value = print::ReadTypedNumber(typed);
    const bool stored =
        value && (width ? designer.SetPaperWidth(*value) : designer.SetPaperHeight(*value));
    if (!stored) {
        questions.Warn(
            FromQ(QStringLiteral("%1は1から%2までの数字(mm)で入力してください。")
                      .arg(width ? QStringLiteral("印刷横サイズ") : QStringLiteral("印刷縦サイズ"))
                      .arg(print::FormDesigner::kMaxPaperMm)));
    }
    return stored;
}

}  // namespace

// FormShow runs whether or not the width was stored. The paper size decides the page and the
// extents, so the page is redrawn from what the designer holds.
void TCarPrintForm::DBEdit3Change() {
    Guard([&] { PaperSize(*designer_, DBEdit3, true, questions_); });
    FormShow();
}

void TCarPrintForm::DBEdit4Change() {
    Guard([&] { PaperSize(*designer_, DBEdit4, false, questions_); });
    FormShow();
}

// Only the chosen file's base name is stored; LoadImage finds it again in the forms directory. The
// header and image are refreshed without laying the items out again.
void TCarPrintForm::ReadButtonClick() {
    FileDialogRequest request;
    request.caption = sj("印刷フォーム");
    request.directory = forms_.Directory();
    request.filters = {{sj("ｲﾒｰｼﾞﾌｧｲﾙ"), "*.jpg;*.bmp"}};
    const std::optional<std::filesystem::path> chosen = questions_.OpenFile(request);
    if (!chosen) return;
    if (!Guard([&] { designer_->SetImage(print::ImageBaseName(*chosen)); })) return;
    ShowForm();
    LoadImage();
}

// Buttons 0 to 3 move among the forms; any other index inserts a new form. The page is redrawn
// even if the move failed.
void TCarPrintForm::DBNavigator1Click(int button) {
    Guard([&] {
        switch (button) {
            case 0:
                designer_->Move(print::FormMove::First);
                break;
            case 1:
                designer_->Move(print::FormMove::Prior);
                break;
            case 2:
                designer_->Move(print::FormMove::Next);
                break;
            case 3:
                designer_->Move(print::FormMove::Last);
                break;
            default:
                designer_->Insert();
                break;
        }
    });
    FormShow();
}

// The same check box also allows dragging labels in eventFilter.
void TCarPrintForm::CheckBox2Click() {
    PosSetPanel->setVisible(CheckBox2->isChecked());
}

void TCarPrintForm::OKBtnClick() {
    // What is being typed counts too.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    if (!Guard([&] { designer_->PostAll(); })) return;  // stays open with every edit
    accept();
}

void TCarPrintForm::CancelBtnClick() {
    reject();
}

// OK, Cancel and the window's close all end here. Only an accepted result keeps the designer's
// edits.
void TCarPrintForm::done(int result) {
    if (result != QDialog::Accepted) designer_->CancelAll();
    // Every closing writes the name list; the window closes all the same.
    Guard([&] { forms_.FormCloseQuery(); });
    // OK and ｷｬﾝｾﾙ hide the window without a close event: its placement is
    // kept here.
    if (restore_pos_) Guard([this] { restore_pos_->Save(); });
    QDialog::done(result);
}

void TCarPrintForm::SpeedButton1Click() {
    if (ShowPrintFunctions) ShowPrintFunctions();
}

// OK and Cancel sit at one and two thirds of BtnPanel's width, shifted left by a fixed amount.
// SpeedButton1 stays 8 pixels from the right edge.
void TCarPrintForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int third = BtnPanel->width() / 3;
    OKBtn->move(third - 37, OKBtn->y());
    CancelBtn->move(third * 2 - 37, CancelBtn->y());
    SpeedButton1->move(BtnPanel->width() - SpeedButton1->width() - 8, SpeedButton1->y());
}

// Return or Enter without modifiers moves the focus on, in every watched control. A click on
// Edit1, or a double click on the size box, opens the font dialog. Press, move and release on a
// print label choose and drag its slot.
bool TCarPrintForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    if (watched == Edit1 && type == QEvent::MouseButtonRelease) {
        Edit1Click();
        return true;
    }
    if (watched == FSizDBComboBox->lineEdit() && type == QEvent::MouseButtonDblClick) {
        Edit1Click();
        return true;
    }
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == nullptr || label->parentWidget() != Page || label == Image1)
        return QDialog::eventFilter(watched, event);
    // The slot comes from the label's name after its 10-character prefix: "PrintLabel12" gives 12.
    const int n = label->objectName().mid(10).toInt();  // "PrintLabel" + N
    if (type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        PrintLabelClick(n);
        // A drag starts only if the press made this slot current and positioning is switched on; 0
        // means no drag.
        drag_slot_ = designer_->CurrentSlot() == n && CheckBox2->isChecked() ? n : 0;
        drag_grip_ = mouse->position().toPoint();
        dragged_ = false;
        return true;
    }
    if (type == QEvent::MouseMove && drag_slot_ == n) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) return false;
        // The label's new top-left in Page coordinates keeps the grabbed point under the cursor.
        // Grabbed at (5,3) with the cursor at (105,53), it goes to (100,50).
        const QPoint at = label->mapToParent(mouse->position().toPoint()) - drag_grip_;
        // Movement under the platform's drag distance is swallowed, so a plain click does not
        // nudge the item.
        if (!dragged_ && (at - label->pos()).manhattanLength() < QApplication::startDragDistance())
            return true;
        dragged_ = true;
        // Through the scroll bars, as if they had been moved there.
        XScrollBar->setValue(print::PositionFromPreview(at.x(), designer_->Scale()));
        YScrollBar->setValue(print::PositionFromPreview(at.y(), designer_->Scale()));
        return true;
    }
    if (type == QEvent::MouseButtonRelease && drag_slot_ == n) {
        drag_slot_ = 0;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ravelto::ui

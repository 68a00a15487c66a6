/*
 * Builds the 印刷機能修正 window with three panels, one per calibration profile. Each panel holds a
 * scale as numerator and denominator, vertical and horizontal offsets in mm, a character width and
 * a printer name. The constructor reads the files in dir_ through print::ReadCalibration and loads
 * them with SetValues. OK collects the values with Values and writes them through
 * print::WriteCalibration, closing only if that does not throw. kept_printers_ carries each
 * profile's stored printer name across this round trip, so a name absent from the offered list is
 * written back unchanged.
 */
#include "ui/print/tool_edit_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>

#include "core/ledger/questions.h"
#include "ui/components/dialog_look.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// Every numeric field is a spin box, so a value outside [low, high] cannot be typed, and a loaded
// value outside it is clamped by QSpinBox::setValue.
QSpinBox* Spin(QWidget* parent, const QString& name, int low, int high) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setMinimumWidth(64);
    return box;
}

}  // namespace

TToolEditForm::TToolEditForm(std::filesystem::path dir, const QStringList& printers,
                             Questions& questions, QWidget* parent)
    : QDialog(parent), dir_(std::move(dir)), questions_(questions) {
    setObjectName(QStringLiteral("ToolEditForm"));
    setWindowTitle(QStringLiteral("印刷機能修正"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFont(DesignFont());

    const QString lines[3] = {
        QStringLiteral("プリンターによって尺度が異なる場合があります。"),
        QStringLiteral("印刷したものが小さい場合は、左側を減少させてください。"),
        QStringLiteral("その場合は、実際に印刷しながら尺度の左側を変更してください。")};
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    for (int i = 0; i < 3; ++i) {
        Label[static_cast<size_t>(i)] = new QLabel(lines[i], this);
        Label[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        layout->addWidget(Label[static_cast<size_t>(i)]);
    }

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* panels = new QVBoxLayout(inner);
    // With zero or one printer the name lists stay empty and hidden and only the first panel is
    // shown; its numbers are still profile 0.
    const bool several = printers.size() > 1;
    for (int p = 0; p < 3; ++p) {
        Profile& profile = profiles[static_cast<size_t>(p)];
        auto* panel = new QGroupBox(QStringLiteral("プリンタ%1").arg(p + 1), inner);
        panel->setObjectName(QStringLiteral("Panel%1").arg(p + 1));
        profile.panel = panel;
        const QString n = QString::number(p + 1);
        // The scale is a ratio of two boxes, each 1 to 1000, so the denominator is never zero.
        // Offsets are whole mm from -10 to 10, and the width runs from 0 to 1000 in the /10 unit
        // the label names.
        profile.numerator = Spin(panel, QStringLiteral("ScaleEdit") + n, 1, 1000);
        profile.denominator = Spin(panel, QStringLiteral("ScaleBaseEdit") + n, 1, 1000);
        profile.offset_y = Spin(panel, QStringLiteral("TopEdit") + n, -10, 10);
        profile.offset_x = Spin(panel, QStringLiteral("LeftEdit") + n, -10, 10);
        profile.char_width = Spin(panel, QStringLiteral("WidthEdit") + n, 0, 1000);

        auto* scale = new QHBoxLayout;
        scale->addWidget(new QLabel(QStringLiteral("プリンタ尺度"), panel));
        scale->addWidget(profile.numerator);
        scale->addWidget(new QLabel(QStringLiteral("／"), panel));
        scale->addWidget(profile.denominator);
        scale->addStretch();
        auto* position = new QHBoxLayout;
        position->addWidget(new QLabel(QStringLiteral("印字位置縦"), panel));
        position->addWidget(profile.offset_y);
        position->addWidget(new QLabel(QStringLiteral("mm　横"), panel));
        position->addWidget(profile.offset_x);
        position->addWidget(new QLabel(QStringLiteral("mm"), panel));
        position->addStretch();
        auto* width = new QHBoxLayout;
        width->addWidget(new QLabel(QStringLiteral("印字幅"), panel));
        width->addWidget(profile.char_width);
        width->addWidget(new QLabel(QStringLiteral("/10 （金額等の位置揃え）"), panel));
        width->addStretch();

        profile.printer_row = new QWidget(panel);
        profile.printer_row->setObjectName(QStringLiteral("PrinterRow") + n);
        auto* row = new QHBoxLayout(profile.printer_row);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(QStringLiteral("プリンタ名："), profile.printer_row));
        profile.printer = new QComboBox(profile.printer_row);
        profile.printer->setObjectName(QStringLiteral("PrinterBox") + n);
        profile.printer->setMinimumWidth(220);
        // The empty first entry lets a profile name no printer. The installed printers follow it,
        // so each name's combo index is one more than its place in printers.
        if (several) {
            profile.printer->addItem(QString());
            profile.printer->addItems(printers);
        }
        row->addWidget(profile.printer, 1);

        auto* box = new QVBoxLayout(panel);
        box->addLayout(scale);
        box->addLayout(position);
        box->addLayout(width);
        box->addWidget(profile.printer_row);
        panels->addWidget(panel);
        // One printer: its calibration alone, without a name to choose.
        profile.printer_row->setVisible(several);
        // Panels 2 and 3 exist in both cases, so SetValues and Values always cover three profiles;
        // only their visibility changes.
        if (p > 0) panel->setVisible(several);
    }
    panels->addStretch();
    ScrollBox1->setWidget(inner);
    layout->addWidget(ScrollBox1, 1);

    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // The band has a fixed height and its buttons are placed by geometry rather than by a layout;
    // resizeEvent moves them to the thirds.
    Panel4->setFixedHeight(41);
    OKBtn = new QPushButton(QStringLiteral("OK(&Y)"), Panel4);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), Panel4);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    for (QPushButton* button : {OKBtn, CancelBtn})
        button->setGeometry(0, 8, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &TToolEditForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TToolEditForm::CancelBtnClick);
    layout->addWidget(Panel4);

    SetValues(print::ReadCalibration(dir_));
    // The window is smaller when only one panel is shown.
    resize(several ? 460 : 420, several ? 520 : 260);
}

void TToolEditForm::SetValues(const print::CalibrationProfiles& values) {
    for (size_t p = 0; p < profiles.size(); ++p) {
        const print::Calibration& c = values.profiles[p];
        profiles[p].numerator->setValue(c.scale_numerator);
        profiles[p].denominator->setValue(c.scale_denominator);
        profiles[p].offset_y->setValue(c.offset_y_mm);
        profiles[p].offset_x->setValue(c.offset_x_mm);
        profiles[p].char_width->setValue(c.char_width);
        // A printer no longer installed keeps its name in the files.
        kept_printers_[p] = values.printers[p];
        // findText returns -1 when the stored name is not in the list, which is always so with one
        // printer because the list is empty. That leaves no entry current, and Values then falls
        // back to kept_printers_.
        const int at = profiles[p].printer->findText(ToQ(values.printers[p]));
        profiles[p].printer->setCurrentIndex(at);
    }
}

print::CalibrationProfiles TToolEditForm::Values() const {
    print::CalibrationProfiles values;
    for (size_t p = 0; p < profiles.size(); ++p) {
        print::Calibration& c = values.profiles[p];
        c.scale_numerator = profiles[p].numerator->value();
        c.scale_denominator = profiles[p].denominator->value();
        c.offset_y_mm = profiles[p].offset_y->value();
        c.offset_x_mm = profiles[p].offset_x->value();
        c.char_width = profiles[p].char_width->value();
        const QComboBox* box = profiles[p].printer;
        // Only index -1, nothing selected, returns the stored name. A chosen entry's text goes
        // back through Utf8ToCp932Lossy, and index 0, the blank entry, gives an empty name.
        values.printers[p] = box->currentIndex() >= 0
                                 ? Utf8ToCp932Lossy(box->currentText().toStdString())
                                 : kept_printers_[p];
    }
    return values;
}

// Values() is built fresh from the controls. On a throw the error is shown and the window keeps
// the typed values without closing.
void TToolEditForm::OKBtnClick() {
    try {
        print::WriteCalibration(dir_, Values());
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        return;
    }
    accept();
}

void TToolEditForm::CancelBtnClick() {
    reject();
}

// Each 75-pixel button is centred on its point, with its left edge 37 px before it. With a
// 420-wide band, third is 140, so OK sits at x 103 and ｷｬﾝｾﾙ at x 243; y stays at the 8 set in the
// constructor.
void TToolEditForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int third = Panel4->width() / 3;
    OKBtn->move(third - 37, OKBtn->y());
    CancelBtn->move(third * 2 - 37, CancelBtn->y());
}

}  // namespace ravelto::ui

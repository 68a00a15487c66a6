/*
 * Builds the title-colour dialog: three labelled, editable combo boxes over the colour names.
 * SetValues fills them from a TitleColors and Values reads them back, and OK is refused while any
 * text fails CheckShiftJis. shown_ holds the values last set, and Values passes each of them to
 * FromQKeeping together with its box's text. ApplyNamedColor, outside the class, paints widgets
 * with the colour a name maps to. The dialog re-centres itself on the screen each time it is
 * shown.
 */
#include "ui/components/color_dlg.h"

#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/ledger/questions.h"
#include "core/ledgerwin/settings_dialogs.h"
#include "platform/system_colors.h"
#include "ui/components/enter_in_list.h"
#include "ui/components/user_set_form.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

QComboBox* MakeColorBox(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // Editable so a name can be typed as well as picked; NoInsert keeps typed text out of the
    // list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(16);
    box->setMinimumWidth(320);
    EnterPressesDefaultButton(box);
    for (const auto& color_name : ColorNames())
        box->addItem(ToQ(color_name));
    // The list drops down while typing; names are found by any part of them,
    // as most begin with a space.
    auto* completer = new QCompleter(box->model(), box);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    box->setCompleter(completer);
    return box;
}

}  // namespace

TColorDlg::TColorDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ColorDlg"));
    setWindowTitle(QString::fromUtf8(dialog_text::kColorCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(Bevel1);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(10);
    // Pointers to the member pointers let one loop create and store all three pairs. Label i names
    // box i and becomes its buddy, so the label's mnemonic focuses that box.
    QLabel** labels[3] = {&Label1, &Label2, &Label3};
    QComboBox** boxes[3] = {&ColorComboBox1, &ColorComboBox2, &ColorComboBox3};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(QString::fromUtf8(dialog_text::kColorLabels[i]), Bevel1);
        *boxes[i] = MakeColorBox(Bevel1, QStringLiteral("ColorComboBox%1").arg(i + 1));
        (*labels[i])->setBuddy(*boxes[i]);
        grid->addWidget(*labels[i], i, 0);
        grid->addWidget(*boxes[i], i, 1);
    }

    OKBtn = new QPushButton(QString::fromUtf8(dialog_text::kOk), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TColorDlg::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A default TitleColors sets both the boxes and shown_, even if the caller never calls
    // SetValues.
    SetValues(TitleColors());
}

void TColorDlg::SetValues(const TitleColors& values) {
    shown_ = values;
    ColorComboBox1->setEditText(ToQ(values.Titles));
    ColorComboBox2->setEditText(ToQ(values.Borders));
    ColorComboBox3->setEditText(ToQ(values.ReadOnly));
}

TitleColors TColorDlg::Values() const {
    TitleColors values;
    // On an editable box currentText is the edit text, so typed names are read as well as picked
    // ones.
    values.Titles = FromQKeeping(ColorComboBox1->currentText(), shown_.Titles);
    values.Borders = FromQKeeping(ColorComboBox2->currentText(), shown_.Borders);
    values.ReadOnly = FromQKeeping(ColorComboBox3->currentText(), shown_.ReadOnly);
    return values;
}

void TColorDlg::accept() {
    // If any of the three texts fails the check, the dialog stays open.
    if (!CheckShiftJis(this, {ColorComboBox1->lineEdit(), ColorComboBox2->lineEdit(),
                              ColorComboBox3->lineEdit()}))
        return;
    QDialog::accept();
}

// Returns false without touching any widget when the looked-up colour converts to an invalid
// QColor. Otherwise it sets the Window, Base and Button roles, so panels, edit fields and buttons
// all take the colour. Auto-fill is turned on because without it a child widget does not paint its
// Window background.
bool ApplyNamedColor(std::string_view cp932_name, const QList<QWidget*>& elements) {
    QColor color = platform::ToQColor(ColorByName(cp932_name));
    if (!color.isValid()) return false;
    for (QWidget* element : elements) {
        QPalette palette = element->palette();
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, color);
        element->setPalette(palette);
        element->setAutoFillBackground(true);
    }
    return true;
}

void TColorDlg::showEvent(QShowEvent* event) {
    // Centred on the screen.
    if (QScreen* screen = this->screen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    QDialog::showEvent(event);
}

}  // namespace ravelto::ui

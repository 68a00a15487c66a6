/*
 * Edits the list print settings in one dialog: the printed and unprinted items in order, the frame
 * style, the per-page and line counts, the date position and size, separators, and the list font.
 * SetValues keeps a copy of the whole settings and fills the widgets from it. Values starts from
 * that copy and overwrites only what the widgets hold, so the item lists and the font come from
 * settings_, which ShowLists hands to the list pair and Button1Click changes. The constructor
 * loads default settings first.
 */
#include "ui/print/print_pat_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/ledger/questions.h"
#include "core/text/cp932.h"
#include "ui/components/dialog_look.h"
#include "ui/components/list_pair.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// All number boxes are the same narrow, right-aligned edit. Their contents stay text in the
// settings, exactly as typed.
QLineEdit* MakeBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(60);
    box->setAlignment(Qt::AlignRight);
    return box;
}

std::string BoxText(const QLineEdit* box) {
    // Uses the lossy CP932 conversion, unlike FromQ, which throws TextError.
    return Utf8ToCp932Lossy(box->text().toStdString());
}

}  // namespace

TPrintPatDlg::TPrintPatDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintPatDlg"));
    setWindowTitle(QStringLiteral("印刷設定"));
    FixedDialogLook(*this);

    // The items and their order.
    GroupBox1 =
        new ListPair(QStringLiteral("印刷項目"),
                     {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                      QStringLiteral("出力しない項目"), QStringLiteral("出力する項目"), 320},
                     this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The pair's right, left, up and down controls are kept as SpeedButton1 to SpeedButton4, in
    // that order.
    ListBox1 = GroupBox1->LeftList;
    ListBox2 = GroupBox1->RightList;
    SpeedButton1 = GroupBox1->RightButton;
    SpeedButton2 = GroupBox1->LeftButton;
    SpeedButton3 = GroupBox1->UpButton;
    SpeedButton4 = GroupBox1->DownButton;

    // The frame.
    RadioGroup1 = new QGroupBox(QStringLiteral("境界線"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The group's ids are the indexes 0 to 2, the same values SetValues and Values cast to and
    // from FrameStyle.
    frame_group_ = new QButtonGroup(this);
    auto* frames = new QVBoxLayout(RadioGroup1);
    const char* frame_captions[] = {"境界線無し", "境界線行", "境界線全て"};
    for (int i = 0; i < 3; ++i) {
        frame_buttons_[i] = new QRadioButton(QString::fromUtf8(frame_captions[i]), RadioGroup1);
        frame_buttons_[i]->setObjectName(QStringLiteral("Frame%1").arg(i));
        frame_group_->addButton(frame_buttons_[i], i);
        frames->addWidget(frame_buttons_[i]);
    }

    // Pages and lines.
    auto* pages = new QGroupBox(QStringLiteral("行数"), this);
    pages->setObjectName(QStringLiteral("GroupBox2"));
    Edit1 = MakeBox(pages, "Edit1");
    Edit2 = MakeBox(pages, "Edit2");
    Edit3 = MakeBox(pages, "Edit3");
    auto* page_grid = new QGridLayout(pages);
    page_grid->addWidget(new QLabel(QStringLiteral("１頁に印刷する件数"), pages), 0, 0);
    page_grid->addWidget(Edit1, 0, 1);
    page_grid->addWidget(new QLabel(QStringLiteral("件"), pages), 0, 2);
    page_grid->addWidget(new QLabel(QStringLiteral("先頭"), pages), 1, 0);
    page_grid->addWidget(Edit2, 1, 1);
    page_grid->addWidget(new QLabel(QStringLiteral("行"), pages), 1, 2);
    page_grid->addWidget(new QLabel(QStringLiteral("各行"), pages), 2, 0);
    page_grid->addWidget(Edit3, 2, 1);
    page_grid->addWidget(new QLabel(QStringLiteral("行"), pages), 2, 2);

    // The print date and the numbers.
    auto* date = new QGroupBox(QStringLiteral("印刷日付"), this);
    date->setObjectName(QStringLiteral("GroupBox3"));
    DayPEdit = MakeBox(date, "DayPEdit");
    DaySEdit = MakeBox(date, "DaySEdit");
    auto* date_grid = new QGridLayout(date);
    date_grid->addWidget(new QLabel(QStringLiteral("日付の位置"), date), 0, 0);
    date_grid->addWidget(DayPEdit, 0, 1);
    date_grid->addWidget(new QLabel(QStringLiteral("桁"), date), 0, 2);
    date_grid->addWidget(new QLabel(QStringLiteral("日付の文字サイズ"), date), 1, 0);
    date_grid->addWidget(DaySEdit, 1, 1);
    date_grid->addWidget(new QLabel(QStringLiteral("ポイント"), date), 1, 2);
    auto* no_date =
        new QLabel(QStringLiteral("文字サイズが空か 0 のときは\n日付を印刷しません"), date);
    date_grid->addWidget(no_date, 2, 0, 1, 3);
    CheckBox1 = new QCheckBox(QStringLiteral("位取り点の付加"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    // The list font.
    Button1 = new QPushButton(QStringLiteral("印刷文字サイズ変更"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // With auto-default off, the button does not become the default when it has focus, so Enter
    // does not open the font dialog.
    Button1->setAutoDefault(false);
    FontLabel = new QLabel(this);
    FontLabel->setObjectName(QStringLiteral("FontLabel"));
    FontLabel->setFrameShape(QFrame::StyledPanel);
    FontLabel->setAlignment(Qt::AlignCenter);

    auto* side = new QVBoxLayout;
    side->addWidget(RadioGroup1);
    side->addWidget(pages);
    side->addWidget(date);
    side->addWidget(CheckBox1);
    side->addStretch();
    side->addWidget(FontLabel);
    side->addWidget(Button1);
    auto* body = new QHBoxLayout;
    body->addWidget(GroupBox1, 1);
    body->addLayout(side);

    QHBoxLayout* buttons = OkCancelRow(*this, OKBtn, CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TPrintPatDlg::Button1Click);

    SetValues(print::ListPrintSettings());
}

void TPrintPatDlg::SetValues(const print::ListPrintSettings& settings) {
    settings_ = settings;
    const int frame = static_cast<int>(settings.frame);
    // A frame value outside 0 to 2 checks no button and leaves any earlier check as it was.
    if (frame >= 0 && frame < 3) frame_buttons_[frame]->setChecked(true);
    Edit1->setText(ToQ(settings.per_page));
    Edit2->setText(ToQ(settings.leading));
    Edit3->setText(ToQ(settings.after_row));
    DayPEdit->setText(ToQ(settings.date_position));
    DaySEdit->setText(ToQ(settings.date_size));
    CheckBox1->setChecked(settings.separators);
    ShowLists();
    ShowFont();
}

print::ListPrintSettings TPrintPatDlg::Values() const {
    // Fields without a widget here, such as the item lists and the font, come through from
    // settings_ unchanged.
    print::ListPrintSettings settings = settings_;
    const int frame = frame_group_->checkedId();
    // No checked button gives -1, which is stored as frame 0.
    settings.frame = static_cast<print::FrameStyle>(frame >= 0 ? frame : 0);
    settings.per_page = BoxText(Edit1);
    settings.leading = BoxText(Edit2);
    settings.after_row = BoxText(Edit3);
    settings.date_position = BoxText(DayPEdit);
    settings.date_size = BoxText(DaySEdit);
    settings.separators = CheckBox1->isChecked();
    return settings;
}

void TPrintPatDlg::ShowLists() {
    // The pair receives the addresses of the lists held in settings_, and Values reads the lists
    // only from settings_.
    GroupBox1->SetNames(&settings_.not_printed, &settings_.printed);
}

void TPrintPatDlg::ShowFont() {
    FontLabel->setText(
        QStringLiteral("%1　%2 ポイント").arg(ToQ(settings_.font.name)).arg(settings_.font.size));
}

void TPrintPatDlg::Button1Click() {
    // The dialog lists installed families: a name that stands for another
    // (ＭＳ ゴシック for IPAGothic) opens on the family it prints with.
    QFont named(ToQ(settings_.font.name));
    // QFontInfo reports the family the font system actually matched for the stored name.
    const QString family = QFontInfo(named).family();
    QFont current(family);
    // A stored size of zero or less opens the dialog at 9 points.
    current.setPointSize(settings_.font.size > 0 ? settings_.font.size : 9);
    QFontDialog dialog(current, this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("印刷文字の指定"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const QFont chosen = dialog.selectedFont();
    // For example, ＭＳ ゴシック opened as IPAGothic and accepted unchanged stays ＭＳ ゴシック. Picking any
    // other family stores that family's name.
    std::string name = settings_.font.name;
    try {
        // The same family keeps the name it was given.
        if (chosen.family() != family) name = FromQ(chosen.family());
    } catch (const TextError&) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("フォント「%1」は名前を Shift-JIS で表せないため"
                                            "使えません。ほかのフォントを選んでください。")
                                 .arg(chosen.family()));
        return;
    }
    // A font sized in pixels reports pointSize -1, so the size is then read from QFontInfo.
    const int points = chosen.pointSize() > 0 ? chosen.pointSize() : QFontInfo(chosen).pointSize();
    const int32_t color = settings_.font.color;
    settings_.font = print::ListFont::Chosen(std::move(name), points, 0);
    // The font dialog offers no colour: the list keeps its own.
    settings_.font.color = color;
    ShowFont();
}

}  // namespace ravelto::ui

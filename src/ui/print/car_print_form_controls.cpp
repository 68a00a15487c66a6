// The designer's controls as the window is built: the top band, the slot
// panel, the preview with its 240 labels, the buttons; their handlers are in
// car_print_form.cpp.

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

// Both the largest size the window may take and the size it opens at. Because setMaximumSize and
// resize both use these values, the user can shrink the window but can never stretch it past 620 ×
// 400 pixels.
constexpr int kMaxWidth = 620;
constexpr int kMaxHeight = 400;

// A captioned panel of the left band.
QLabel* Caption(QWidget* parent, const char* name, const QString& text, int width = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label->setAlignment(Qt::AlignCenter);
    if (width > 0) label->setFixedWidth(width);
    return label;
}

QLabel* Plain(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* LineEdit(QWidget* parent, const char* name, int width = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (width > 0) edit->setFixedWidth(width);
    return edit;
}

// A read-out of a position in mm.
QLabel* ReadOut(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(36);
    return label;
}

}  // namespace

TCarPrintForm::TCarPrintForm(print::PrintForms& forms, Questions& questions,
                             platform::UserSettings* settings, QWidget* parent)
    : QDialog(parent), forms_(forms), questions_(questions) {
    setObjectName(QStringLiteral("CarPrintForm"));
    setWindowTitle(QStringLiteral("印刷設定"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFont(DesignFont());
    // The designer starts with blank_expansion_, which is built from empty item sources. This
    // gives it an expansion to work with before Edit hands over real preview sources.
    designer_ = std::make_unique<print::FormDesigner>(forms_, blank_expansion_);

    // ---- Top band ----
    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TypeLabel = Plain(TopPanel, "TypeLabel", QStringLiteral("印刷タイプ："));
    DBNavigator1 = new QWidget(TopPanel);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    {
        // Zero margins and zero spacing place the five buttons edge to edge, so they read as one
        // navigator bar.
        auto* row = new QHBoxLayout(DBNavigator1);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // glyphs, hints and names are indexed in step with the value i passed to
        // DBNavigator1Click. The order must therefore stay first, prior, next, last, insert, which
        // matches the codes 0 to 4 that the handler expects.
        const QStyle::StandardPixmap glyphs[5] = {
            QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
            QStyle::SP_MediaSkipForward, QStyle::SP_FileDialogNewFolder};
        const QString hints[5] = {
            QStringLiteral("最初の印刷タイプ"), QStringLiteral("前の印刷タイプ"),
            QStringLiteral("次の印刷タイプ"), QStringLiteral("最後の印刷タイプ"),
            QStringLiteral("印刷タイプの追加")};
        const char* names[5] = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert"};
        for (int i = 0; i < 5; ++i) {
            auto* button = new QToolButton(DBNavigator1);
            button->setObjectName(QString::fromLatin1(names[i]));
            button->setIcon(style()->standardIcon(glyphs[i]));
            button->setToolTip(hints[i]);
            button->setFixedSize(22, 22);
            // With NoFocus, a click on a navigator button leaves the keyboard focus where it was.
            // It also keeps these buttons out of the event filter that the end of the constructor
            // installs on every focusable child.
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QToolButton::clicked, this, [this, i] { DBNavigator1Click(i); });
            row->addWidget(button);
            NavButtons[static_cast<size_t>(i)] = button;
        }
    }
    NameLabel = Plain(TopPanel, "NameLabel", QStringLiteral("印刷名："));
    DBEdit1 = LineEdit(TopPanel, "DBEdit1");
    FormLabel = Plain(TopPanel, "FormLabel", QStringLiteral("印刷フォーム："));
    DBEdit2 = LineEdit(TopPanel, "DBEdit2");
    ReadButton = new QPushButton(QStringLiteral("参照"), TopPanel);
    ReadButton->setObjectName(QStringLiteral("ReadButton"));
    // In a QDialog, an autoDefault button becomes the default while it has focus, so Enter would
    // press it. Turning autoDefault off stops Enter in a field from clicking 参照.
    ReadButton->setAutoDefault(false);
    ReadButton->setFixedWidth(44);
    HLabel = Plain(TopPanel, "HLabel", QStringLiteral("印刷横サイズ："));
    DBEdit3 = LineEdit(TopPanel, "DBEdit3", 48);
    Label1 = Plain(TopPanel, "Label1", QStringLiteral("mm"));
    VLabel = Plain(TopPanel, "VLabel", QStringLiteral("印刷縦サイズ："));
    DBEdit4 = LineEdit(TopPanel, "DBEdit4", 48);
    Label2 = Plain(TopPanel, "Label2", QStringLiteral("mm"));
    Label5 = Plain(TopPanel, "Label5", QStringLiteral("尺度："));
    Label6 = Plain(TopPanel, "Label6", QStringLiteral("1/"));
    ScaleComboBox = new QComboBox(TopPanel);
    ScaleComboBox->setObjectName(QStringLiteral("ScaleComboBox"));
    // The list holds "1" to "5". Index 1 selects "2", so the preview first shows the page at 1/2.
    for (int s = 1; s <= 5; ++s)
        ScaleComboBox->addItem(QString::number(s));
    ScaleComboBox->setCurrentIndex(1);
    {
        // The grid has a single column. Row 0 holds the navigator, name and image fields, and row
        // 1 holds the sizes and the scale.
        auto* grid = new QGridLayout(TopPanel);
        grid->setContentsMargins(6, 4, 6, 2);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(3);
        auto* first = new QHBoxLayout;
        first->addWidget(TypeLabel);
        first->addWidget(DBNavigator1);
        first->addSpacing(8);
        first->addWidget(NameLabel);
        first->addWidget(DBEdit1, 1);
        first->addSpacing(8);
        first->addWidget(FormLabel);
        first->addWidget(DBEdit2, 1);
        first->addWidget(ReadButton);
        auto* second = new QHBoxLayout;
        second->addWidget(HLabel);
        second->addWidget(DBEdit3);
        second->addWidget(Label1);
        second->addSpacing(12);
        second->addWidget(VLabel);
        second->addWidget(DBEdit4);
        second->addWidget(Label2);
        second->addSpacing(12);
        second->addWidget(Label5);
        second->addWidget(Label6);
        second->addWidget(ScaleComboBox);
        second->addStretch();
        grid->addLayout(first, 0, 0);
        grid->addLayout(second, 1, 0);
    }

    // ---- Left panel ----
    PointPanel = new QWidget(this);
    PointPanel->setObjectName(QStringLiteral("PointPanel"));
    // The left panel keeps a fixed 236 px width. The preview panel has stretch 1 in the middle
    // row, so all extra width goes to it.
    PointPanel->setFixedWidth(236);
    NPanel = Caption(PointPanel, "NPanel", QStringLiteral("NO."), 36);
    NoPanel = Caption(PointPanel, "NoPanel", QStringLiteral("1"), 36);
    // NoPanel starts at "1", which matches NoScrollBar. The bar's default value of 0 is clamped to
    // 1 when its range becomes 1 to kItemSlots.
    NoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    NoScrollBar = new QScrollBar(Qt::Horizontal, PointPanel);
    NoScrollBar->setObjectName(QStringLiteral("NoScrollBar"));
    // The bar's value is the slot number N itself, and its label is PrintLabel[N - 1]. A click in
    // the trough moves five slots, for example from slot 1 to slot 6.
    NoScrollBar->setRange(1, print::kItemSlots);
    NoScrollBar->setPageStep(5);
    CheckBox2 = new QCheckBox(QStringLiteral("修正モード"), PointPanel);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // The box is checked before CheckBox2Click is connected further down. Its handler therefore
    // does not run for this starting state.
    CheckBox2->setChecked(true);
    CalDBCheckBox = new QCheckBox(QStringLiteral("日付の年月日の表示"), PointPanel);
    CalDBCheckBox->setObjectName(QStringLiteral("CalDBCheckBox"));

    PosSetPanel = new QWidget(PointPanel);
    PosSetPanel->setObjectName(QStringLiteral("PosSetPanel"));
    KPanel = Caption(PosSetPanel, "KPanel", QStringLiteral("項目名"), 64);
    MenuDBComboBox = new QComboBox(PosSetPanel);
    MenuDBComboBox->setObjectName(QStringLiteral("MenuDBComboBox"));
    // The combo box is editable, so an item name can be typed. NoInsert keeps typed text out of
    // the list. In an editable combo, currentTextChanged fires on every keystroke, so
    // MenuDBComboBoxChange runs as the user types.
    MenuDBComboBox->setEditable(true);
    MenuDBComboBox->setInsertPolicy(QComboBox::NoInsert);
    MenuDBComboBox->setMaxVisibleItems(20);
    for (const std::string& item : print::ItemVocabulary())
        MenuDBComboBox->addItem(ToQ(item));
    DateSPPanel = Caption(PosSetPanel, "DateSPPanel", QStringLiteral("日付の幅"), 64);
    LenDBComboBox = new QComboBox(PosSetPanel);
    LenDBComboBox->setObjectName(QStringLiteral("LenDBComboBox"));
    // Items are the numbers 0 to kMaxDateWidth in order, so an entry's index equals the width it
    // shows.
    for (int w = 0; w <= print::kMaxDateWidth; ++w)
        LenDBComboBox->addItem(QString::number(w));
    XPanel = Caption(PosSetPanel, "XPanel", QStringLiteral("Ｘ座標"), 64);
    XPosDBEdit = LineEdit(PosSetPanel, "XPosDBEdit", 52);
    XPosPanel = ReadOut(PosSetPanel, "XPosPanel");
    Label4 = Plain(PosSetPanel, "Label4", QStringLiteral("mm"));
    XScrollBar = new QScrollBar(Qt::Horizontal, PosSetPanel);
    XScrollBar->setObjectName(QStringLiteral("XScrollBar"));
    // No range is set here. Until some call sets one, the bar keeps QScrollBar's default range of
    // 0 to 99. A trough click moves it by 10.
    XScrollBar->setPageStep(10);
    YPanel = Caption(PosSetPanel, "YPanel", QStringLiteral("Ｙ座標"), 64);
    YPosDBEdit = LineEdit(PosSetPanel, "YPosDBEdit", 52);
    YPosPanel = ReadOut(PosSetPanel, "YPosPanel");
    Label3 = Plain(PosSetPanel, "Label3", QStringLiteral("mm"));
    YScrollBar = new QScrollBar(Qt::Vertical, PosSetPanel);
    YScrollBar->setObjectName(QStringLiteral("YScrollBar"));
    YScrollBar->setPageStep(10);
    FPPanel = Caption(PosSetPanel, "FPPanel", QStringLiteral("文字サイズ"), 64);
    FSizDBComboBox = new QComboBox(PosSetPanel);
    FSizDBComboBox->setObjectName(QStringLiteral("FSizDBComboBox"));
    FSizDBComboBox->setEditable(true);
    FSizDBComboBox->setInsertPolicy(QComboBox::NoInsert);
    // These sizes are only presets. Because the box is editable, any other size can be typed, and
    // both a list choice and a typed entry reach FSizDBComboBoxClick.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        FSizDBComboBox->addItem(QString::number(size));
    Panel7 = Caption(PosSetPanel, "Panel7", QStringLiteral("文字フォント"), 64);
    Edit1 = LineEdit(PosSetPanel, "Edit1");
    // The font field is read-only and cannot be typed into. Its events go to this window's
    // eventFilter, and the pointing-hand cursor shows that it is meant to be clicked.
    Edit1->setReadOnly(true);
    Edit1->setCursor(Qt::PointingHandCursor);
    Edit1->installEventFilter(this);
    {
        // Column 0 holds the captions, column 1 the edits, column 2 the mm read-outs and column 3
        // the "mm" labels. Column 4 holds YScrollBar, which spans rows 1 to 6 to run alongside the
        // fields.
        auto* grid = new QGridLayout(PosSetPanel);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(3);
        grid->setVerticalSpacing(3);
        grid->addWidget(KPanel, 0, 0);
        grid->addWidget(MenuDBComboBox, 0, 1, 1, 4);
        grid->addWidget(DateSPPanel, 1, 0);
        grid->addWidget(LenDBComboBox, 1, 1);
        grid->addWidget(XPanel, 2, 0);
        grid->addWidget(XPosDBEdit, 2, 1);
        grid->addWidget(XPosPanel, 2, 2);
        grid->addWidget(Label4, 2, 3);
        grid->addWidget(XScrollBar, 3, 0, 1, 4);
        grid->addWidget(YPanel, 4, 0);
        grid->addWidget(YPosDBEdit, 4, 1);
        grid->addWidget(YPosPanel, 4, 2);
        grid->addWidget(Label3, 4, 3);
        grid->addWidget(FPPanel, 5, 0);
        grid->addWidget(FSizDBComboBox, 5, 1);
        grid->addWidget(Panel7, 6, 0);
        grid->addWidget(Edit1, 6, 1, 1, 3);
        grid->addWidget(YScrollBar, 1, 4, 6, 1);
        // Only column 3 stretches, so spare width goes beside the "mm" labels and the captions and
        // edits keep their set widths.
        grid->setColumnStretch(3, 1);
    }
    {
        auto* column = new QVBoxLayout(PointPanel);
        column->setContentsMargins(4, 2, 4, 2);
        column->setSpacing(3);
        auto* no = new QHBoxLayout;
        no->addWidget(NPanel);
        no->addWidget(NoPanel);
        no->addWidget(NoScrollBar, 1);
        column->addLayout(no);
        column->addWidget(CheckBox2);
        column->addWidget(CalDBCheckBox);
        column->addWidget(PosSetPanel);
        // The stretch after the controls holds them at the top of the left panel when the window
        // is taller than they need.
        column->addStretch();
    }

    // ---- Preview ----
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    ScrollBox1 = new QScrollArea(Panel3);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // With resizing off, Page keeps the size it is given, which is 400 × 900 here. The scroll area
    // then scrolls over a page larger than the view instead of squeezing the page to fit.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    // Page is created without a parent. setWidget below reparents it to the scroll area, which
    // then owns it and deletes it.
    Page = new QWidget;
    Page->setObjectName(QStringLiteral("Page"));
    // Black on white, as on paper, whatever the scroll box's own colours.
    Page->setBackgroundRole(QPalette::Window);
    Page->setForegroundRole(QPalette::WindowText);
    Image1 = new QLabel(Page);
    Image1->setObjectName(QStringLiteral("Image1"));
    // With scaled contents, the background image stretches to whatever geometry Image1 is given.
    // The white filled background shows wherever no image is drawn.
    Image1->setScaledContents(true);
    Image1->setAutoFillBackground(true);
    {
        QPalette white = Image1->palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, Qt::black);
        Image1->setPalette(white);
    }
    for (int n = 1; n <= print::kItemSlots; ++n) {
        auto* label = new QLabel(Page);
        label->setObjectName(QStringLiteral("PrintLabel%1").arg(n));
        label->setAutoFillBackground(true);
        // Each label copies Image1's white-and-black palette. Together with autoFillBackground,
        // this lets a text cover the part of the background image under it.
        label->setPalette(Image1->palette());
        label->setCursor(Qt::PointingHandCursor);
        // Until the first layout: a grid of 60 rows by 4 columns.
        label->move((n - 1) / 60 * 20, (n - 1) % 60 * 15);
        // Every label starts hidden. A label is shown only once a layout places a used slot on it.
        label->hide();
        // Presses and drags on a text pass through this window's eventFilter, which lets the
        // window pick a slot or move it. A QLabel has no focus by default, so the focus loop at
        // the end would skip these labels.
        label->installEventFilter(this);
        PrintLabel[static_cast<size_t>(n - 1)] = label;
    }
    Page->resize(400, 900);
    ScrollBox1->setWidget(Page);

    DBCheckBox1 = new QCheckBox(QStringLiteral("連続印刷"), Panel3);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    CheckBox1 = new QCheckBox(QStringLiteral("印刷フォームの印刷"), Panel3);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    {
        auto* column = new QVBoxLayout(Panel3);
        column->setContentsMargins(0, 2, 4, 0);
        column->setSpacing(2);
        column->addWidget(ScrollBox1, 1);
        auto* checks = new QHBoxLayout;
        checks->addWidget(DBCheckBox1);
        checks->addSpacing(16);
        checks->addWidget(CheckBox1);
        checks->addStretch();
        column->addLayout(checks);
    }

    // ---- Bottom band ----
    BtnPanel = new QWidget(this);
    BtnPanel->setObjectName(QStringLiteral("BtnPanel"));
    // BtnPanel has no layout, so its buttons get fixed geometries instead. A 25 px button placed 6
    // px down leaves 6 px below it in the 37 px band (6 + 25 + 6 = 37).
    BtnPanel->setFixedHeight(37);
    OKBtn = new QPushButton(QStringLiteral("OK(&Y)"), BtnPanel);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), BtnPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Turning autoDefault off means Enter pressed in a field never triggers OK or ｷｬﾝｾﾙ by itself.
    for (QPushButton* button : {OKBtn, CancelBtn}) {
        button->setGeometry(0, 6, 75, 25);
        button->setAutoDefault(false);
    }
    SpeedButton1 = new QToolButton(BtnPanel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SpeedButton1->setToolTip(QStringLiteral("印刷機能修正"));
    SpeedButton1->setGeometry(0, 6, 25, 25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(PointPanel);
    middle->addWidget(Panel3, 1);
    layout->addLayout(middle, 1);
    layout->addWidget(BtnPanel);
    setMaximumSize(kMaxWidth, kMaxHeight);
    resize(kMaxWidth, kMaxHeight);

    // ---- Handlers ----
    connect(NoScrollBar, &QScrollBar::valueChanged, this, [this] {
        if (!loading_) NoScrollBarChange();
    });
    connect(MenuDBComboBox, &QComboBox::currentTextChanged, this, [this] {
        if (!loading_) MenuDBComboBoxChange();
    });
    connect(XScrollBar, &QScrollBar::valueChanged, this, [this] {
        if (!loading_) XScrollBarChange();
    });
    connect(YScrollBar, &QScrollBar::valueChanged, this, [this] {
        if (!loading_) YScrollBarChange();
    });
    connect(XPosDBEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished fires on Enter and on focus loss even when nothing was typed. isModified
        // limits the call to real edits, because setText from code clears the modified flag.
        if (!loading_ && XPosDBEdit->isModified()) XPosDBEditChange();
    });
    connect(YPosDBEdit, &QLineEdit::editingFinished, this, [this] {
        if (!loading_ && YPosDBEdit->isModified()) YPosDBEditChange();
    });
    // activated fires only when the user picks an entry from the list. The line edit's
    // editingFinished, connected next, covers sizes that are typed.
    connect(FSizDBComboBox, &QComboBox::activated, this, [this] {
        if (!loading_) FSizDBComboBoxClick();
    });
    connect(FSizDBComboBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!loading_ && FSizDBComboBox->lineEdit()->isModified()) FSizDBComboBoxClick();
    });
    FSizDBComboBox->lineEdit()->installEventFilter(this);  // double click: the font dialog
    // Unlike activated, currentIndexChanged also fires on a programmatic setCurrentIndex, so the
    // loading_ check is what keeps filling the combo box from posting a change.
    connect(LenDBComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) LenDBComboBoxChange();
    });
    connect(DBEdit1, &QLineEdit::editingFinished, this, [this] {
        if (loading_ || !DBEdit1->isModified()) return;
        // The flag is cleared first, so a later focus loss with no new typing does not post the
        // same name again.
        DBEdit1->setModified(false);
        if (!Guard([this] {
                designer_->SetName(FromQKeeping(DBEdit1->text(), designer_->CurrentHeader().name));
            }))
            ShowForm();
    });
    connect(DBEdit2, &QLineEdit::editingFinished, this, [this] {
        if (loading_ || !DBEdit2->isModified()) return;
        DBEdit2->setModified(false);
        if (!Guard([this] {
                designer_->SetImage(
                    FromQKeeping(DBEdit2->text(), designer_->CurrentHeader().image));
            }))
            ShowForm();
        // LoadImage runs even after a failure. In that case ShowForm has already restored the
        // stored image name, so the picture that loads matches what is stored.
        LoadImage();
    });
    connect(ReadButton, &QPushButton::clicked, this, &TCarPrintForm::ReadButtonClick);
    connect(DBEdit3, &QLineEdit::editingFinished, this, [this] {
        if (!loading_ && DBEdit3->isModified()) DBEdit3Change();
    });
    connect(DBEdit4, &QLineEdit::editingFinished, this, [this] {
        if (!loading_ && DBEdit4->isModified()) DBEdit4Change();
    });
    // A new scale redraws the whole preview through FormShow, with the page and the texts at
    // 1/scale.
    connect(ScaleComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) FormShow();
    });
    connect(CalDBCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        Guard([&] { designer_->SetDateWords(on); });
        // The preview is redrawn whether or not the store accepted the change, so the texts show
        // whatever setting is stored.
        FormShow();
    });
    // These two settings are only stored and the preview is not redrawn, because the page shown
    // does not depend on them.
    connect(DBCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) Guard([&] { designer_->SetContinuous(on); });
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) Guard([&] { designer_->SetPrintImage(on); });
    });
    // This connection has no loading_ check, so CheckBox2Click runs on every toggle, including one
    // made by code.
    connect(CheckBox2, &QCheckBox::toggled, this, &TCarPrintForm::CheckBox2Click);
    connect(OKBtn, &QPushButton::clicked, this, &TCarPrintForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TCarPrintForm::CancelBtnClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TCarPrintForm::SpeedButton1Click);

    // This is the default font picker. It lists only scalable fonts and returns nothing when the
    // dialog is cancelled. Because the member is public, a caller or a test can replace it before
    // use.
    ChooseFont = [this](const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, current, this, QStringLiteral("フォント"),
                                                  QFontDialog::ScalableFonts);
        if (!ok) return std::nullopt;
        return chosen;
    };
    // The stored item font face is applied before any layout, so the labels are given it before
    // they are first placed.
    ApplyItemFont(ToQ(forms_.ItemFont()));

    // The items are laid out once the window has been created.
    Timer1 = new QTimer(this);
    // A single-shot 1 ms timer runs Timer1Timer once from the event loop, some time after the
    // constructor has returned. It does not run during the constructor.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TCarPrintForm::Timer1Timer);
    Timer1->start();

    // This covers only children that exist at this point. Edit1 and the size field's line edit
    // already have the filter; installing it again only moves it last, so it still runs once for
    // each event.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);

    // The window's position and size are restored, and later kept, only when the caller passes
    // settings. The values are stored under the names PrintPosX, PrintPosY, PrintWidth and
    // PrintHeight.
    if (settings != nullptr) {
        restore_pos_ = new TRestorePos(this, *settings);
        restore_pos_->KeyName = QStringLiteral("Ravelto");
        restore_pos_->SetValueNames(QStringLiteral("PrintPosX"), QStringLiteral("PrintPosY"),
                                    QStringLiteral("PrintWidth"), QStringLiteral("PrintHeight"));
        restore_pos_->Load();
    }
}

TCarPrintForm::~TCarPrintForm() {
    // The children go after this part of the window: a field losing the
    // focus then must not reach handlers that are gone.
    for (QObject* child : findChildren<QObject*>()) {
        // findChildren searches recursively, so Page and the labels inside the scroll area are
        // reached as well. Each child loses every connection that targets this window and stops
        // calling eventFilter.
        disconnect(child, nullptr, this, nullptr);
        child->removeEventFilter(this);
    }
}

}  // namespace ravelto::ui

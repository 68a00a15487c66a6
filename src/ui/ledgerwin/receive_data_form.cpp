/*
 * Qt window over the ledgerwin::ReceiveDataForm core. It builds the top bar (navigators, search
 * buttons, the 確定 and personal buttons, the sort and filter boxes, and the mode and count labels)
 * and the tab area (column titles, record grid, totals and month tabs). User actions go to the
 * core through Command, Run and Navigate. The core's Changed hook calls Render, which copies
 * View() and State() into every control. rendering_ keeps Render from re-entering, and keeps the
 * boxes and tabs it sets from sending commands back. busy_ stops typed text from being committed
 * while a close is being asked about or the window is being destroyed. The core's start-up runs in
 * Timer1Timer, one second after construction, and can close the window.
 */
#include "ui/ledgerwin/receive_data_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "core/ledgerwin/window_layout.h"
#include "core/settings/title_colors.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "platform/caps_lock.h"
#include "platform/printers.h"
#include "platform/system_colors.h"
#include "ui/application_setup.h"
#include "ui/components/dialog_look.h"
#include "ui/components/restore_pos.h"
#include "ui/ledgerwin/record_grid.h"
#include "ui/ledgerwin/utf8_caption.h"
#include "ui/qtext.h"

namespace ravelto::ui {

using namespace ledgerwin;

namespace {

// One value per drawn icon. The first eight stand on navigator buttons through ButtonOf; the last
// three are the search buttons.
enum class Glyph {
    First,
    Prior,
    Next,
    Last,
    Post,
    Delete,
    Cancel,
    Insert,
    Find,
    FindNext,
    FindBack
};

// The navigator and search glyphs, drawn rather than shipped as images.
QIcon MakeGlyph(Glyph glyph) {
    // Every coordinate below is in this transparent 16×16 pixel grid.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x60);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(ink);
    // Draws a filled arrowhead 5 wide and 10 high, spanning x to x+5. A left arrow has its tip at
    // (x, 8); a right arrow has its tip at (x+5, 8).
    auto triangle = [&](double x, bool left) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 5, 3);
            path.lineTo(x, 8);
            path.lineTo(x + 5, 13);
        } else {
            path.moveTo(x, 3);
            path.lineTo(x + 5, 8);
            path.lineTo(x, 13);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (glyph) {
        case Glyph::First:
            // A bar at x=4 with a left arrow from 6 to 11; Last mirrors this, with a right arrow
            // from 5 to 10 and a bar at 12.
            p.drawLine(QPointF(4, 3), QPointF(4, 13));
            triangle(6, true);
            break;
        case Glyph::Prior:
            triangle(5, true);
            break;
        case Glyph::Next:
            triangle(6, false);
            break;
        case Glyph::Last:
            triangle(5, false);
            p.drawLine(QPointF(12, 3), QPointF(12, 13));
            break;
        case Glyph::Post:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
            p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
            break;
        case Glyph::Delete:
            p.drawRect(QRectF(3, 7, 10, 2));
            break;
        case Glyph::Cancel:
            p.setPen(QPen(QColor(0xA0, 0x00, 0x00), 2));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case Glyph::Insert:
            p.drawRect(QRectF(3, 7, 10, 2));
            p.drawRect(QRectF(7, 3, 2, 10));
            break;
        case Glyph::Find:
        case Glyph::FindNext:
        case Glyph::FindBack: {
            // The lens moves to make room for the arrow. For FindNext it moves 2 left, clearing
            // 10.5..15.5 for the right arrow. For FindBack it moves 3 right (lens 6..13), clearing
            // 0..5 for the left arrow.
            const double dx = glyph == Glyph::Find ? 0 : (glyph == Glyph::FindNext ? -2 : 3);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(3 + dx, 2, 7, 7));
            p.setPen(QPen(ink, 2.5));
            p.drawLine(QPointF(9 + dx, 8), QPointF(12 + dx, 12));
            // The thin pen and the filled brush are restored after the hollow lens, so the arrows
            // are drawn solid.
            p.setPen(QPen(ink, 1));
            p.setBrush(ink);
            if (glyph == Glyph::FindNext) triangle(10.5, false);
            if (glyph == Glyph::FindBack) triangle(0, true);
            break;
        }
    }
    return QIcon(pm);
}

// The navigator button a glyph stands on.
NavButton ButtonOf(Glyph glyph) {
    switch (glyph) {
        case Glyph::First:
            return NavButton::First;
        case Glyph::Prior:
            return NavButton::Prior;
        case Glyph::Next:
            return NavButton::Next;
        case Glyph::Last:
            return NavButton::Last;
        case Glyph::Post:
            return NavButton::Post;
        case Glyph::Delete:
            return NavButton::Delete;
        case Glyph::Cancel:
            return NavButton::Cancel;
        // In this file only navigator glyphs reach ButtonOf, so the default case stands for
        // Insert.
        default:
            return NavButton::Insert;
    }
}

// Starts from the application font, so only the pixel size and the weight change and the family is
// kept.
QFont PixelFont(int pixels, bool bold = false) {
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* SunkenLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignCenter);
    // Fills the background so that the Window palette colour set by ApplyTitleColors is actually
    // painted.
    label->setAutoFillBackground(true);
    return label;
}

// OTotalLabel under TotalLabel in personal mode.
constexpr int kPersonalLabelHeight = 20;

}  // namespace

TReceiveDataForm::TReceiveDataForm(store::Table& ledger, store::Table& totals, const Clock& clock,
                                   std::filesystem::path start_dir, Questions& questions,
                                   WindowPlatform platform, QWidget* parent)
    : QMainWindow(parent), questions_(questions), platform_(platform) {
    setObjectName(QStringLiteral("ReceiveDataForm"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(DesignFont());
    setMinimumWidth(kMinWindowWidth);
    resize(kInitialWidth, kInitialHeight);

    FormPlatform form_platform;
    // The core gets the caps-lock setter and the printer list as callbacks; printer names are
    // converted to CP932 lossily for it.
    form_platform.set_caps_lock = [this](bool on) { platform_.caps_lock.Set(on); };
    form_platform.printer_names = [this] {
        std::vector<std::string> names;
        for (const QString& name : platform_.printers.Names())
            names.push_back(Utf8ToCp932Lossy(name.toStdString()));
        return names;
    };
    core_ = std::make_unique<ReceiveDataForm>(ledger, totals, clock, std::move(start_dir),
                                              questions_, std::move(form_platform));
    restore_pos_ = new TRestorePos(this, platform_.user_settings);
    restore_pos_->setObjectName(QStringLiteral("RestorePos1"));
    restore_pos_->KeyName = QStringLiteral("Ravelto");
    restore_pos_->SetValueNames(QStringLiteral("CarData PosX"), QStringLiteral("CarData PosY"),
                                QStringLiteral("CarData Width"), QStringLiteral("CarData Height"));
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("TabControl1Host"));
    setCentralWidget(central_);
    BuildTopBar();
    BuildTabArea();
    BuildMenus();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(true);
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &TReceiveDataForm::Timer1Timer);

    // Installed on the whole application, so presses on top-bar buttons, action shortcuts and
    // Enter in any child reach eventFilter before their target.
    qApp->installEventFilter(this);
    // Hooked only after every control exists, because Render touches them all; changes made by
    // FormCreate then already re-render.
    core_->Changed = [this] { Render(); };
    core_->FormCreate();
    ApplyTitleColors();
    PrintSet();
    restore_pos_->Load();
    Render();
    // Started last: the start-up work runs in Timer1Timer a second from now, not inside the
    // constructor.
    timer1_->start();
}

TReceiveDataForm::~TReceiveDataForm() {
    // The controls going away are no user's entry.
    busy_ = true;
    qApp->removeEventFilter(this);
    core_->Changed = nullptr;
}

void TReceiveDataForm::BuildTopBar() {
    speed_panel_ = new QFrame(central_);
    speed_panel_->setObjectName(QStringLiteral("SpeedPanel1"));
    speed_panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);

    // Builds a row of fixed 21×25 buttons with no spacing, each sending its NavButton to Navigate.
    // The row is registered under its name so that LayOutTopBar and Render can find it.
    auto navigator = [&](const char* name,
                         std::initializer_list<std::pair<Glyph, const char*>> buttons) {
        auto* nav = new QWidget(speed_panel_);
        nav->setObjectName(QString::fromLatin1(name));
        auto* layout = new QHBoxLayout(nav);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (const auto& [glyph, hint] : buttons) {
            auto* b = new QToolButton(nav);
            b->setIcon(MakeGlyph(glyph));
            b->setToolTip(Q(hint));
            b->setFixedSize(21, 25);
            b->setAutoRaise(false);
            // Names such as "DBNavigator1_先頭": the row name, an underscore and the hint.
            b->setObjectName(QString::fromLatin1(name) + QLatin1Char('_') + Q(hint));
            layout->addWidget(b);
            // Listed so that eventFilter leaves these buttons to their own commit handling, and
            // Render can enable them together.
            navigator_buttons_.push_back(b);
            const NavButton button = ButtonOf(glyph);
            connect(b, &QToolButton::clicked, this, [this, button] { Navigate(button); });
        }
        top_controls_[name] = nav;
    };
    navigator("DBNavigator1", {{Glyph::First, "先頭"},
                               {Glyph::Prior, "前へ"},
                               {Glyph::Next, "次へ"},
                               {Glyph::Last, "最後"},
                               {Glyph::Post, "登録"}});
    // Delete, cancel and insert each get a row of their own, so Render can enable DBNavigator2 and
    // DBNavigator4 apart from the rest.
    navigator("DBNavigator2", {{Glyph::Delete, "削除"}});
    navigator("DBNavigator3", {{Glyph::Cancel, "取消"}});
    navigator("DBNavigator4", {{Glyph::Insert, "追加"}});

    auto speed = [&](const char* name, Glyph glyph, const char* hint) {
        auto* b = new QToolButton(speed_panel_);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(MakeGlyph(glyph));
        b->setToolTip(Q(hint));
        b->setAutoRaise(true);
        top_controls_[name] = b;
    };
    speed("FindSpeed", Glyph::Find, "検索");
    speed("FindNextSpeed", Glyph::FindNext, "次を検索");
    speed("FindBackSpeed", Glyph::FindBack, "前を検索");
    // The search buttons run the menu's commands.
    for (const auto& pair :
         {std::pair{"FindSpeed", "Find1"}, std::pair{"FindNextSpeed", "FindNext1"},
          std::pair{"FindBackSpeed", "FindBack1"}}) {
        // The action name is captured, and the action itself is looked up on each click, so the
        // menu's handler and state apply.
        const char* action = pair.second;
        connect(static_cast<QToolButton*>(top_controls_[pair.first]), &QToolButton::clicked, this,
                [this, action] { Action(action)->trigger(); });
    }

    kakutei_panel_ = new QWidget(speed_panel_);
    kakutei_panel_->setObjectName(QStringLiteral("KakuteiPanel"));
    auto* button1 = new QPushButton(Q("確　　定"), kakutei_panel_);
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setGeometry(0, 0, 70, 25);
    top_controls_["KakuteiPanel"] = kakutei_panel_;
    // 確定: the month closed, then the next month shown from its first record.
    connect(button1, &QPushButton::clicked, this, [this] {
        // The command may close the month and move to the next one, so the grid follows the cursor
        // before Render redraws everything.
        Command([this] { core_->Button1Click(); });
        grid_->FollowCursor();
        Render();
    });

    kojin_panel_ = new QWidget(speed_panel_);
    kojin_panel_->setObjectName(QStringLiteral("kojinPanel"));
    auto* button2 = new QPushButton(Q("一括入金"), kojin_panel_);
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setGeometry(0, 0, 60, 25);
    auto* button3 = new QPushButton(Q("期間限定"), kojin_panel_);
    button3->setObjectName(QStringLiteral("Button3"));
    button3->setGeometry(64, 0, 60, 25);
    top_controls_["kojinPanel"] = kojin_panel_;
    // 一括入金 and 期間限定 of the personal view.
    for (const auto& pair : {std::pair{button2, &ledgerwin::ReceiveDataForm::Button2Click},
                             std::pair{button3, &ledgerwin::ReceiveDataForm::Button3Click}}) {
        // Named copies: clang 14 cannot capture structured bindings.
        auto click = pair.second;
        // click is a pointer to a core member, called on the current core object.
        connect(pair.first, &QPushButton::clicked, this, [this, click] {
            Command([this, click] { (core_.get()->*click)(); });
            grid_->FollowCursor();
            Render();
        });
    }
    // The top bar's buttons leave the focus in the field being entered, as
    // the navigators do: the click commits what was typed there first.
    for (QPushButton* b : {button1, button2, button3})
        b->setFocusPolicy(Qt::TabFocus);

    sort_panel_ = new QWidget(speed_panel_);
    sort_panel_->setObjectName(QStringLiteral("SortPanel"));
    combo_box1_ = new QComboBox(sort_panel_);
    combo_box1_->setObjectName(QStringLiteral("ComboBox1"));
    combo_box1_->addItems({Q("売上日"), Q("ふりがな"), Q("入庫日"), Q("出庫日")});
    combo_box1_->setCurrentIndex(0);
    combo_box1_->setToolTip(Q("ソート設定"));
    connect(combo_box1_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Changes made by Render itself are ignored, and so is index -1, which the box reports
        // when it has no current item.
        if (rendering_ || index < 0) return;
        // The core receives the shown item's text through FromQ, not its index.
        Command([this] { core_->ComboBox1Change(FromQ(combo_box1_->currentText())); });
        // Refused or done, the box shows the order in force.
        Render();
    });
    top_controls_["SortPanel"] = sort_panel_;

    filter_panel_ = new QWidget(speed_panel_);
    filter_panel_->setObjectName(QStringLiteral("FilterPanel"));
    combo_box2_ = new QComboBox(filter_panel_);
    combo_box2_->setObjectName(QStringLiteral("ComboBox2"));
    combo_box2_->addItems({Q("全て"), Q("残金のみ")});
    combo_box2_->setCurrentIndex(0);
    combo_box2_->setToolTip(Q("フィルタ設定"));
    connect(combo_box2_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (rendering_ || index < 0) return;
        Command([this] { core_->ComboBox2Change(FromQ(combo_box2_->currentText())); });
        Render();
    });
    top_controls_["FilterPanel"] = filter_panel_;

    mode_panel_ = SunkenLabel(speed_panel_, Q("入力モード"), "ModePanel");
    mode_panel_->setFont(PixelFont(16));
    top_controls_["ModePanel"] = mode_panel_;
    total_panel_ = new QLabel(speed_panel_);
    total_panel_->setObjectName(QStringLiteral("TotalPanel"));
    total_panel_->setFont(PixelFont(16));
    total_panel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top_controls_["TotalPanel"] = total_panel_;
    commant2_panel_ = new QLabel(Q("件"), speed_panel_);
    commant2_panel_->setObjectName(QStringLiteral("Commant2Panel"));
    commant2_panel_->setFont(PixelFont(16));
    commant2_panel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top_controls_["Commant2Panel"] = commant2_panel_;
}

void TReceiveDataForm::BuildTabArea() {
    tab_area_ = new QWidget(central_);
    tab_area_->setObjectName(QStringLiteral("TabControl1"));

    panel1_ = new QWidget(tab_area_);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    left_panel_ = new QWidget(panel1_);
    left_panel_->setObjectName(QStringLiteral("LeftPanel"));
    // The captions and parents are taken at the initial width; LayOut recomputes every position
    // for the real width. Block titles go into left_panel_, the rest into panel1_, and a title
    // taller than one row wraps.
    for (const auto& t : ColumnTitles(kInitialWidth)) {
        QWidget* parent = t.place.area == Area::Block ? left_panel_ : panel1_;
        QLabel* label = SunkenLabel(parent, Q(t.caption), t.name);
        label->setWordWrap(t.place.height > kTitleRowHeight);
        titles_.push_back(label);
    }

    grid_ = new RecordGrid(tab_area_);
    // Grid read errors go through the same ReadFailed path as the count and totals reads, which
    // Render compares against at its end.
    grid_->ReadFailed = [this](const std::exception& error) { ReadFailed(error); };
    ConnectGrid();

    bottom_panel_ = new QWidget(tab_area_);
    bottom_panel_->setObjectName(QStringLiteral("BottomPanel"));
    total_label_ = new QLabel(Q("合　計"), bottom_panel_);
    total_label_->setObjectName(QStringLiteral("TotalLabel"));
    total_label_->setFont(PixelFont(24, true));
    total_label_->setAlignment(Qt::AlignCenter);
    total_panel1_ = new QFrame(bottom_panel_);
    total_panel1_->setObjectName(QStringLiteral("TotalPanel1"));
    ototal_panel_ = new QFrame(bottom_panel_);
    ototal_panel_->setObjectName(QStringLiteral("OTotalPanel"));
    ototal_label_ = new QLabel(bottom_panel_);
    ototal_label_->setObjectName(QStringLiteral("OTotalLabel"));
    ototal_label_->setFont(PixelFont(12));
    ototal_label_->setAlignment(Qt::AlignCenter);
    // Each totals field gets two read-only boxes. total_memos_ keeps the field name for reading
    // the totals table; ototal_memos_ holds the personal view's boxes at the same spots.
    for (const auto& c : TotalsControls(kInitialWidth)) {
        auto* memo = new QLineEdit(total_panel1_);
        memo->setObjectName(Q(c.field));
        memo->setReadOnly(true);
        memo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        memo->setToolTip(Q(c.field));
        total_memos_.emplace_back(c.field, memo);
        auto* plain = new QLineEdit(ototal_panel_);
        // The name is taken before push_back, so the boxes are named TotalMemo1, TotalMemo2, and
        // so on.
        plain->setObjectName(QStringLiteral("TotalMemo") +
                             QString::number(ototal_memos_.size() + 1));
        plain->setReadOnly(true);
        plain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        plain->setToolTip(Q(c.field));
        ototal_memos_.push_back(plain);
    }

    tab_bar_ = new QTabBar(tab_area_);
    tab_bar_->setObjectName(QStringLiteral("TabControl1Tabs"));
    tab_bar_->setShape(QTabBar::RoundedSouth);
    tab_bar_->setExpanding(false);
    tab_bar_->setUsesScrollButtons(true);
    tab_bar_->setDrawBase(true);
    connect(tab_bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (rendering_ || index < 0) return;
        // Before the start-up let the ledger in, a tab shows nothing.
        if (!core_->View().unlocked) {
            // Render puts the bar back on the tab in force, which undoes the click.
            Render();
            return;
        }
        // What was typed reaches the record before the tab change posts it.
        if (busy_ || !CommitTyped()) {
            Render();
            return;
        }
        Run([this, index] { core_->SelectTab(index); });
    });
}

QLineEdit* TReceiveDataForm::TotalMemo(const char* field) const {
    // A linear search by field name; a field with no box gives nullptr.
    for (const auto& [name, memo] : total_memos_)
        if (name == field) return memo;
    return nullptr;
}

void TReceiveDataForm::Timer1Timer() {
    // The elapsed time is stored only when start-up goes on; it measures the core's Timer1Timer,
    // Render and LayOut.
    const auto began = std::chrono::steady_clock::now();
    timer1_->stop();
    bool go_on = true;
    try {
        // When the core throws, go_on stays true: the error is reported and the window stays open.
        go_on = core_->Timer1Timer();
    } catch (const std::exception& error) {
        Report(error);
    }
    Render();
    // LayOut runs after Render, since the top panels and the personal labels depend on the view
    // just rendered.
    LayOut();
    if (!go_on) {
        close();
        return;
    }
    startup_ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - began)
                      .count();
    // FirstViewShown is called once, after a start-up that keeps the window open, never on the
    // close path.
    if (FirstViewShown) FirstViewShown();
}

void TReceiveDataForm::ApplyTitleColors() {
    // A name that stands for no colour leaves the elements as they are.
    const TitleColors& names = core_->View().title_colors;
    const QColor titles = platform::ToQColor(ColorByName(names.Titles));
    const QColor borders = platform::ToQColor(ColorByName(names.Borders));
    const QColor read_only = platform::ToQColor(ColorByName(names.ReadOnly));
    if (titles.isValid()) {
        for (QLabel* t : titles_) {
            QPalette p = t->palette();
            p.setColor(QPalette::Window, titles);
            t->setPalette(p);
        }
    }
    // The grid gets both colours whether or not they are valid; only the titles check validity
    // here.
    grid_->SetColors(borders, read_only);
}

void TReceiveDataForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Too narrow a window is resized to the clamped width. That resize brings another resizeEvent,
    // which does the layout, so this one returns.
    if (width() < kMinWindowWidth) {
        resize(ClampWindowWidth(width()), height());
        return;
    }
    LayOut();
}

void TReceiveDataForm::LayOut() {
    const int w = central_->width();
    const int h = central_->height();
    LayOutTopBar();

    // The tab area takes everything below the fixed-height top bar.
    tab_area_->setGeometry(0, kTopBarHeight, w, h - kTopBarHeight);
    const int tab_height = tab_bar_->sizeHint().height();
    const int area_h = h - kTopBarHeight;
    panel1_->setGeometry(0, 0, w, kTitlePanelHeight);
    const Block block = AmountBlock(w);
    left_panel_->setGeometry(block.left, 2 * kTitleRowHeight, block.width, 3 * kTitleRowHeight);
    const auto titles = ColumnTitles(w);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const Place& p = titles[i].place;
        const int y = p.area == Area::Block ? p.y - 2 * kTitleRowHeight : p.y;
        titles_[i]->setGeometry(p.x, y, p.width, p.height);
    }
    // The grid gets what the titles, totals and tab bar leave, and 0 in a window shorter than
    // those parts.
    const int grid_h = std::max(0, area_h - kTitlePanelHeight - kBottomPanelHeight - tab_height);
    grid_->setGeometry(0, kTitlePanelHeight, w, grid_h);
    bottom_panel_->setGeometry(0, kTitlePanelHeight + grid_h, w, kBottomPanelHeight);
    const Span totals = TotalsPanelSpan(w);
    PlaceTotalLabels();
    total_panel1_->setGeometry(totals.left, 0, totals.width, kBottomPanelHeight);
    // Both totals panels take the same place; Render shows at most one of them.
    ototal_panel_->setGeometry(totals.left, 0, totals.width, kBottomPanelHeight);
    const auto controls = TotalsControls(w);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Place& p = controls[i].place;
        // Pairs the boxes by index. This relies on TotalsControls giving the same fields in the
        // same order at every width, as it did in BuildTabArea.
        total_memos_[i].second->setGeometry(p.x, p.y, p.width, p.height);
        ototal_memos_[i]->setGeometry(p.x, p.y, p.width, p.height);
    }
    tab_bar_->setGeometry(0, area_h - tab_height, w, tab_height);
}

void TReceiveDataForm::LayOutTopBar() {
    const int w = central_->width();
    speed_panel_->setGeometry(0, 0, w, kTopBarHeight);
    const ledgerwin::WindowView& v = core_->View();
    // The boxes show their longest item ("ふりがな", "残金のみ") whole.
    const int least_box =
        std::max(combo_box1_->sizeHint().width(), combo_box2_->sizeHint().width());
    // The personal panel gets space only when the ledger is unlocked and the personal view is on.
    for (const auto& place : TopBarLayout(w, v.unlocked && v.kojin_panel, least_box)) {
        QWidget* c = top_controls_[place.name];
        // Panels other than 確定 and the personal panel are 23 px high; everything else is 25 px.
        // Both are centred, at y = (kTopBarHeight − height) / 2.
        const int control_height = std::string_view(place.name).ends_with("Panel") &&
                                           std::string_view(place.name) != "KakuteiPanel" &&
                                           std::string_view(place.name) != "kojinPanel"
                                       ? 23
                                       : 25;
        c->setGeometry(place.x, (kTopBarHeight - control_height) / 2, place.width, control_height);
    }
    // The sort and filter boxes fill the panels just placed.
    combo_box1_->setGeometry(0, 0, sort_panel_->width(), sort_panel_->height());
    combo_box2_->setGeometry(0, 0, filter_panel_->width(), filter_panel_->height());
}

void TReceiveDataForm::PlaceTotalLabels() {
    // 合　計 fills the label column; in personal mode 残　金 stands over the
    // month the totals are of.
    const int left = TotalsPanelSpan(central_->width()).left;
    if (core_->View().unlocked && core_->View().ototal_panel) {
        // In personal mode, 合計 gives its bottom 20 px to OTotalLabel.
        total_label_->setGeometry(0, 0, left, kBottomPanelHeight - kPersonalLabelHeight);
        ototal_label_->setGeometry(0, kBottomPanelHeight - kPersonalLabelHeight, left,
                                   kPersonalLabelHeight);
    } else {
        total_label_->setGeometry(0, 0, left, kBottomPanelHeight);
    }
}

void TReceiveDataForm::Render() {
    // The guard also silences the box and tab handlers, so the values set below never go back to
    // the core as commands.
    if (rendering_) return;
    rendering_ = true;
    // Compared at the end: if no read failed during this render, the next failure is shown again.
    const int failures_before = read_failures_;
    const WindowView& v = core_->View();
    const MainWindowState& s = core_->State();

    // The tabs.
    bool same = tab_bar_->count() == static_cast<int>(v.tab_captions.size());
    // The tabs are rebuilt only when their count or a shown caption (after ShowEra) differs, so an
    // unchanged bar keeps its tabs.
    for (int i = 0; same && i < tab_bar_->count(); ++i)
        same = tab_bar_->tabText(i) == ToQ(ShowEra(v.tab_captions[static_cast<size_t>(i)]));
    if (!same) {
        while (tab_bar_->count() > 0)
            tab_bar_->removeTab(0);
        for (const std::string& caption : v.tab_captions)
            tab_bar_->addTab(ToQ(ShowEra(caption)));
    }
    // A tab_index outside the bar leaves the current tab as it is.
    if (v.tab_index >= 0 && v.tab_index < tab_bar_->count()) tab_bar_->setCurrentIndex(v.tab_index);
    tab_area_->setVisible(v.tabs_visible);

    // Nothing of the ledger, and no command, before the start-up let it in.
    const bool open = v.unlocked;
    // Every action and navigator follows the unlock state; delete and insert also need the view's
    // own flags.
    for (auto& [name, action] : actions_)
        action->setEnabled(open);
    for (QToolButton* b : navigator_buttons_)
        b->setEnabled(open);
    top_controls_["DBNavigator2"]->setEnabled(open && v.delete_enabled);
    top_controls_["DBNavigator4"]->setEnabled(open && v.insert_enabled);
    for (const char* name :
         {"FindSpeed", "FindNextSpeed", "FindBackSpeed", "SortPanel", "FilterPanel"})
        top_controls_[name]->setEnabled(open);
    {
        // The boxes show the order and the balance clause in force.
        const QSignalBlocker block1(combo_box1_);
        // An empty sort item leaves the box as it was. The blockers keep these changes from
        // emitting currentIndexChanged.
        const std::string sort_item = SortItemOf(s.SortIndexName);
        if (!sort_item.empty()) combo_box1_->setCurrentText(ToQ(sort_item));
        const QSignalBlocker block2(combo_box2_);
        // BalanceOnly 1 shows 残金のみ; any other value shows 全て.
        combo_box2_->setCurrentIndex(s.BalanceOnly == 1 ? 1 : 0);
    }
    kakutei_panel_->setVisible(open && v.kakutei_panel);
    kojin_panel_->setVisible(open && v.kojin_panel);
    // Laid out again, since the 確定 and personal panels may have just appeared or gone.
    LayOutTopBar();
    mode_panel_->setText(ToQ(v.mode_caption));
    RenderCount();

    // Menu checks and hidden entries.
    actions_["Furigana1"]->setChecked(v.furigana);
    actions_["Pr1"]->setChecked(v.current_month_only);
    actions_["DispItem1"]->setChecked(v.display_items_only);
    actions_["BackupLimit1"]->setChecked(v.backup_period_limited);
    actions_["Reiwa1"]->setChecked(v.reiwa);
    actions_["RepairWrite1"]->setVisible(v.repair_write_visible);
    repair_separator_->setVisible(v.repair_write_visible);
    actions_["ImportSet1"]->setVisible(v.import_settings_visible);
    actions_["WriteSet1"]->setVisible(v.write_settings_visible);
    // Exactly the action at this index is checked; an index outside the list unchecks them all.
    const int settle = SettleDayMenuIndex(s.SettleDay);
    for (int i = 0; i < static_cast<int>(settle_day_actions_.size()); ++i)
        settle_day_actions_[static_cast<size_t>(i)]->setChecked(i == settle);

    // The grid and the totals.
    QStringList kinds;
    for (const std::string& k : v.payment_kinds)
        kinds << ToQ(k);
    grid_->SetPaymentKinds(kinds);
    grid_->SetFurigana(v.furigana);
    // While locked, the grid has no table and no editable groups.
    grid_->SetEditable(open ? v.editable : EditableGroups{});
    grid_->SetTable(open ? &core_->Ledger() : nullptr);
    total_label_->setText(ToQ(v.total_label));
    // In personal mode this panel is hidden, and the personal panel stands in its place.
    total_panel1_->setVisible(open && v.total_panel1 && !v.ototal_panel);
    // Personal mode: the customer's totals of the newest month stand where
    // the month's totals stood.
    const bool personal = open && v.ototal_panel;
    ototal_panel_->setVisible(personal);
    ototal_label_->setVisible(personal);
    ototal_label_->setText(ToQ(v.personal_totals_label));
    // Bounded by both sizes, so a short totals list leaves the remaining boxes as they were.
    for (std::size_t i = 0; i < ototal_memos_.size() && i < v.personal_totals.size(); ++i)
        ototal_memos_[i]->setText(ToQ(v.personal_totals[i]));
    PlaceTotalLabels();
    RenderTotals();
    // Read whole: a later failure is news again.
    if (read_failures_ == failures_before) trouble_shown_ = false;
    rendering_ = false;
}

void TReceiveDataForm::RenderCount() {
    // While locked, the count label is blank.
    if (!core_->View().unlocked) {
        total_panel_->setText(QString());
        return;
    }
    try {
        // RecordCount can throw; ReadFailed reports it, and the count shown before remains.
        total_panel_->setText(QString::number(core_->RecordCount()));
    } catch (const std::exception& error) {
        ReadFailed(error);  // the count shown stays
    }
}

void TReceiveDataForm::RenderTotals() {
    // Read whole before any box changes: a read that fails leaves the boxes
    // showing the sums they showed.
    std::vector<QString> texts(total_memos_.size());
    try {
        store::Table& totals = core_->Totals();
        // A month's first totals record shows while it is being begun, too.
        const bool show = core_->View().unlocked &&
                          (totals.RecordCount() > 0 || totals.GetState() == store::State::Insert);
        // With no totals records and no insert in progress, every text stays empty and all the
        // boxes are cleared.
        if (show)
            for (std::size_t i = 0; i < total_memos_.size(); ++i)
                texts[i] = ToQ(totals.Text(sj(total_memos_[i].first)));
    } catch (const std::exception& error) {
        ReadFailed(error);
        // Returns before any box is touched, so a failed read leaves all the previous sums on
        // show.
        return;
    }
    for (std::size_t i = 0; i < total_memos_.size(); ++i)
        total_memos_[i].second->setText(texts[i]);
}

void TReceiveDataForm::paintEvent(QPaintEvent* event) {
    // FormPaint: the record count of the ledger view.
    RenderCount();
    QMainWindow::paintEvent(event);
}

bool TReceiveDataForm::eventFilter(QObject* watched, QEvent* event) {
    // A button of the top bar: what was typed goes to the record before the
    // button sees the click; refused, the click goes nowhere. The navigators
    // do their own (cancel and delete drop the typed text instead).
    if (event->type() == QEvent::MouseButtonPress) {
        // The click is stopped only for an enabled top-bar button that is not a navigator, and
        // only when the typed text is refused. Render then restores the controls, and the press is
        // consumed.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const bool navigator = std::find(navigator_buttons_.begin(), navigator_buttons_.end(),
                                         watched) != navigator_buttons_.end();
        if (button != nullptr && !navigator && speed_panel_->isAncestorOf(button) &&
            button->isEnabled() && !busy_ && !CommitTyped()) {
            Render();
            return true;
        }
    }
    // A shortcut of a menu command: what was typed goes to the record first.
    if (event->type() == QEvent::Shortcut) {
        auto* action = qobject_cast<QAction*>(watched);
        // Only shortcuts of actions owned by this window are checked; those of any other object
        // pass through.
        if (action != nullptr && action->parent() == this && !busy_ && !CommitTyped()) {
            Render();
            return true;
        }
    }
    // The window sees keys before its controls: Enter moves to the next control.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Plain Enter or keypad Enter in any control of this window moves the focus on; Enter with
        // Shift or Ctrl, and Enter in other windows, pass through.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget != nullptr &&
            widget->window() == this &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TReceiveDataForm::closeEvent(QCloseEvent* event) {
    bool close = false;
    // What was typed reaches the record before the window asks about it.
    if (busy_ || !CommitTyped()) {
        event->ignore();
        return;
    }
    // busy_ is held during FormCloseQuery, so any questions it shows cannot trigger commits
    // through eventFilter or the tabs.
    busy_ = true;
    try {
        close = core_->FormCloseQuery();
    } catch (const std::exception& error) {
        Report(error);
        // A failed close query keeps the window open.
        close = false;
    }
    busy_ = false;
    if (!close) {
        event->ignore();
        Render();
        return;
    }
    // The timer is stopped so that start-up cannot fire after the close; Closed is emitted only
    // once the close is accepted.
    timer1_->stop();
    event->accept();
    emit Closed();
}

}  // namespace ravelto::ui

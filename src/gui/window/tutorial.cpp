// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tutorial.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSizePolicy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "gui/maintenance/tip_window.h"
#include "gui/shell/texts.h"
#include "gui/window/main_screen.h"

namespace pw {

namespace text = gui_text;

// Drawn over the whole window: a frame around the control a step explains
// and an arrow pointing at it. It lets every mouse event through.
class TutorialMark : public QWidget {
  public:
    explicit TutorialMark(QWidget* window) : QWidget(window) {
        setObjectName("TutorialMark");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // With no background fill, the window stays visible everywhere except where paintEvent
        // draws.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // The overlay is a plain child outside any layout, so it watches the window's resize
        // events to keep covering it.
        window->installEventFilter(this);
        setGeometry(window->rect());
    }

    // Both values are in the window's coordinates. They serve as the overlay's own too, because
    // its geometry starts at the window's origin.
    void Mark(const QRect& rect, const QPoint& point) {
        rect_ = rect;
        point_ = point;
        setGeometry(parentWidget()->rect());
        // Siblings created or raised since the last step would otherwise lie above the overlay and
        // hide the mark.
        raise();
        show();
        update();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // False passes the event on, so the window still handles its own resize.
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor mark(220, 30, 30);
        // A step with a point but no control has an empty rectangle and gets the arrow alone.
        if (!rect_.isEmpty()) {
            p.setPen(QPen(mark, 3));
            p.setBrush(Qt::NoBrush);
            // The frame stands two pixels outside the control on every side: a 23 by 22 button
            // gets one of 27 by 26.
            p.drawRoundedRect(QRectF(rect_).adjusted(-2, -2, 2, 2), 4, 4);
        }
        // An arrow like a pointer, its tip on the point.
        QPainterPath arrow;
        // The offsets run down the left edge, round the tail and back up. With the tip at (100,
        // 50) the left edge ends at (100, 72) and the last corner is (117, 65).
        const QPointF tip(point_);
        arrow.moveTo(tip);
        arrow.lineTo(tip + QPointF(0, 22));
        arrow.lineTo(tip + QPointF(6, 17));
        arrow.lineTo(tip + QPointF(10, 26));
        arrow.lineTo(tip + QPointF(14, 24));
        arrow.lineTo(tip + QPointF(10, 15));
        arrow.lineTo(tip + QPointF(17, 15));
        arrow.closeSubpath();
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(mark);
        p.drawPath(arrow);
    }

  private:
    QRect rect_;
    QPoint point_;
};

namespace {

// The hint's inner margin and frame, in pixels.
constexpr int kHintMargin = 4;
constexpr int kHintFrame = 1;

// A step's text in the user's language (the tour marks its texts for the
// catalogue under "TutorialTour").
QString ShownText(const char* text) {
    // A text without a translation comes back as it was passed in, so the tour still has words to
    // show in that case.
    QString shown = QCoreApplication::translate("TutorialTour", text);
    shown.replace("\r\n", "\n");
    return shown;
}

}  // namespace

// Builds the buttons once and keeps the tool bar hidden until Start shows it. It also wires the
// single timer that moves the tour along, both for laying out a step and for ending its hint.
TutorialGuide::TutorialGuide(TPWMainScreen& window, QToolBar* toolBar)
    : QObject(&window), window_(window), toolBar_(toolBar) {
    setObjectName("Tutorial");
    // The buttons sit at the right end of the tool bar row.
    auto* spacer = new QWidget(toolBar_);
    // The empty widget takes up the free width of the row and so pushes the buttons added after it
    // to the right.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    // Buttons appear in the order of the calls. The object name matters beyond styling: TargetRect
    // finds these buttons by it when the tour explains them.
    auto button = [this](const char* name, const char* caption, const char* hint,
                         void (TutorialGuide::*handler)()) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolTip(text::Tr(hint));
        b->setStatusTip(text::Tr(hint));
        b->setAutoRaise(true);
        b->setFixedSize(23, 22);
        connect(b, &QToolButton::clicked, this, handler);
        toolBar_->addWidget(b);
        return b;
    };
    fastButton_ = button("FastSpeedButton", "+", text::kTutorialFasterHint,
                         &TutorialGuide::FastSpeedButtonClick);
    slowButton_ = button("SlowSpeedButton", "-", text::kTutorialSlowerHint,
                         &TutorialGuide::SlowSpeedButtonClick);
    exitButton_ = button("ExitTutorialSpeedButton", "X", text::kTutorialQuitHint,
                         &TutorialGuide::ExitTutorialSpeedButtonClick);
    // Escape quits the tour as "X" does; the button shows only during one.
    exitButton_->setShortcut(QKeySequence(Qt::Key_Escape));
    toolBar_->hide();

    // One timer has two uses, told apart by pendingStep_. With a step pending, the timeout shows
    // it after the window has laid out; otherwise the timeout means the current hint's time is
    // over. Starting the timer again replaces the earlier deadline.
    stepTimer_.setSingleShot(true);
    connect(&stepTimer_, &QTimer::timeout, this, [this] {
        if (pendingStep_ >= 0) {
            const int step = pendingStep_;
            // Cleared before ShowStep, because ArmTimer does nothing while a step is pending and
            // the new hint would then get no timeout.
            pendingStep_ = -1;
            ShowStep(step);
            return;
        }
        HideHint();
        NextMove();
    });
}

TutorialGuide::~TutorialGuide() {
    stepTimer_.stop();
    // Hint and mark are children of the window and may already be gone. The QPointers are null
    // then, and deleting null does nothing.
    delete hint_;
    delete mark_;
}

void TutorialGuide::Start() {
    // A quit tour finishes its clean-up first.
    if (tourActive_ && !tour_.Running()) return;
    if (!tour_.Begin()) {
        // The command during a tour only puts the speed back.
        fastButton_->setEnabled(tour_.FasterEnabled());
        // The shown hint's remaining time is worked out again with the speed now in force; the
        // time it has already been up still counts.
        ArmTimer();
        return;
    }
    window_.SetPanel(TPWMainScreen::kProgressPanel, text::kTutorialActive);
    if (TTipOfTheDay* tip = window_.TipWindow(); tip && tip->isVisible()) {
        tip->hide();
        // Remembered so that Finish brings back the tip window if this tour hid it, and leaves it
        // alone if the user had it closed.
        tipWasHidden_ = true;
    }
    fastButton_->setEnabled(tour_.FasterEnabled());
    toolBar_->show();
    // A tool tip window of its own, made for this tour.
    hint_ = new QLabel(&window_, Qt::ToolTip | Qt::FramelessWindowHint);
    hint_->setObjectName("TutorialHint");
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setMargin(kHintMargin);
    hint_->setFrameStyle(QFrame::Box | QFrame::Plain);
    hint_->setLineWidth(kHintFrame);
    hint_->setPalette(QToolTip::palette());
    hint_->setFont(QToolTip::font());
    hint_->setAutoFillBackground(true);
    mark_ = new TutorialMark(&window_);
    mark_->hide();
    // Must be set before NextMove, which returns at once while no tour is active.
    tourActive_ = true;
    // The first move waits for the tool bar to take its place.
    NextMove();
}

// Does not tear anything down itself. It marks the tour as stopped and lets the timer fire at
// once, so the ending runs from the event loop through NextMove and Finish. A pending step already
// has a zero timer running, and ShowStep notices the stop.
void TutorialGuide::Stop() {
    tour_.Stop();
    if (tourActive_ && pendingStep_ < 0) stepTimer_.start(0);
}

void TutorialGuide::FastSpeedButtonClick() {
    tour_.Faster();
    // Asked again after every change of speed, so the button is disabled once the tour reports
    // that it can go no faster.
    fastButton_->setEnabled(tour_.FasterEnabled());
    ArmTimer();
}

void TutorialGuide::SlowSpeedButtonClick() {
    tour_.Slower();
    fastButton_->setEnabled(tour_.FasterEnabled());
    ArmTimer();
}

void TutorialGuide::ExitTutorialSpeedButtonClick() {
    // The message stays until Finish clears the panel.
    window_.SetPanel(TPWMainScreen::kProgressPanel, text::kStoppingTutorial);
    Stop();
}

// Takes moves from the tour until one has a step to show or the tour is finished. Moves without a
// step change the panel or the page and are carried out within the loop.
void TutorialGuide::NextMove() {
    if (!tourActive_) return;
    for (;;) {
        const TutorialMove move = tour_.Next();
        auto* splitter = window_.findChild<QSplitter*>("Splitter");
        QList<int> sizes = splitter ? splitter->sizes() : QList<int>();
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        // Shifts the divider while keeping the total: with 900 pixels in all and a width of 300
        // the sizes become 600 and 300. They are read back because the splitter may adjust them to
        // its children's limits.
        auto setPanelWidth = [&](int width) {
            if (sizes.size() < 2) return;
            splitter->setSizes({std::max(0, total - width), width});
            sizes = splitter->sizes();
        };
        // The width is stored before the widening below, so a move that asks for both remembers
        // what the user had.
        if (move.rememberPanel && !sizes.isEmpty()) rememberedPanel_ = sizes.last();
        if (move.widenPanel && !sizes.isEmpty() && sizes.last() < kTutorialPanelWidth)
            setPanelWidth(kTutorialPanelWidth);
        if (move.restorePanel && rememberedPanel_) setPanelWidth(*rememberedPanel_);
        SetPage(move.page);
        // Checked after the panel and page changes, so those of the last move still take effect.
        if (move.finished) {
            Finish();
            return;
        }
        if (move.step < 0) continue;
        // The new page and tool bar lay out first; then the step measures.
        pendingStep_ = move.step;
        // A zero timeout returns to the event loop first. Measuring right here could give
        // positions from before the page change.
        stepTimer_.start(0);
        return;
    }
}

// Expects an index into TutorialSteps(). It marks the target, sizes and places the hint, then
// starts the clock that ArmTimer measures against.
void TutorialGuide::ShowStep(int step) {
    // The tour may have been stopped while this step waited. NextMove then asks the tour what is
    // left to do.
    if (!tour_.Running() || !hint_ || !mark_) {
        NextMove();
        return;
    }
    // Applies any layout work still outstanding, so the rectangles read below are current.
    if (QLayout* layout = window_.layout()) layout->activate();
    const TutorialStep& s = TutorialSteps()[step];
    currentStep_ = step;
    stepUnits_ = s.units;
    markedRect_ = TargetRect(s.target);
    markedPoint_ = TargetPoint(s.target, markedRect_);
    // The member is a plain QWidget pointer because the header does not know TutorialMark. The
    // cast holds because Start puts nothing else there.
    static_cast<TutorialMark*>(mark_.data())->Mark(markedRect_, markedPoint_);

    // The hint, wrapped to the window's width, below the point and inside
    // the screen.
    const QString shown = ShownText(s.text);
    hint_->setText(shown);
    // Polishing can change the font through a style, so it has to happen before the text is
    // measured.
    hint_->ensurePolished();
    // Margin and frame on both sides: 2 * (4 + 1) = 10 pixels. A window 800 wide leaves 790 for
    // the text, and a very narrow one still gets 40.
    const int chrome = 2 * (kHintMargin + kHintFrame);
    const int widest = std::max(40, window_.width() - chrome);
    const QRect textRect =
        hint_->fontMetrics().boundingRect(QRect(0, 0, widest, 100000), Qt::TextWordWrap, shown);
    // A text measured at 200 by 32 gives a label of 212 by 42.
    const QSize size(textRect.width() + chrome + 2, textRect.height() + chrome);
    const QPoint global = window_.mapToGlobal(markedPoint_);
    // No screen is found when the marked point lies outside them all, for example with the window
    // partly off the edge. The window's own screen is used then, and a fixed area if there is
    // none.
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen) screen = window_.screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const HintBox box =
        PlaceTutorialHint(global.x(), global.y(), size.width(), size.height(),
                          HintBox{area.left(), area.top(), area.width(), area.height()});
    hint_->setFixedSize(box.width, box.height);
    hint_->move(box.left, box.top);
    // A window hidden in the tray shows no hints; the tour goes on.
    if (window_.isVisible()) {
        hint_->show();
        hint_->raise();
    }

    stepClock_.start();
    ArmTimer();
    emit StepShown(step);
}

// Works out the deadline afresh from the step's start, so it can be called at any time. If a hint
// lasts 4000 ms and 1000 have passed, 3000 remain; when a faster speed cuts the total to 2500,
// 1500 remain.
void TutorialGuide::ArmTimer() {
    // Between steps there is no hint to time, and a pending step's zero timer must not be replaced
    // by a longer one.
    if (currentStep_ < 0 || pendingStep_ >= 0) return;
    if (!tour_.Running()) {
        stepTimer_.start(0);
        return;
    }
    const double total = double(tour_.HintMs(stepUnits_)) * timeScale_;
    const double left = total - double(stepClock_.elapsed());
    // A hint already shown longer than its new total gives a negative rest, which becomes 0 and
    // ends it at once. The upper bound keeps a large time scale from overflowing the int.
    stepTimer_.start(int(std::clamp(std::ceil(left), 0.0, double(INT32_MAX))));
}

void TutorialGuide::HideHint() {
    // Marks the gap between steps, in which a click on a speed button must not arm the timer.
    currentStep_ = -1;
    if (hint_) hint_->hide();
    if (mark_) mark_->hide();
}

void TutorialGuide::Finish() {
    HideHint();
    stepTimer_.stop();
    pendingStep_ = -1;
    // The QPointers turn null with the deletion, so HintWindow() returns null until the next tour
    // makes new windows.
    delete hint_;
    delete mark_;
    toolBar_->hide();
    window_.SetPanel(TPWMainScreen::kProgressPanel, "");
    if (tipWasHidden_) {
        if (TTipOfTheDay* tip = window_.TipWindow()) tip->show();
        tipWasHidden_ = false;
    }
    rememberedPanel_.reset();
    // Reset before the signal, since Start refuses to begin while this is set and the tour has
    // stopped; a receiver of Finished can start another tour.
    tourActive_ = false;
    emit Finished();
}

void TutorialGuide::SetPage(TutorialPage page) {
    const char* name = nullptr;
    switch (page) {
        case TutorialPage::Keep:
            return;
        case TutorialPage::Calendar:
            name = "CalendarTab";
            break;
        case TutorialPage::List:
            name = "ListTab";
            break;
        case TutorialPage::Subscriptions:
            name = "SubscriptionTab";
            break;
        case TutorialPage::Status:
            name = "StatusTab";
            break;
    }
    QTabWidget* tabs = window_.BoxControl();
    // findChild searches all descendants, so the index test makes sure that the widget found
    // really is a page of this tab control.
    if (auto* widget = tabs->findChild<QWidget*>(name); widget && tabs->indexOf(widget) >= 0)
        tabs->setCurrentWidget(widget);
}

// A missing or hidden control gives an empty rectangle, and TargetPoint then falls back to a fixed
// place instead of pointing at nothing.
QRect TutorialGuide::WidgetRect(const char* name) const {
    auto* widget = window_.findChild<QWidget*>(name);
    if (!widget || !widget->isVisible()) return {};
    return QRect(widget->mapTo(&window_, QPoint(0, 0)), widget->size());
}

// Gives the tab itself, not its page, so a tab can be marked while another page is in front.
// tabRect() is relative to the tab bar and has to be mapped to the window.
QRect TutorialGuide::TabRect(const char* pageName) const {
    QTabWidget* tabs = window_.BoxControl();
    auto* page = tabs->findChild<QWidget*>(pageName);
    const int index = page ? tabs->indexOf(page) : -1;
    if (index < 0) return {};
    QTabBar* bar = tabs->tabBar();
    const QRect tab = bar->tabRect(index);
    return QRect(bar->mapTo(&window_, tab.topLeft()), tab.size());
}

QRect TutorialGuide::MenuRect(const char* menuName) const {
    QMenuBar* bar = window_.menuBar();
    auto* menu = window_.findChild<QMenu*>(menuName);
    if (!menu) return {};
    // A menu's title in the bar belongs to its menuAction(), so that action's geometry is the area
    // to mark, whether or not the menu is open.
    const QRect item = bar->actionGeometry(menu->menuAction());
    return QRect(bar->mapTo(&window_, item.topLeft()), item.size());
}

// Controls, tabs and menu titles are each measured in their own way, by object name. Renaming one
// of these objects makes its step lose the frame and use the fallback point.
QRect TutorialGuide::TargetRect(TutorialTarget target) const {
    using T = TutorialTarget;
    switch (target) {
        case T::FastSpeedButton:
            return WidgetRect("FastSpeedButton");
        case T::SlowSpeedButton:
            return WidgetRect("SlowSpeedButton");
        case T::ExitTutorialSpeedButton:
            return WidgetRect("ExitTutorialSpeedButton");
        case T::GoSpeedButton:
            return WidgetRect("GoSpeedButton");
        case T::StopSpeedButton:
            return WidgetRect("StopSpeedButton");
        case T::AddBookmarkSpeedButton:
            return WidgetRect("AddBookmarkSpeedButton");
        case T::AddRSSSpeedButton:
            return WidgetRect("AddRSSSpeedButton");
        case T::GeneralSpeedButton:
            return WidgetRect("GeneralSpeedButton");
        case T::TipSpeedButton:
            return WidgetRect("TipSpeedButton");
        case T::ExitSpeedButton:
            return WidgetRect("ExitSpeedButton");
        case T::Template:
            return WidgetRect("Template");
        case T::FileMenu:
            return MenuRect("File1");
        case T::CustomizeMenu:
            return MenuRect("Customize1");
        case T::HelpMenu:
            return MenuRect("Help1");
        case T::CalendarTab:
            return TabRect("CalendarTab");
        case T::CalendarList:
            return WidgetRect("CalendarList");
        case T::Calendar:
            return WidgetRect("Calendar");
        case T::ListTab:
            return TabRect("ListTab");
        case T::SubscriptionsTab:
            return TabRect("SubscriptionTab");
        case T::AddSubscriptionSpeedButton:
            return WidgetRect("AddSubscriptionSpeedButton");
        case T::EditSubscriptionSpeedButton:
            return WidgetRect("EditSubscriptionSpeedButton");
        case T::DeleteSubscriptionButton:
            return WidgetRect("DeleteSubscriptionButton");
        case T::SubTree:
            return WidgetRect("SubTree");
        case T::DetailsPanel:
            return WidgetRect("DetailsPanel");
        case T::StatusTab:
            return TabRect("StatusTab");
        // Empty on purpose: this target has no control, so TargetPoint supplies the place.
        case T::WindowTopLeft:
            return {};
    }
    return {};
}

QPoint TutorialGuide::TargetPoint(TutorialTarget target, const QRect& rect) const {
    if (!rect.isEmpty()) return rect.center();
    // The closing words point near the window's top left, below the menu
    // bar; so does a step whose control is missing.
    (void)target;
    const int menuBottom = window_.menuBar() ? window_.menuBar()->geometry().bottom() : 0;
    // With the menu bar's bottom edge at 21 the point is (20, 41).
    return QPoint(20, menuBottom + 20);
}

}  // namespace pw

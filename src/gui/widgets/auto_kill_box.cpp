// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/auto_kill_box.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace pw {

namespace {

// The box may close itself just as the user types its answer: for a moment
// after that, keys go nowhere, so a late Enter does not act on the window
// below (where it would open the tree's chosen bookmark).
class LateKeyGuard : public QObject {
  public:
    explicit LateKeyGuard(int milliseconds) : QObject(qApp), milliseconds_(milliseconds) {
        clock_.start();
        qApp->installEventFilter(this);
        QTimer::singleShot(milliseconds, this, [this] { deleteLater(); });
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The clock decides, not the timer: no event loop may have run since.
        if (clock_.hasExpired(milliseconds_)) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
                return true;
            default:
                return false;
        }
    }

  private:
    QElapsedTimer clock_;
    int milliseconds_;
};

// How long keys are held back after the box answered itself.
constexpr int kLateKeyMs = 700;
// The room a title bar takes besides its caption: the buttons and margins.
constexpr int kTitleBarExtra = 120;

// The caption while the box counts down, as the core's AutoCloseCaption
// says it, in the user's language.
QString CountdownCaption(const QString& caption, int secondsLeft) {
    return TAutoKillBox::tr("%1 (Auto-Close in %n seconds)", nullptr, secondsLeft).arg(caption);
}

}  // namespace

TAutoKillBox::TAutoKillBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName("TAutoKillBox");
    setModal(true);
    textBox_ = new QLabel(this);
    textBox_->setObjectName("TextBox");
    textBox_->setWordWrap(true);
    textBox_->setMinimumWidth(kSmallestTextWidth);
    textBox_->setTextFormat(Qt::PlainText);
    image_ = new QLabel(this);
    image_->setObjectName("Image");
    image_->setFixedSize(32, 32);

    auto* top = new QHBoxLayout;
    top->addWidget(image_, 0, Qt::AlignTop);
    top->addWidget(textBox_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QPushButton(this);
        buttons_[i]->setObjectName(QString("Button%1").arg(i + 1));
        buttons_[i]->setAutoDefault(false);
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { Press(i); });
        row->addWidget(buttons_[i]);
    }
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(row);

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TAutoKillBox::Tick);
}

Answer TAutoKillBox::ShowAutoClose(const QString& text, const QString& caption, BoxStyle style) {
    return Show(text, caption, style, true);
}

Answer TAutoKillBox::ShowAndWait(const QString& text, const QString& caption, BoxStyle style) {
    return Show(text, caption, style, false);
}

Answer TAutoKillBox::Show(const QString& text, const QString& caption, BoxStyle boxStyle,
                          bool countDown) {
    textBox_->setText(text);
    caption_ = caption;
    setWindowTitle(countDown ? CountdownCaption(caption, 5) : caption);
    countdown_ = 6;
    result_.reset();
    closedItself_ = false;
    setEnabled(true);

    layout_ = LayoutFor(boxStyle);
    for (int i = 0; i < 3; ++i) {
        const BoxButton& b = layout_.buttons[i];
        buttons_[i]->setVisible(!b.caption.empty());
        // The core marks its button captions for the catalogue.
        buttons_[i]->setText(QCoreApplication::translate("BoxButton", b.caption.c_str()));
        buttons_[i]->setDefault(i == layout_.defaultSlot);
    }

    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (layout_.icon) {
        case BoxIcon::Exclamation:
            pixmap = QStyle::SP_MessageBoxWarning;
            break;
        case BoxIcon::Information:
            pixmap = QStyle::SP_MessageBoxInformation;
            break;
        case BoxIcon::Question:
            pixmap = QStyle::SP_MessageBoxQuestion;
            break;
        case BoxIcon::Error:
            pixmap = QStyle::SP_MessageBoxCritical;
            break;
        case BoxIcon::None:
            break;
    }
    image_->setVisible(layout_.icon != BoxIcon::None);
    if (layout_.icon != BoxIcon::None)
        image_->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));

    FitToText(text);
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (layout_.activeSlot >= 0) buttons_[layout_.activeSlot]->setFocus();

    if (countDown) timer_.start();
    exec();
    timer_.stop();
    // Only a box closed from outside ends without a button's answer.
    return result_.value_or(UnattendedAnswer(boxStyle));
}

void TAutoKillBox::FitToText(const QString& text) {
    const QRect area = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1024, 768);
    // The text's longest line sets the width, up to most of the screen;
    // beyond that it wraps.
    const QFontMetrics metrics(textBox_->font());
    int longest = 0;
    for (const QString& line : text.split('\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int widest = area.width() * 3 / 5;
    textBox_->setMinimumWidth(std::clamp(longest + 4, kSmallestTextWidth, widest));
    // The title, with its countdown at the longest, shows whole.
    const int title = QFontMetrics(font()).horizontalAdvance(windowTitle()) + kTitleBarExtra;
    setMinimumWidth(std::min(title, area.width() - 40));
}

void TAutoKillBox::Tick() {
    --countdown_;
    if (countdown_ >= 0) {
        setWindowTitle(CountdownCaption(caption_, countdown_));
        return;
    }
    timer_.stop();
    if (layout_.defaultSlot >= 0) {
        setEnabled(false);
        result_ = layout_.buttons[layout_.defaultSlot].answer;
        closedItself_ = true;
        done(Accepted);
        // Late within a tick: tests with short ticks are not held up.
        new LateKeyGuard(std::min(kLateKeyMs, timer_.interval()));
        return;
    }
    // Nothing to choose for the user: stop counting and wait for an answer.
    setWindowTitle(caption_);
}

void TAutoKillBox::Press(int slot) {
    result_ = layout_.buttons[slot].answer;
    done(Accepted);
}

void TAutoKillBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (layout_.cancelSlot >= 0) Press(layout_.cancelSlot);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter presses the focused button, else the default one.
        for (int i = 0; i < 3; ++i) {
            if (buttons_[i]->isVisible() && buttons_[i]->hasFocus()) {
                Press(i);
                return;
            }
        }
        if (layout_.defaultSlot >= 0) Press(layout_.defaultSlot);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAutoKillBox::reject() {
    // Only a cancel button may dismiss the box.
    if (layout_.cancelSlot >= 0) Press(layout_.cancelSlot);
}

void TAutoKillBox::closeEvent(QCloseEvent* event) {
    if (!result_ && layout_.cancelSlot < 0) {
        event->ignore();
        return;
    }
    if (!result_) result_ = layout_.buttons[layout_.cancelSlot].answer;
    QDialog::closeEvent(event);
}

bool TellsSomethingLong(const std::string& text, BoxStyle style) {
    // Warnings and errors keep counting down: the program goes on (or ends)
    // without anyone there, as at a start nobody watches.
    if (style.buttons != Buttons::Ok) return false;
    if (style.icon != BoxIcon::None && style.icon != BoxIcon::Information) return false;
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    return text.size() > kLongTextChars || lines > 2;
}

Answer BoxQuestions::Ask(const std::string& text, const std::string& caption, BoxStyle style) {
    // Nobody reads a long report in five seconds, and there is nothing to
    // choose: it waits for the user.
    if (TellsSomethingLong(text, style)) return AskAndWait(text, caption, style);
    TAutoKillBox box(parent_);
    box.SetTickInterval(tickInterval_);
    return box.ShowAutoClose(QString::fromStdString(text), QString::fromStdString(caption), style);
}

Answer BoxQuestions::AskAndWait(const std::string& text, const std::string& caption,
                                BoxStyle style) {
    TAutoKillBox box(parent_);
    return box.ShowAndWait(QString::fromStdString(text), QString::fromStdString(caption), style);
}

}  // namespace pw

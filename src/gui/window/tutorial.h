// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <optional>

#include "core/views/tutorial_tour.h"

class QToolBar;
class QToolButton;
class QWidget;

namespace pw {

class TPWMainScreen;

// The guided tour of the main window. It marks one control after another
// with a frame and an arrow drawn over the window (the user's pointer stays
// where it is) and shows a hint below it for the step's time, switching the
// right-hand panel's tabs on the way. A timer drives the steps, so the
// window stays responsive and nothing waits in a nested event loop. The
// "+", "-" and "X" buttons on the tutorial tool bar change the speed and
// quit; quitting, or closing the window, ends the tour at its next move.
class TutorialGuide : public QObject {
    Q_OBJECT
  public:
    // Puts the "+", "-" and "X" buttons on `toolBar`, which shows only while
    // a tour runs.
    TutorialGuide(TPWMainScreen& window, QToolBar* toolBar);
    ~TutorialGuide() override;

    // A tour runs, or the first start asked for one: the tutorial's blocked
    // commands do nothing.
    bool Running() const { return tour_.Running(); }
    bool Requested() const { return tour_.Requested(); }
    // The first start's Yes: blocks the commands until Start().
    void Request() { tour_.Request(); }
    // The Tutorial command.
    void Start();
    // The window closes: the tour ends at its next move.
    void Stop();

    void FastSpeedButtonClick();
    void SlowSpeedButtonClick();
    void ExitTutorialSpeedButtonClick();

    // Every hint's time is multiplied by this (1: real time); tests make
    // the tour quick.
    void SetTimeScale(double scale) {
        timeScale_ = scale;
        ArmTimer();
    }
    const TutorialTour& Tour() const { return tour_; }
    // The step shown now (0 for the first), -1 between steps.
    int CurrentStep() const { return currentStep_; }
    QLabel* HintWindow() const { return hint_; }
    // The control's rectangle and the point the current step marks, in the
    // window's coordinates (an empty rectangle for a point only).
    QRect MarkedRect() const { return markedRect_; }
    QPoint MarkedPoint() const { return markedPoint_; }

  signals:
    void StepShown(int step);
    // The clean-up is done: tool bar hidden, commands free again.
    void Finished();

  private:
    void NextMove();
    void ShowStep(int step);
    void ArmTimer();
    void Finish();
    void HideHint();
    void SetPage(TutorialPage page);
    // Where a target lies in the window, and the point the mark shows.
    QRect TargetRect(TutorialTarget target) const;
    QPoint TargetPoint(TutorialTarget target, const QRect& rect) const;
    QRect WidgetRect(const char* name) const;
    QRect TabRect(const char* pageName) const;
    QRect MenuRect(const char* menuName) const;

    TPWMainScreen& window_;
    QToolBar* toolBar_;
    QToolButton* fastButton_ = nullptr;
    QToolButton* slowButton_ = nullptr;
    QToolButton* exitButton_ = nullptr;
    TutorialTour tour_;
    QTimer stepTimer_;
    QElapsedTimer stepClock_;
    int stepUnits_ = 0;
    int currentStep_ = -1;
    int pendingStep_ = -1;  // a step waiting for the window to lay out
    double timeScale_ = 1.0;
    bool tourActive_ = false;
    std::optional<int> rememberedPanel_;
    QPointer<QLabel> hint_;
    QPointer<QWidget> mark_;  // the frame and arrow over the window
    QRect markedRect_;
    QPoint markedPoint_;
    bool tipWasHidden_ = false;
};

}  // namespace pw

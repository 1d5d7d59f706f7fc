// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace pw {

// Screen readers read a control by its accessible name and description.
// Most controls carry a caption (a button's text, a label that is their
// buddy, a tool tip on an icon-only button); these functions copy that
// caption into the accessible name, with the mnemonic's & removed, and the
// hint (tool tip, else status tip) into the description, so the window's
// code names a control only where it has no caption at all (the web view,
// the calendar, list and tree views).

// The caption a control shows, "" when it has none.
QString CaptionOf(const QWidget* control);

// Names `control` (when it has no name yet) and describes it (when it has
// no description yet).
void NameControl(QWidget* control);

// Names every control under `root` that takes the focus.
void NameControls(QWidget* root);

// Sets a name and description where the control has no caption to take
// them from.
void SetAccessibleText(QWidget* control, const QString& name, const QString& description = {});

// Puts the controls of `container` (in the order they were made) right
// after `first` in the Tab order: for a page whose controls were made before
// the control that leads to it (a tab row made after its pages).
void TabInto(QWidget* first, QWidget* container);

// Puts the controls of `container` where it stands in its layout (a pane
// made after the panes it is placed before).
void TabInPlace(QWidget* container);

// Names the controls of every window as it is shown, and of every control
// made later as it is first shown; a focus proxy made later than its owner
// (the web view's page) takes the owner's place in the Tab order. Installed
// on the application once.
class ControlNaming : public QObject {
    Q_OBJECT
  public:
    explicit ControlNaming(QObject* application);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace pw

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/accessible_names.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTextDocument>
#include <QWidget>

namespace pw {

namespace {

// Marks a name this file derived (a later, better caption may replace it);
// a name the window's code set stays.
constexpr const char* kDerivedMark = "pwDerivedAccessibleName";

// "&Save" -> "Save", "Fish && Chips" -> "Fish & Chips"; rich text becomes
// plain.
QString PlainCaption(QString text) {
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') plain += u'&';
            ++i;
            if (i < text.size() && text[i] != u'&') plain += text[i];
            continue;
        }
        plain += text[i];
    }
    return plain.simplified();
}

QString BuddyCaption(const QWidget* control) {
    const QWidget* window = control->window();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // A spin box or combo box's inner edit is named through its owner.
        const QWidget* buddy = label->buddy();
        if (buddy && (buddy == control || buddy->focusProxy() == control))
            return PlainCaption(label->text());
    }
    return {};
}

// The layout (at any depth under `layout`) that holds `control` directly.
QLayout* HoldingLayout(QLayout* layout, const QWidget* control) {
    if (!layout) return nullptr;
    if (layout->indexOf(control) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = HoldingLayout(layout->itemAt(i)->layout(), control)) return inner;
    return nullptr;
}

// The text of a label (or a check box that switches the control) laid out
// just before `control`: a form's label, the grid cell to its left, the
// item before it in a row or column.
QString NeighbourCaption(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (!parent) return {};
    QLayout* layout = HoldingLayout(parent->layout(), control);
    if (!layout) return {};
    QWidget* before = nullptr;
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        before = form->labelForField(const_cast<QWidget*>(control));
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(control), &row, &column, &rowSpan, &columnSpan);
        if (column > 0)
            if (QLayoutItem* item = grid->itemAtPosition(row, column - 1)) before = item->widget();
    } else {
        for (int i = layout->indexOf(control) - 1; i >= 0 && !before; --i)
            if (QLayoutItem* item = layout->itemAt(i); item->widget()) before = item->widget();
    }
    if (auto* label = qobject_cast<QLabel*>(before); label && !label->buddy())
        return PlainCaption(label->text());
    if (auto* box = qobject_cast<QCheckBox*>(before)) return PlainCaption(box->text());
    return {};
}

bool TakesFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0 || widget->focusProxy() != nullptr;
}

bool TabStop(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The last control that takes the focus made before `owner` (among its
// siblings, else its parent's): where `owner` belongs in the Tab order.
QWidget* MadeBefore(QWidget* owner) {
    for (QWidget* w = owner; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        QObjectList siblings = w->parentWidget()->children();
        // A splitter's panes read in their places, not in the order made.
        if (auto* splitter = qobject_cast<QSplitter*>(w->parentWidget());
            splitter && splitter->indexOf(w) >= 0) {
            siblings.clear();
            for (int i = 0; i < splitter->count(); ++i) siblings << splitter->widget(i);
        }
        for (qsizetype i = siblings.indexOf(w) - 1; i >= 0; --i) {
            auto* sibling = qobject_cast<QWidget*>(siblings[i]);
            if (!sibling || sibling->isWindow()) continue;
            QList<QWidget*> inside = sibling->findChildren<QWidget*>();
            for (auto it = inside.crbegin(); it != inside.crend(); ++it)
                if (TabStop(*it) && (*it)->window() == owner->window()) return *it;
            if (TabStop(sibling)) return sibling;
        }
    }
    return nullptr;
}

}  // namespace

QString CaptionOf(const QWidget* control) {
    // The focus goes to the proxy (the web view's page), so it speaks for
    // its owner.
    if (const QWidget* owner = control->parentWidget(); owner && owner->focusProxy() == control)
        if (!owner->accessibleName().isEmpty()) return owner->accessibleName();
    if (QString buddy = BuddyCaption(control); !buddy.isEmpty()) return buddy;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (QString text = PlainCaption(button->text()); !text.isEmpty()) return text;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        if (QString title = PlainCaption(group->title()); !title.isEmpty()) return title;
    if (!qobject_cast<const QAbstractButton*>(control))
        if (QString neighbour = NeighbourCaption(control); !neighbour.isEmpty()) return neighbour;
    if (QString tip = PlainCaption(control->toolTip()); !tip.isEmpty()) return tip;
    if (QString tip = PlainCaption(control->statusTip()); !tip.isEmpty()) return tip;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        if (QString hint = PlainCaption(edit->placeholderText()); !hint.isEmpty()) return hint;
    // A control inside a captioned group box (a lone edit of "Proxy").
    if (const auto* group = qobject_cast<const QGroupBox*>(control->parentWidget()))
        return PlainCaption(group->title());
    return {};
}

void NameControl(QWidget* control) {
    if (control->accessibleName().isEmpty() || control->property(kDerivedMark).toBool()) {
        const QString caption = CaptionOf(control);
        if (!caption.isEmpty() && caption != control->accessibleName()) {
            control->setAccessibleName(caption);
            control->setProperty(kDerivedMark, true);
        }
    }
    if (control->accessibleDescription().isEmpty()) {
        QString hint = PlainCaption(control->toolTip());
        if (hint.isEmpty()) hint = PlainCaption(control->statusTip());
        if (!hint.isEmpty() && hint != control->accessibleName())
            control->setAccessibleDescription(hint);
    }
}

void NameControls(QWidget* root) {
    if (TakesFocus(root)) NameControl(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        if (TakesFocus(child)) NameControl(child);
}

void SetAccessibleText(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    control->setProperty(kDerivedMark, false);
    if (!description.isEmpty()) control->setAccessibleDescription(description);
}

void TabInto(QWidget* first, QWidget* container) {
    QWidget* previous = first;
    for (QWidget* child : container->findChildren<QWidget*>()) {
        if (!(child->focusPolicy() & Qt::TabFocus) || child->focusProxy()) continue;
        QWidget::setTabOrder(previous, child);
        previous = child;
    }
}

void TabInPlace(QWidget* container) {
    if (QWidget* before = MadeBefore(container)) TabInto(before, container);
}

ControlNaming::ControlNaming(QObject* application) : QObject(application) {
    application->installEventFilter(this);
}

bool ControlNaming::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A window names all it holds; a control shown later in a shown
        // window (a page, a panel) names its own part.
        if (widget->isWindow() || TakesFocus(widget)) NameControls(widget);
        // A proxy made after its owner sits at the end of the Tab order.
        QWidget* owner = widget->parentWidget();
        if (owner && owner->focusProxy() == widget && !widget->isWindow()) {
            if (QWidget* before = MadeBefore(owner)) QWidget::setTabOrder(before, widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pw

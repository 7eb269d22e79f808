// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Qt widgets behind the window's controls, drawn and worked as the design has them.

#include "platform/drawing/canvas.h"
#include "platform/key_repeat.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

namespace platform {

// The design prints black text on the window's own face and on white boxes.
// Under a dark theme the face stays light, so that its text reads, and so do
// the captions that lie on it; buttons follow the theme.
QPalette windowPalette();
QFont captionFont(double points);

// A held Space presses a button once, as a held mouse button does: Qt's
// button clicks at each release it does not know for a repeat's.
template <typename Button>
class HeldSpacePressesOnce : public Button
{
public:
    using Button::Button;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Asked of every press, in order, as isRepeat needs.
        if (pressesButton(*event) && isRepeat(*event))
            event->accept();
        else
            Button::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (pressesButton(*event) && isRepeat(*event))
            event->accept();
        else
            Button::keyReleaseEvent(event);
    }

private:
    // The keys that Qt's buttons press on.
    static bool pressesButton(const QKeyEvent &event)
    {
        return event.key() == Qt::Key_Space || event.key() == Qt::Key_Select;
    }
};

// A check box whose caption wraps onto a second line when it is too long for the box.
class WrappingCheckBox : public HeldSpacePressesOnce<QCheckBox>
{
public:
    using HeldSpacePressesOnce::HeldSpacePressesOnce;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// Enter presses a button that has the keyboard's focus, as Space does.
template <typename Button>
class EnterPresses : public HeldSpacePressesOnce<Button>
{
public:
    using HeldSpacePressesOnce<Button>::HeldSpacePressesOnce;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isRepeat(*event))
            Button::click();
        else
            HeldSpacePressesOnce<Button>::keyPressEvent(event);
    }
};

using PushButton = EnterPresses<QPushButton>;

// A label that takes clicks: it looks like a label and is a button to the
// keyboard and to assistive technology.
class LabelButton : public EnterPresses<QAbstractButton>
{
public:
    explicit LabelButton(QWidget *parent);
    // Whether the click being handled came from a mouse button, not from a
    // key or from assistive technology.
    bool clickedByPointer() const { return byPointer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool byPointer = false;
};

// The picture is read and drawn at the box's size when it is first shown.
class ImageWidget : public QWidget
{
public:
    ImageWidget(const char *picture, QWidget *parent) : QWidget(parent), picture(QString::fromUtf8(picture)) {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QString picture;
    QPixmap shown;
};

class WindowWidget : public Canvas
{
    Q_OBJECT

public:
    WindowWidget() : WindowWidget(windowPalette()) {}

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit WindowWidget(const QPalette &palette) : Canvas(palette.color(QPalette::Window), AsDrawn)
    {
        setPalette(palette);
    }
    // Whether the window was large at its last size, and whether it has
    // become small since, so that its freed frames go back once painted.
    bool large = false, returnFreed = false;
};

} // namespace platform

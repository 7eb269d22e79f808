// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of the keyboard and of what assistive technology is told.

#include "bridge_warning.h"
#include "chart.h"
#include "platform/access/accessibility.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// What assistive technology was told, captured in the process.
struct Told
{
    // Events of several kinds share the list, so each test picks out its own by this type.
    QAccessible::Event type;
    // The index of a point for events about one, or -1 when the event concerns the object itself.
    // Tests that want points keep only 0 and above.
    int child;
    QAccessible::Role role;
    QString name;
    // Compared by address and not followed, since the object may be gone by the time a test reads
    // the list.
    QObject *object;
};
// Shared by all tests and filled by capture. It is emptied before each test, and again inside a
// test wherever earlier events would mix with those being checked.
QList<Told> told;

// Reads role and name at the moment of the event, while the interface can still be asked. An event
// without an interface is kept too, with no role and an empty name.
void capture(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    told.append({event->type(), event->child(), iface ? iface->role() : QAccessible::NoRole,
                 iface ? iface->text(QAccessible::Name) : QString(), event->object()});
}

// Picks the spoken texts out of the events: each is a notification that was shown. Order and
// repeats are kept, so a text said twice appears twice.
QStringList announced()
{
    QStringList texts;
    for (const Told &t : std::as_const(told))
        if (t.type == QAccessible::ObjectShow && t.role == QAccessible::Notification)
            texts << t.name;
    return texts;
}

// A press: a slot of the exercise (0 for no exercise: the origin) and a button.
struct Press
{
    int slot;
    Qt::MouseButton button;
};

// The key goes to the chart widget itself and not to whichever widget has the focus, so a test
// that depends on the focus must set it first.
void key(Form1 &form, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(form.Picture1.widget(), k, modifiers);
}

// Brings the focus to the chart by a real Tab key, as a pupil without a mouse would. A check that
// fails in here returns from this helper only: the test is marked as failed, but its caller goes
// on.
void focusByTab(Form1 &form)
{
    form.Me.widget()->activateWindow();
    // Without an active window there is no focus widget, and the comparison at the end would fail
    // for the wrong reason.
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    // The last control of the tab order, and on round to the first.
    form.Command7.widget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Command7.widget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Picture1.widget());
}

// Steps the cursor to a slot as a pupil would: to the first point, then
// down the printed lines and along the line.
void stepTo(Form1 &form, int slot)
{
    // Starting from the first point makes the result independent of where the cursor was left, so
    // the helper can be called again between presses.
    key(form, Qt::Key_Home);
    const bool grid = form.twoDim == True;
    // Slot 37 in a grid takes (37 - 1) / 10 = 3 steps down, to slot 31, and then 36 % 10 = 6 steps
    // right. In a row there are no steps down, and slot 5 is four steps right.
    for (int line = 0; grid && line < (slot - 1) / 10; ++line)
        key(form, Qt::Key_Down);
    for (int place = 0; place < (grid ? (slot - 1) % 10 : slot - 1); ++place)
        key(form, Qt::Key_Right);
}

QPointF placeOf(const Form1 &form, int slot)
{
    if (slot == 0)
        return {0, 0};
    return form.twoDim == True ? QPointF(twoDimX(slot), form.arr1(slot)) : QPointF(oneDimX(slot), form.arr1(slot));
}
// The start of an X key event as xcb hands it to a native event filter:
// the kind (2 a press, 3 a release), the key code, a sequence number, the
// server time; the rest of its 32 bytes unused here.
struct XKey
{
    quint8 kind, code;
    quint16 sequence;
    quint32 time;
    quint8 rest[24];
};

void fromXServer(quint8 code, bool press, quint32 time)
{
    XKey event{quint8(press ? 2 : 3), code, 0, time, {}};
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
}
} // namespace

// Lets the test table carry a list of presses as one column.
Q_DECLARE_METATYPE(QList<Press>)

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void opensWithTheChartFocused();
    void keysPressLikeTheMouse_data();
    void keysPressLikeTheMouse();
    void ringShowsTheCursorOnlyAfterKeys();
    void frameShowsTheFocusWithoutExercise();
    void checkLabelAndButtonsTakeKeys_data();
    void checkLabelAndButtonsTakeKeys();
    void heldKeyIsOnePressOfTheXServer_data();
    void heldKeyIsOnePressOfTheXServer();
    void heldKeyOnAButtonPressesOnce_data();
    void heldKeyOnAButtonPressesOnce();
    void checkLabelIsAButton();
    void checkLabelTakesKeysAfterAClick();
    void pointsAreAccessibleChildren();
    void gridIsATable_data();
    void gridIsATable();
    void extentsAreScreenPixels_data();
    void extentsAreScreenPixels();
    void childrenFollowWhatIsPlotted();
    void nothingPlottedNothingPressed_data();
    void nothingPlottedNothingPressed();
    void heldKeyWithoutPointsSaysItOnce_data();
    void heldKeyWithoutPointsSaysItOnce();
    void heldKeyPressesOnce_data();
    void heldKeyPressesOnce();
    void cursorStaysOnTheSamePoints_data();
    void cursorStaysOnTheSamePoints();
    void eachNewExerciseSaysItsTask_data();
    void eachNewExerciseSaysItsTask();
    void childrenChangedAreTold();
    void chartSaysHowToStart_data();
    void chartSaysHowToStart();
    void aClickMovesTheCursor_data();
    void aClickMovesTheCursor();
    void f1SaysTheKeys();
    void heldPointOfAnotherPlotIsInvalid_data();
    void heldPointOfAnotherPlotIsInvalid();
    void aQuestionAboutAPointGoneIsNoWarning_data();
    void aQuestionAboutAPointGoneIsNoWarning();
    void pointOfAnotherChartIsNoChild();
    void closingWithTheChartFocused();
    void pointsHaveActions();
    void focusFollowsTheCursor();
    void cursorStaysAtTheEdges_data();
    void cursorStaysAtTheEdges();
    void onlyShiftF10AndMenuPressRight_data();
    void onlyShiftF10AndMenuPressRight();
    void childrenAnswerForWhatIsThere();
    void chartTellsItsFocus();
    void eachTextShowsANotificationOfItsOwn();
    void verdictsScoreAndResultsAreSaid();
};

// Runs once, before the first test. From then on the events Qt raises come to capture.
void KeyboardTest::initTestCase()
{
    // As when a screen reader listens: the offscreen platform has no bridge to one.
    platform::installAccessibility();
    QAccessible::installUpdateHandler(capture);
    // Many accessibility events are raised only while accessibility is active, so without this the
    // list would lack what the tests look for. The switch is reached through Qt's private headers.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
}

// Runs before each test and each row of its table, so no row sees what an earlier one was told.
void KeyboardTest::init()
{
    told.clear();
}

void KeyboardTest::opensWithTheChartFocused()
{
    TestForm form;
    showChart600(form);
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    QCOMPARE(QApplication::focusWidget(), form.Picture1.widget());
    // Nothing shows it until a key is used.
    const QImage focused = chartImage(form);
    // Taking the focus away must change no pixel, which shows that nothing was drawn for it in the
    // first place.
    form.Picture1.widget()->clearFocus();
    QCOMPARE(chartImage(form), focused);
}

void KeyboardTest::keysPressLikeTheMouse_data()
{
    QTest::addColumn<bool>("twoDim");
    QTest::addColumn<QList<Press>>("presses");
    const Qt::MouseButton left = Qt::LeftButton, right = Qt::RightButton;
    QTest::newRow("1D min and max") << false << QList<Press>{{4, left}, {5, left}};
    // Slot 2 holds the same -80 as slot 4, so the series ends with two correct answers on a place
    // other than the one the search reports.
    QTest::newRow("1D max, then the other -80") << false << QList<Press>{{5, left}, {2, left}};
    // None of these slots holds an extreme, so the fourth press closes the series with the score.
    // Slot 1 comes twice, as a repeated miss counts again.
    QTest::newRow("1D four misses") << false << QList<Press>{{1, left}, {3, left}, {1, left}, {10, left}};
    // The right press on slot 7 shows the score in the middle of the series, and the left press
    // after it must still be judged.
    QTest::newRow("1D right press ends nothing") << false << QList<Press>{{1, left}, {7, right}, {4, left}};
    QTest::newRow("2D min, max and a miss") << true << QList<Press>{{37, left}, {64, left}, {100, left}};
    QTest::newRow("2D two misses in a row") << true << QList<Press>{{1, left}, {1, left}, {20, right}};
}

// The same series by the mouse and by the keyboard leaves the same state,
// captions, pictures and chart.
void KeyboardTest::keysPressLikeTheMouse()
{
    QFETCH(bool, twoDim);
    QFETCH(QList<Press>, presses);
    // Two forms live side by side, one for each way of pressing, and are compared at the end.
    TestForm mouse, keyboard;
    for (Form1 *form : {&mouse, &keyboard}) {
        showChart600(*form);
        twoDim ? twoDimensional(*form) : oneDimensional(*form);
    }
    // Each form gets the same fixed value just before its own series, so whatever it draws from
    // there repeats in the other. A miss plots in a new colour, and without this the colours and
    // the images could differ.
    mouse.random.fix(1);
    for (const Press &p : presses) {
        const QPointF at = placeOf(mouse, p.slot);
        pressChart(mouse, at.x(), at.y(), p.button);
    }
    keyboard.random.fix(1);
    focusByTab(keyboard);
    for (const Press &p : presses) {
        // Walks from the first point each time, so each press also depends on the arrow keys and
        // not only on Space.
        stepTo(keyboard, p.slot);
        if (p.button == Qt::RightButton)
            key(keyboard, Qt::Key_Menu);
        else
            key(keyboard, Qt::Key_Space);
    }
    QCOMPARE(keyboard.correct, mouse.correct);
    QCOMPARE(keyboard.errors, mouse.errors);
    QCOMPARE(keyboard.Label2.caption(), mouse.Label2.caption());
    QCOMPARE(keyboard.Label3.isVisible(), mouse.Label3.isVisible());
    QCOMPARE(keyboard.Image1.isVisible(), mouse.Image1.isVisible());
    QCOMPARE(keyboard.Image2.isVisible(), mouse.Image2.isVisible());
    QCOMPARE(keyboard.pointColor, mouse.pointColor);
    // The keyboard's form has a ring around the cursor and the mouse's has none. It goes with the
    // focus, so the two images can be compared pixel by pixel.
    keyboard.Picture1.widget()->clearFocus();
    QCOMPARE(chartImage(keyboard), chartImage(mouse));
}

void KeyboardTest::ringShowsTheCursorOnlyAfterKeys()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    // A mouse press leaves no ring.
    pressChart(form, 50, -95);
    // The click did give the chart the focus, so the missing ring below is due to the mouse and
    // not to the focus being elsewhere.
    QVERIFY(form.Picture1.widget()->hasFocus());
    const QImage pressed = chartImage(form);
    const QPoint second = chartPixel(form, oneDimX(2), -80);
    // Six pixels beside the point of slot 2 is where a ring would be: white now, black after the
    // keys.
    QCOMPARE(pressed.pixel(second + QPoint(6, 0)) & 0xFFFFFF, 0xFFFFFFu);
    key(form, Qt::Key_Home);
    key(form, Qt::Key_Right);
    const QImage ringed = chartImage(form);
    // The ring is looked for on four sides at 6 pixels from the centre and must be gone at 8, so
    // it stays close to its own point.
    for (const QPoint band : {QPoint(6, 0), QPoint(-6, 0), QPoint(0, 6), QPoint(0, -6)})
        QCOMPARE(ringed.pixel(second + band) & 0xFFFFFF, black);
    QCOMPARE(ringed.pixel(second + QPoint(8, 0)) & 0xFFFFFF, 0xFFFFFFu);
    // Drawn over the chart, never into it.
    form.Picture1.widget()->clearFocus();
    QCOMPARE(chartImage(form), pressed);
}

void KeyboardTest::frameShowsTheFocusWithoutExercise()
{
    TestForm form;
    showChart600(form);
    const QImage bare = chartImage(form);
    focusByTab(form);
    const QImage framed = chartImage(form);
    // With no point to put a ring on, a frame along the border shows the focus. The box is 600
    // pixels wide, columns 0 to 599, so 1 and 598 lie one pixel inside the left and right edges.
    QCOMPARE(framed.pixel(1, 300) & 0xFFFFFF, black);
    QCOMPARE(framed.pixel(598, 100) & 0xFFFFFF, black);
    // Keys press at the origin: a right press shows the score.
    key(form, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(form.Label3.isVisible());
    QCOMPARE(form.correct, 0.0);
    // The frame too is drawn over the chart only, and vanishes with the focus.
    form.Picture1.widget()->clearFocus();
    QCOMPARE(chartImage(form), bare);
}

void KeyboardTest::checkLabelAndButtonsTakeKeys_data()
{
    QTest::addColumn<Qt::Key>("press");
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
}

void KeyboardTest::checkLabelAndButtonsTakeKeys()
{
    QFETCH(Qt::Key, press);
    TestForm form;
    showChart600(form);
    // Waits for the window, since the focus cannot move between controls before it is active.
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    form.Command1.widget()->setFocus(Qt::TabFocusReason);
    // The key alone must push "Массив1". The flag it sets proves that the handler ran.
    QTest::keyClick(form.Command1.widget(), press);
    QCOMPARE(form.oneDim, True);
    // A right press from the keys shows the score and with it "Проверка", which is needed in the
    // Tab order below.
    key(form, Qt::Key_Menu);
    QVERIFY(form.Label3.isVisible());
    // From "MAX", which is still hidden, Tab leads on to "Проверка".
    form.Command4.widget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Command4.widget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Label3.widget());
    QTest::keyClick(form.Label3.widget(), press);
    // "Проверка" brings up the next two buttons, and the same key that pressed it must carry the
    // focus along.
    QVERIFY(form.Command5.isVisible() && form.Command6.isVisible());
    // On to the next step, which the press brought up.
    QCOMPARE(QApplication::focusWidget(), form.Command5.widget());
}

void KeyboardTest::heldKeyIsOnePressOfTheXServer_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<Qt::Key>("press");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code"); // the X key code
    // The server's presses: a new one at a time, or, negative, a repeat at minus that time.
    QTest::addColumn<QList<qint32>>("times");
    QTest::addColumn<QString>("handedBack"); // how the widget gets them
    QTest::addColumn<int>("presses"); // of the chart, or clicks of the control
    using T = QList<qint32>;
    const T held{1000, -1500, -1533, -1566}, twice{1000, 1040}, twiceHeld{1000, -1500, 1700, -2200};
    const Qt::KeyboardModifiers none;
    for (const char *how : {"with no time", "with no time, after the whole hold", "with the time, Qt's flag wrong",
                            "with the time and Qt's flag"}) {
        QTest::addRow("Space held, %s", how) << "chart" << Qt::Key_Space << none << 65 << held << how << 1;
        QTest::addRow("Space twice, quickly, %s", how) << "chart" << Qt::Key_Space << none << 65 << twice << how << 2;
        QTest::addRow("Space held twice, %s", how) << "chart" << Qt::Key_Space << none << 65 << twiceHeld << how << 2;
        QTest::addRow("Enter held, %s", how) << "chart" << Qt::Key_Return << none << 36 << held << how << 1;
        QTest::addRow("Menu held, %s", how) << "chart" << Qt::Key_Menu << none << 135 << held << how << 1;
        QTest::addRow("Shift+F10 held, %s", how) << "chart" << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                                 << 76 << held << how << 1;
        QTest::addRow("Enter held on Массив1, %s", how) << "Массив1" << Qt::Key_Return << none << 36 << held << how << 1;
        // Space presses a button down and its release clicks it.
        QTest::addRow("Space held on Массив1, %s", how) << "Массив1" << Qt::Key_Space << none << 65 << held << how << 1;
        QTest::addRow("Space twice, quickly, on Массив1, %s", how) << "Массив1" << Qt::Key_Space << none << 65 << twice
                                                                   << how << 2;
        QTest::addRow("Space held twice on Массив1, %s", how) << "Массив1" << Qt::Key_Space << none << 65 << twiceHeld
                                                              << how << 2;
        QTest::addRow("Space held on Помощь Линии, %s", how) << "Помощь Линии" << Qt::Key_Space << none << 65 << held
                                                             << how << 1;
        QTest::addRow("Space twice, quickly, on Помощь Линии, %s", how) << "Помощь Линии" << Qt::Key_Space << none << 65
                                                                        << twice << how << 2;
        QTest::addRow("Enter held on Помощь Линии, %s", how) << "Помощь Линии" << Qt::Key_Return << none << 36 << held
                                                             << how << 0;
        QTest::addRow("Space held on Проверка, %s", how) << "Проверка" << Qt::Key_Space << none << 65 << held << how
                                                         << 1;
    }
}

// However late a key event reaches the widget, and whatever Qt's flag says,
// a press that the X server sent as a repeat presses nothing, nor does the
// release before it click; a new one, however quick, presses. The key events
// that the accessibility bridge hands back while a screen reader listens
// carry no time and no flag.
void KeyboardTest::heldKeyIsOnePressOfTheXServer()
{
    QFETCH(QString, where);
    QFETCH(Qt::Key, press);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QFETCH(QList<qint32>, times);
    QFETCH(QString, handedBack);
    QFETCH(int, presses);
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    focusByTab(form);
    if (where == "Проверка")
        pressChart(form, 0, 0, Qt::RightButton);
    QWidget *widget = where == "chart"          ? form.Picture1.widget()
                      : where == "Массив1"      ? form.Command1.widget()
                      : where == "Помощь Линии" ? form.Check1.widget()
                                                : form.Label3.widget();
    widget->setFocus(Qt::TabFocusReason);
    const bool ticked = form.Check1.value() == 1;
    QSignalSpy chartPresses(form.Picture1.widget(), SIGNAL(pressedAt(std::int16_t, double, double)));
    QSignalSpy clicks(where == "chart" ? form.Command1.widget() : widget, SIGNAL(clicked(bool)));
    struct Sent
    {
        bool press, repeat;
        quint32 time;
    };
    QList<Sent> sent;
    const auto fromServer = [&](bool isPress, bool repeat, quint32 time) {
        fromXServer(quint8(code), isPress, time);
        sent.append({isPress, repeat, time});
    };
    const auto handBack = [&] {
        for (const Sent &s : std::as_const(sent)) {
            QKeyEvent event(s.press ? QEvent::KeyPress : QEvent::KeyRelease, press, modifiers, quint32(code), 0, 0,
                            QString(), s.repeat && handedBack.endsWith("Qt's flag"));
            if (handedBack.startsWith("with the time"))
                event.setTimestamp(s.time);
            QApplication::sendEvent(widget, &event);
        }
        sent.clear();
    };
    const bool inStep = !handedBack.contains("after");
    quint32 last = 0;
    for (const qint32 time : std::as_const(times)) {
        // The server sends a repeat as a release and a press at one time.
        const quint32 at = quint32(std::abs(time));
        if (time < 0) {
            fromServer(false, true, at);
        } else if (last != 0) {
            fromServer(false, false, (last + at) / 2);
            if (inStep)
                handBack();
        }
        fromServer(true, time < 0, at);
        last = at;
        if (inStep)
            handBack();
    }
    fromServer(false, false, last + 20);
    handBack();
    QCOMPARE(where == "chart" ? chartPresses.size() : clicks.size(), presses);
    if (where == "Помощь Линии")
        QCOMPARE(form.Check1.value() == 1, ticked != (presses % 2 == 1));
}

void KeyboardTest::heldKeyOnAButtonPressesOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("press");
    for (const char *button : {"Массив1", "Массив2"})
        for (const auto &[key, name] : {std::pair{Qt::Key_Space, "Space"}, std::pair{Qt::Key_Return, "Enter"},
                                        std::pair{Qt::Key_Enter, "keypad Enter"}})
            QTest::addRow("%s, %s", button, name) << QString::fromUtf8(button) << key;
}

// A key held on "Массив1" makes one exercise, as a held mouse button does:
// the pupil hears one task, for an array that stays.
void KeyboardTest::heldKeyOnAButtonPressesOnce()
{
    QFETCH(QString, button);
    QFETCH(Qt::Key, press);
    TestForm form;
    showChart600(form);
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    QWidget *widget = (button == "Массив1" ? form.Command1 : form.Command2).widget();
    widget->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(widget, SIGNAL(clicked(bool)));
    told.clear();
    for (bool repeat : {false, true, true, true}) {
        QKeyEvent held(QEvent::KeyPress, press, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(widget, &held);
    }
    QKeyEvent released(QEvent::KeyRelease, press, Qt::NoModifier);
    QApplication::sendEvent(widget, &released);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(announced().size(), 1);
}

// "Проверка" is a button to assistive technology, and its press works there.
void KeyboardTest::checkLabelIsAButton()
{
    TestForm form;
    showChart600(form);
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    // "Проверка" is hidden at first. A right press is the shortest way to show it, and it counts
    // no answer.
    pressChart(form, 0, 0, Qt::RightButton);
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(form.Label3.widget());
    QCOMPARE(label->role(), QAccessible::Button);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Проверка"));
    QAccessibleActionInterface *actions = label->actionInterface();
    QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Waits with the event loop running, because the action may take effect only after doAction
    // has returned.
    QTRY_VERIFY(form.Command5.isVisible() && form.Command6.isVisible());
    QCOMPARE(QApplication::focusWidget(), form.Command5.widget());
    // A click with the mouse leaves the focus where it was, as on any label.
    TestForm clicked;
    showChart600(clicked);
    QVERIFY(QTest::qWaitForWindowActive(clicked.Me.widget()));
    pressChart(clicked, 0, 0, Qt::RightButton);
    // The same step by mouse, in a second form: the button appears, but the focus stays on the
    // chart, where the last click put it.
    click(clicked.Label3);
    QVERIFY(clicked.Command5.isVisible());
    QCOMPARE(QApplication::focusWidget(), clicked.Picture1.widget());
}

// A click with the mouse on "Проверка" leaves the focus where it was, and
// in a later series Space on it still moves the focus on to "MIN".
void KeyboardTest::checkLabelTakesKeysAfterAClick()
{
    TestForm form;
    showChart600(form);
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    click(form.Command1);
    pressChart(form, 0, 0, Qt::RightButton);
    // The mouse click comes first on purpose. If it left a note to keep the focus in place, the
    // key press further down would wrongly obey it.
    click(form.Label3);
    QVERIFY(form.Command5.isVisible());
    QVERIFY(QApplication::focusWidget() != form.Command5.widget());
    // A new row hides the button again, so the later check for it cannot pass on what the first
    // series left.
    click(form.Command1);
    pressChart(form, 0, 0, Qt::RightButton);
    QVERIFY(form.Label3.isVisible() && !form.Command5.isVisible());
    // Arrives at "Проверка" by Tab from the control before it, so Space finds it with the focus a
    // keyboard gives.
    form.Command4.widget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Command4.widget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Label3.widget());
    QTest::keyClick(form.Label3.widget(), Qt::Key_Space);
    QVERIFY(form.Command5.isVisible());
    QCOMPARE(QApplication::focusWidget(), form.Command5.widget());
}

void KeyboardTest::pointsAreAccessibleChildren()
{
    TestForm form;
    showChart600(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QCOMPARE(chart->childCount(), 0);
    oneDimensional(form);
    QCOMPARE(chart->childCount(), 10);
    QCOMPARE(chart->child(1)->text(QAccessible::Name), QStringLiteral("минус 80"));
    QCOMPARE(chart->child(2)->text(QAccessible::Name), QStringLiteral("70"));
    const qreal scale = form.Me.widget()->devicePixelRatioF();
    QVERIFY(chart->child(2)->rect().contains(form.Picture1.widget()->mapToGlobal(chartPixel(form, oneDimX(3), 70)) *
                                             scale));
    QCOMPARE(chart->indexOfChild(chart->child(7)), 7);
    QCOMPARE(chart->child(4)->parent(), chart);
    twoDimensional(form);
    QCOMPARE(chart->childCount(), 100);
    QCOMPARE(chart->child(36)->text(QAccessible::Name), QStringLiteral("минус 70, строка 4, столбец 7"));
    QVERIFY(chart->child(36)->rect().contains(
        form.Picture1.widget()->mapToGlobal(chartPixel(form, twoDimX(37), -70)) * scale));
}

// A grid's points are the cells of a table of its printed lines, for a
// screen reader's table keys; a single line stays a list, though it answers
// as a table of one row, since a screen reader keeps what it first asked.
void KeyboardTest::gridIsATable_data()
{
    QTest::addColumn<QList<bool>>("grids");
    QTest::addColumn<QAccessible::Role>("chartRole");
    QTest::addColumn<QAccessible::Role>("pointRole");
    QTest::addColumn<int>("rows");
    QTest::newRow("a line") << QList<bool>{false} << QAccessible::Chart << QAccessible::ListItem << 1;
    QTest::newRow("a grid") << QList<bool>{true} << QAccessible::Table << QAccessible::Cell << 10;
    QTest::newRow("a grid after a line") << QList<bool>{false, true} << QAccessible::Table << QAccessible::Cell << 10;
    QTest::newRow("a grid after a grid") << QList<bool>{true, true} << QAccessible::Table << QAccessible::Cell << 10;
    QTest::newRow("a line after a grid") << QList<bool>{true, false} << QAccessible::Chart << QAccessible::ListItem
                                         << 1;
}

void KeyboardTest::gridIsATable()
{
    QFETCH(QList<bool>, grids);
    QFETCH(QAccessible::Role, chartRole);
    QFETCH(QAccessible::Role, pointRole);
    QFETCH(int, rows);
    TestForm form;
    showChart600(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QAccessible::Id held = 0;
    // The first exercise from the fixture, those after it by the buttons.
    for (bool grid : std::as_const(grids)) {
        if (held == 0 && chart->childCount() > 36)
            held = QAccessible::uniqueId(chart->child(36));
        if (chart->childCount() == 0)
            grid ? twoDimensional(form) : oneDimensional(form);
        else
            click(grid ? form.Command2 : form.Command1);
    }
    // Once the handlers are done, as a screen reader meets them.
    QCoreApplication::processEvents();
    QCOMPARE(chart->role(), chartRole);
    QAccessibleTableInterface *table = chart->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(table->columnCount(), 10);
    QCOMPARE(chart->childCount(), 10 * rows);
    for (int k = 0; k < chart->childCount(); ++k) {
        QAccessibleInterface *point = chart->child(k);
        QCOMPARE(point->role(), pointRole);
        QAccessibleTableCellInterface *cell = point->tableCellInterface();
        QVERIFY(cell);
        QCOMPARE(table->cellAt(k / 10, k % 10), point);
        QCOMPARE(cell->rowIndex(), k / 10);
        QCOMPARE(cell->columnIndex(), k % 10);
        QCOMPARE(cell->table(), chart);
        if (rows > 1)
            QCOMPARE(point->text(QAccessible::Name).section(", ", 1),
                     QString("строка %1, столбец %2").arg(k / 10 + 1).arg(k % 10 + 1));
    }
    QCOMPARE(table->cellAt(rows, 0), nullptr);
    // A cell held from a grid shown before is no cell of anything.
    if (held != 0)
        QVERIFY(!QAccessible::accessibleInterface(held)->tableCellInterface());
    // The cell selected is the cursor's, as its state says.
    const int slot = rows > 1 ? 37 : 7;
    focusByTab(form);
    stepTo(form, slot);
    QCOMPARE(table->selectedCells(), QList<QAccessibleInterface *>{chart->child(slot - 1)});
    QVERIFY(chart->child(slot - 1)->tableCellInterface()->isSelected());
    QVERIFY(!chart->child(slot - 2)->tableCellInterface()->isSelected());
}

// Assistive technology, as the X server, counts the screen's own pixels:
// Qt's logical ones times the scale. Each edge is within a pixel of the
// widget's, or the point's box of 9 logical pixels round its dot; the parent
// finds it at its middle.
void KeyboardTest::extentsAreScreenPixels_data()
{
    QTest::addColumn<QString>("which");
    for (const char *which : {"the window", "Массив1", "the task", "the chart", "a point"})
        QTest::newRow(which) << QString::fromUtf8(which);
}

void KeyboardTest::extentsAreScreenPixels()
{
    QFETCH(QString, which);
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    QCoreApplication::processEvents();
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QAccessibleInterface *shown = nullptr;
    QRectF logical;
    if (which == "a point") {
        shown = chart->child(2);
        logical = QRectF(form.Picture1.widget()->mapToGlobal(chartPixel(form, oneDimX(3), 70)) - QPointF(4, 4),
                         QSizeF(9, 9));
    } else {
        const QWidget *widget = which == "the window" ? form.Me.widget()
                                : which == "Массив1"  ? form.Command1.widget()
                                : which == "the task" ? form.Label1.widget()
                                                      : form.Picture1.widget();
        shown = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
        logical = QRectF(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    const qreal scale = form.Me.widget()->devicePixelRatioF();
    const QRectF expected(logical.topLeft() * scale, logical.size() * scale);
    const QRect reported = shown->rect();
    const qreal slack = std::max<qreal>(1, scale);
    QVERIFY2(std::abs(reported.left() - expected.left()) <= slack &&
                 std::abs(reported.top() - expected.top()) <= slack &&
                 std::abs(reported.left() + reported.width() - expected.right()) <= slack &&
                 std::abs(reported.top() + reported.height() - expected.bottom()) <= slack,
             qPrintable(QString("%1 at scale %2 reports (%3,%4) %5×%6 for (%7,%8) %9×%10")
                            .arg(which)
                            .arg(scale)
                            .arg(reported.x())
                            .arg(reported.y())
                            .arg(reported.width())
                            .arg(reported.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
    if (which != "the window") {
        const QPoint middle = expected.center().toPoint();
        QCOMPARE(shown->parent()->childAt(middle.x(), middle.y()), shown);
    }
}

// The children are what the chart shows: none once it is cleared, all again
// once the points are plotted.
void KeyboardTest::childrenFollowWhatIsPlotted()
{
    TestForm form;
    showChart600(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    oneDimensional(form);
    focusByTab(form);
    // The cursor is put on a point before the clear, so the chart has to drop its children even
    // while one of them has the focus.
    stepTo(form, 3);
    click(form.Command3);
    QCOMPARE(chart->childCount(), 0);
    QVERIFY(!chart->child(0));
    // A miss with the mouse plots the points again, and they are back.
    pressChart(form, 50, -95);
    QCOMPARE(chart->childCount(), 10);
    // A resize also leaves the chart without points. It arrives through the event loop, hence the
    // check that waits.
    form.Me.widget()->resize(900, 560);
    QTRY_COMPARE(chart->childCount(), 0);
    click(form.Command4);
    QCOMPARE(chart->childCount(), 10);
}

void KeyboardTest::nothingPlottedNothingPressed_data()
{
    QTest::addColumn<QString>("how"); // what left the chart without points
    QTest::addColumn<Qt::Key>("press");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("button"); // 0 for none
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
        int button;
    } keys[] = {{Qt::Key_Space, {}, "Space", 0},
                {Qt::Key_Return, {}, "Enter", 0},
                {Qt::Key_Enter, {}, "keypad Enter", 0},
                {Qt::Key_Menu, {}, "Menu", 2},
                {Qt::Key_F10, Qt::ShiftModifier, "Shift+F10", 2},
                {Qt::Key_Left, {}, "Left", 0},
                {Qt::Key_Right, {}, "Right", 0},
                {Qt::Key_Home, {}, "Home", 0},
                {Qt::Key_End, {}, "End", 0},
                {Qt::Key_Down, {}, "Down", 0},
                {Qt::Key_P, {}, "P", 0},
                {Qt::Key_P, Qt::ShiftModifier, "Shift+P", 0},
                {Qt::Key_R, {}, "R", 0},
                {Qt::Key_C, {}, "C", 0}};
    for (const char *how : {"Очистить", "a resize", "no exercise", "the smallest window"})
        for (const auto &k : keys)
            QTest::addRow("%s, %s", how, k.name) << QString::fromUtf8(how) << k.key << k.modifiers << k.button;
}

// A pupil at the keys cannot know where hidden points are: where none is
// shown, a key for the points does nothing and says so. The right press
// asks for the score, which needs no point.
void KeyboardTest::nothingPlottedNothingPressed()
{
    QFETCH(QString, how);
    QFETCH(Qt::Key, press);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, button);
    TestForm form;
    const bool smallest = how == "the smallest window";
    // At this window size the chart box shrinks to nothing, so there is no place for a point
    // although the exercise exists.
    smallest ? showAt(form, 360, 567) : showChart600(form);
    if (how != "no exercise")
        click(form.Command1);
    if (how == "Очистить")
        click(form.Command3);
    if (how == "a resize") {
        form.Me.widget()->resize(900, 560);
        // Waits until the resize has reached the chart. A key pressed earlier would still find the
        // old points.
        QTRY_COMPARE(form.Picture1.widget()->width(), 540);
    }
    if (smallest)
        QCOMPARE(form.Picture1.widget()->size(), QSize(0, 0));
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QCOMPARE(chart->childCount(), 0);
    QCOMPARE(chart->focusChild(), nullptr);
    form.Picture1.widget()->setFocus(Qt::TabFocusReason);
    // The notice is only spoken. The caption is kept to show that it is not written there as well.
    const std::string caption = form.Label2.caption();
    // The signal is named by text and matched when the test runs, so this text must follow any
    // change of its signature, or the spy will record nothing.
    QSignalSpy presses(form.Picture1.widget(), SIGNAL(pressedAt(std::int16_t, double, double)));
    // Drops what was said while the exercise was drawn and cleared, so that only the answer to the
    // key remains.
    told.clear();
    key(form, press, modifiers);
    QCOMPARE(presses.size(), button ? 1 : 0);
    // An empty chart must not cost the pupil an error.
    QCOMPARE(form.errors, Integer(0));
    QCOMPARE(form.correct, 0.0);
    QVERIFY(!form.Image1.isVisible() && !form.Image2.isVisible());
    if (button) {
        // The signal carries the button first, 1 for left and 2 for right, then x and y. With no
        // point under the cursor the press is sent from the origin.
        QCOMPARE(presses[0][0].toInt(), 2);
        QCOMPARE(presses[0][1].toDouble(), 0.0);
        QCOMPARE(presses[0][2].toDouble(), 0.0);
        QVERIFY(form.Label3.isVisible());
    } else {
        QCOMPARE(announced(), QStringList{"На графике нет точек"});
        QCOMPARE(form.Label2.caption(), caption);
        QVERIFY(!form.Label3.isVisible());
    }
}

void KeyboardTest::heldKeyWithoutPointsSaysItOnce_data()
{
    QTest::addColumn<Qt::Key>("press");
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Right") << Qt::Key_Right;
}

// Held where nothing is plotted, a key says so once: its repeats are no news.
void KeyboardTest::heldKeyWithoutPointsSaysItOnce()
{
    QFETCH(Qt::Key, press);
    TestForm form;
    showChart600(form);
    QWidget *box = form.Picture1.widget();
    box->setFocus(Qt::TabFocusReason);
    told.clear();
    for (bool repeat : {false, true, true, true}) {
        QKeyEvent held(QEvent::KeyPress, press, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(box, &held);
    }
    QKeyEvent released(QEvent::KeyRelease, press, Qt::NoModifier);
    QApplication::sendEvent(box, &released);
    QCOMPARE(announced(), QStringList{"На графике нет точек"});
}

void KeyboardTest::heldKeyPressesOnce_data()
{
    QTest::addColumn<Qt::Key>("press");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("button");
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << 1;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Menu") << Qt::Key_Menu << Qt::KeyboardModifiers() << 2;
    QTest::newRow("Shift+F10") << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2;
}

// Held on the maximum, the key presses it once: one count, the series open.
void KeyboardTest::heldKeyPressesOnce()
{
    QFETCH(Qt::Key, press);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, button);
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    focusByTab(form);
    stepTo(form, 5);
    QSignalSpy presses(form.Picture1.widget(), SIGNAL(pressedAt(std::int16_t, double, double)));
    QWidget *box = form.Picture1.widget();
    // The first event is the real press and the four after it are the repeats of a held key. They
    // are built by hand because a simulated click sends one press and one release.
    for (bool repeat : {false, true, true, true, true}) {
        QKeyEvent held(QEvent::KeyPress, press, modifiers, QString(), repeat);
        QApplication::sendEvent(box, &held);
    }
    QKeyEvent released(QEvent::KeyRelease, press, modifiers);
    QApplication::sendEvent(box, &released);
    // This is the check that matters: further presses on a maximum already found would not raise
    // the count, so the count alone could not show them.
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0][0].toInt(), button);
    QCOMPARE(form.correct, button == 1 ? 1.0 : 0.0);
    QCOMPARE(form.Label2.caption(), button == 1 ? std::string("Верно") : form.Label2.caption());
    // The arrows still run on while held.
    for (bool repeat : {false, true, true}) {
        // From slot 5 the press and its two repeats move the cursor three places left, to slot 2.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(box, &held);
    }
    key(form, Qt::Key_Space);
    QCOMPARE(presses.last()[1].toDouble(), oneDimX(2));
}

void KeyboardTest::cursorStaysOnTheSamePoints_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("slot"); // where the cursor is afterwards; 1 for a new exercise
    QTest::newRow("Точки") << "Точки" << 4;
    QTest::newRow("Помощь Линии") << "Помощь Линии" << 4;
    QTest::newRow("Помощь Линии twice") << "Помощь Линии twice" << 4;
    QTest::newRow("a miss") << "a miss" << 4;
    QTest::newRow("Очистить, then Точки") << "Очистить, then Точки" << 4;
    QTest::newRow("a resize, then Точки") << "a resize, then Точки" << 4;
    QTest::newRow("Массив1") << "Массив1" << 1;
    QTest::newRow("Массив2") << "Массив2" << 1;
}

// Only a new exercise, other places or values, starts the cursor at its first point.
void KeyboardTest::cursorStaysOnTheSamePoints()
{
    QFETCH(QString, then);
    QFETCH(int, slot);
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    focusByTab(form);
    // Slot 4 is away from the first point, so a cursor that was wrongly reset to slot 1 shows up
    // in the rows that expect 4.
    stepTo(form, 4);
    if (then == "Точки")
        click(form.Command4);
    if (then.startsWith("Помощь Линии"))
        click(form.Check1);
    if (then == "Помощь Линии twice")
        click(form.Check1);
    if (then == "a miss")
        pressChart(form, 50, -95);
    if (then == "Очистить, then Точки") {
        // Between the two clicks the chart has no points at all, and the cursor's place must
        // outlast that.
        click(form.Command3);
        click(form.Command4);
    }
    if (then == "a resize, then Точки") {
        form.Me.widget()->resize(900, 560);
        QTRY_COMPARE(form.Picture1.widget()->width(), 540);
        click(form.Command4);
    }
    if (then == "Массив1")
        click(form.Command1);
    if (then == "Массив2")
        click(form.Command2);
    // The clicks above may have moved the focus to a button, and the chart names a focused point
    // only while it has the focus itself.
    form.Picture1.widget()->setFocus(Qt::TabFocusReason);
    QSignalSpy presses(form.Picture1.widget(), SIGNAL(pressedAt(std::int16_t, double, double)));
    key(form, Qt::Key_Space);
    QCOMPARE(presses.size(), 1);
    // The place is worked out from the exercise now shown: after "Массив2" the form holds a grid,
    // and slot 1 is looked up as one.
    QCOMPARE(presses[0][1].toDouble(), form.twoDim == True ? twoDimX(slot) : oneDimX(slot));
    QCOMPARE(presses[0][2].toDouble(), double(form.arr1(slot)));
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    // What assistive technology is told must agree with where Space pressed: slot 4 is child 3.
    QCOMPARE(chart->indexOfChild(chart->focusChild()), slot - 1);
}

// Each new exercise says its task, the same or not, and each verdict and
// score is said each time; the help lines and the points say nothing.
void KeyboardTest::eachNewExerciseSaysItsTask_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("said");
    const QString task = QString::fromUtf8(Form1::oneDimTaskSaid), grid = QString::fromUtf8(Form1::twoDimTaskSaid),
                  none = QString::fromUtf8(Form1::noExerciseSaid);
    QTest::newRow("Помощь Линии, on and off") << QStringList{"Помощь Линии", "Помощь Линии"} << QStringList{};
    QTest::newRow("Точки") << QStringList{"Точки"} << QStringList{};
    // The same task, and yet a new exercise to find the extremes of.
    QTest::newRow("Массив1 again") << QStringList{"Массив1"} << QStringList{task};
    QTest::newRow("Массив2, then Массив1") << QStringList{"Массив2", "Массив1"} << QStringList{grid, task};
    QTest::newRow("Очистить, then Помощь Линии") << QStringList{"Очистить", "Помощь Линии", "Помощь Линии"}
                                                  << QStringList{none, task};
    QTest::newRow("each verdict, each time") << QStringList{"a miss", "a miss", "the maximum", "the maximum"}
                                             << QStringList{"Ошибка", "Ошибка", "Верно", "Верно"};
    QTest::newRow("each score, each time") << QStringList{"Menu", "Menu"}
                                           << QStringList{"Правильных ответов 0. Ошибок 0. Нажмите Проверка",
                                                          "Правильных ответов 0. Ошибок 0. Нажмите Проверка"};
}

void KeyboardTest::eachNewExerciseSaysItsTask()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, said);
    TestForm form;
    showChart600(form);
    click(form.Command1);
    oneDimensional(form);
    told.clear();
    for (const QString &step : std::as_const(steps)) {
        if (step == "Помощь Линии")
            click(form.Check1);
        else if (step == "Точки")
            click(form.Command4);
        else if (step == "Массив1")
            click(form.Command1);
        else if (step == "Массив2")
            click(form.Command2);
        else if (step == "Очистить")
            click(form.Command3);
        else if (step == "a miss")
            pressChart(form, 50, -95);
        else if (step == "the maximum")
            pressChart(form, oneDimX(5), 90);
        else if (step == "Menu")
            key(form, Qt::Key_Menu);
    }
    QCOMPARE(announced(), said);
}

// A screen reader that keeps the children learns when they go and come,
// once the handler has plotted what it plots.
void KeyboardTest::childrenChangedAreTold()
{
    TestForm form;
    showChart600(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    // Those that go in any order, those that come in the order of the points.
    const auto changes = [&] {
        // The news of children comes after the handler has returned, so the waiting events have to
        // run before the list is read.
        QCoreApplication::processEvents();
        QStringList seen, gone;
        for (const Told &t : std::as_const(told))
            if (t.type == QAccessible::ObjectCreated || t.type == QAccessible::ObjectDestroyed)
                (t.type == QAccessible::ObjectCreated ? seen : gone) << (t.type == QAccessible::ObjectCreated ? "+" : "-") + t.name;
        told.clear();
        // Removed points may be reported in any order. Sorting makes them comparable, while the
        // added ones keep theirs.
        gone.sort();
        // Removals are put first, so a caller can cut the list at a known place.
        return gone + seen;
    };
    oneDimensional(form);
    QStringList names;
    for (int k = 0; k < 10; ++k)
        names << chart->child(k)->text(QAccessible::Name);
    QStringList added, removed;
    for (const QString &name : std::as_const(names))
        added << "+" + name, removed << "-" + name;
    removed.sort();
    QCOMPARE(changes(), added);
    // The same points again, a clear between or not: nothing changed.
    click(form.Check1);
    // Neither the lines, nor "Точки", nor a miss alters the points, though each plots them anew.
    // Reporting them would make a screen reader lose its place for nothing.
    click(form.Command4);
    pressChart(form, 50, -95);
    QCOMPARE(changes(), QStringList{});
    click(form.Command3);
    QCOMPARE(changes(), removed);
    click(form.Command4);
    QCOMPARE(changes(), added);
    twoDimensional(form);
    const QStringList grid = changes();
    // Ten points of the row go and a hundred of the grid come.
    QCOMPARE(grid.size(), 110);
    QCOMPARE(grid.mid(0, 10), removed);
    // The ten removals come before the additions, so child 36 is entry 46.
    QCOMPARE(grid[10 + 36], "+" + chart->child(36)->text(QAccessible::Name));
}

void KeyboardTest::heldPointOfAnotherPlotIsInvalid_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("valid"); // whether the point is still the same one
    QTest::newRow("Массив1") << "Массив1" << false;
    QTest::newRow("Массив2") << "Массив2" << false;
    QTest::newRow("Очистить") << "Очистить" << false;
    // The same numbers are plotted again, but the clear in between ended the old points, so the
    // held one stays dead.
    QTest::newRow("Очистить, then Точки") << "Очистить, then Точки" << false;
    QTest::newRow("a resize") << "a resize" << false;
    QTest::newRow("ten new grids") << "ten new grids" << false;
    QTest::newRow("Точки") << "Точки" << true;
    QTest::newRow("Помощь Линии") << "Помощь Линии" << true;
    QTest::newRow("a miss") << "a miss" << true;
}

// A point that a screen reader holds is the point it was, or no point at
// all: never the one that now stands at its index.
void KeyboardTest::heldPointOfAnotherPlotIsInvalid()
{
    QFETCH(QString, then);
    QFETCH(bool, valid);
    TestForm form;
    showChart600(form);
    twoDimensional(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    const QAccessible::Id held = QAccessible::uniqueId(chart->child(9));
    const QString name = chart->child(9)->text(QAccessible::Name);
    if (then == "Массив1")
        click(form.Command1);
    if (then == "Массив2")
        click(form.Command2);
    if (then.startsWith("Очистить"))
        click(form.Command3);
    // Each handler runs on its own, as the pupil's clicks come.
    QCoreApplication::processEvents();
    if (then == "Очистить, then Точки" || then == "Точки")
        click(form.Command4);
    if (then == "a resize")
        form.Me.widget()->resize(900, 560);
    for (int k = 0; then == "ten new grids" && k < 10; ++k) {
        click(form.Command2);
        QVERIFY(chart->child(9));
    }
    if (then == "Помощь Линии")
        click(form.Check1);
    if (then == "a miss")
        pressChart(form, 50, -95);
    QCoreApplication::processEvents();
    QAccessibleInterface *point = QAccessible::accessibleInterface(held);
    if (valid) {
        QCOMPARE(point, chart->child(9));
        QCOMPARE(point->text(QAccessible::Name), name);
        return;
    }
    if (!point) // long gone
        return;
    QVERIFY(!point->isValid());
    QVERIFY(point != chart->child(9));
    QCOMPARE(point->text(QAccessible::Name), QString());
    QCOMPARE(point->rect(), QRect());
    // Nor one to be shown, gone to or chosen.
    const QAccessible::State state = point->state();
    QVERIFY(state.invisible);
    QVERIFY(!state.focusable && !state.focused);
    QVERIFY(!state.selectable && !state.selected);
    QCOMPARE(point->actionInterface()->actionNames(), QStringList());
    QCOMPARE(chart->indexOfChild(point), -1);
    const Integer errors = form.errors;
    const double correct = form.correct;
    point->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    point->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QCOMPARE(form.errors, errors);
    QCOMPARE(form.correct, correct);
    QVERIFY(!form.Label3.isVisible());
}

void KeyboardTest::aQuestionAboutAPointGoneIsNoWarning_data()
{
    QTest::addColumn<bool>("gone"); // whether the point asked about is one no longer shown
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("said");
    const QByteArray bridge = "qt.accessibility.atspi";
    QTest::newRow("a point gone") << true << bridge << bridgeInvalid << false;
    QTest::newRow("a point shown") << false << bridge << bridgeInvalid << true;
    QTest::newRow("another warning of the bridge") << true << bridge << QStringLiteral("WARNING Qt AtSpiAdaptor: other")
                                                   << true;
    QTest::newRow("the same words from elsewhere") << true << QByteArray("default") << bridgeInvalid << true;
}

// Qt's bridge to AT-SPI answers a question about an invalid object with an
// error, and warns on standard error besides: for a point that a client
// still holds from a plot gone, that line is left out, and only that one.
void KeyboardTest::aQuestionAboutAPointGoneIsNoWarning()
{
    QFETCH(bool, gone);
    QFETCH(QByteArray, category);
    QFETCH(QString, words);
    QFETCH(bool, said);
    TestForm form;
    showChart600(form);
    twoDimensional(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QAccessible::Id asked = QAccessible::uniqueId(chart->child(9));
    if (gone) {
        click(form.Command1);
        QCoreApplication::processEvents();
    }
    QAccessibleInterface *point = QAccessible::accessibleInterface(asked);
    QVERIFY(point);
    QCOMPARE(point->isValid(), !gone);
    const QRegularExpression line(QRegularExpression::escape(words));
    if (said)
        QTest::ignoreMessage(QtWarningMsg, line);
    else
        QTest::failOnWarning(line);
    bridgeWarns(category.constData(), words, point, asked);
}

void KeyboardTest::pointOfAnotherChartIsNoChild()
{
    TestForm one, other;
    showChart600(one);
    showChart600(other);
    oneDimensional(one);
    oneDimensional(other);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(one.Picture1.widget());
    QAccessibleInterface *otherChart = QAccessible::queryAccessibleInterface(other.Picture1.widget());
    // Both charts show the same numbers, so name and index would match. The answer is -1 only if
    // the chart also checks whose point it is.
    QCOMPARE(chart->indexOfChild(otherChart->child(3)), -1);
    QCOMPARE(chart->indexOfChild(chart->child(3)), 3);
    QCOMPARE(chart->indexOfChild(otherChart), -1);
}

// The chart box loses the focus as the window closes, after the wrapper
// that knew where its points are has gone: once as the window does it, and
// once with the wrapper on the heap, where a call into it would be seen.
void KeyboardTest::closingWithTheChartFocused()
{
    auto form = std::make_unique<TestForm>();
    showChart600(*form);
    oneDimensional(*form);
    focusByTab(*form);
    stepTo(*form, 3);
    QVERIFY(form->Picture1.widget()->hasFocus());
    form.reset();
    QCoreApplication::processEvents();

    platform::Window window("Form1", 0, 0, 9000, 9000);
    auto box = std::make_unique<platform::PictureBox>(window, platform::Design{"", 0, 0, 6000, 6000});
    box->Scale(-100, 100, 100, -100);
    box->setPoints({{0, 0}});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(window.widget()));
    QWidget *chart = box->widget();
    chart->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chart, Qt::Key_Home);
    box.reset();
    chart->clearFocus();
    QCoreApplication::processEvents();
}

// A screen reader's own click presses a point as the mouse buttons do.
void KeyboardTest::pointsHaveActions()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QAccessibleActionInterface *fifth = chart->child(4)->actionInterface();
    QVERIFY(fifth);
    // The press is listed before the menu. They stand for the left and the right button.
    QCOMPARE(fifth->actionNames(),
             (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()}));
    fifth->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(form.Label2.caption(), std::string("Верно"));
    QCOMPARE(form.correct, 1.0);
    // Child 0 is slot 1, with the number 50, neither extreme. The press counts as a miss although
    // the series stays open.
    chart->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(form.Label2.caption(), std::string("Ошибка"));
    QVERIFY(!form.Label3.isVisible());
    chart->child(0)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(form.Label3.isVisible());
    // The menu action on that same point showed the score without adding a second error.
    QCOMPARE(form.errors, Integer(1));
}

void KeyboardTest::focusFollowsTheCursor()
{
    TestForm form;
    showChart600(form);
    QVERIFY(QTest::qWaitForWindowActive(form.Me.widget()));
    twoDimensional(form);
    focusByTab(form);
    told.clear();
    key(form, Qt::Key_Right);
    key(form, Qt::Key_Down);
    key(form, Qt::Key_Up);
    key(form, Qt::Key_End);
    QList<int> focused;
    // Events for the chart as a whole carry -1 and are passed over. What remains is the path of
    // the cursor.
    for (const Told &t : std::as_const(told))
        if (t.type == QAccessible::Focus && t.child >= 0)
            focused << t.child;
    // From slot 1: right to child 1, down a line of ten to 11, up to 1 again, and End to the last,
    // 99.
    QCOMPARE(focused, (QList<int>{1, 11, 1, 99}));
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QCOMPARE(chart->focusChild(), chart->child(99));
    QVERIFY(chart->child(99)->state().focused);
    QVERIFY(!chart->child(1)->state().focused);
    // A new exercise starts the cursor at its first point again.
    oneDimensional(form);
    // The cursor was last at child 99, which a row of ten does not have, so it must have been
    // moved before the chart gets the focus.
    form.Picture1.widget()->setFocus(Qt::TabFocusReason);
    QCOMPARE(chart->focusChild(), chart->child(0));
}

void KeyboardTest::cursorStaysAtTheEdges_data()
{
    QTest::addColumn<bool>("twoDim");
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("slot");
    using K = QList<Qt::Key>;
    QTest::newRow("Left on the first point") << false << K{Qt::Key_Left} << 1;
    QTest::newRow("Right past the last point") << false << K{Qt::Key_End, Qt::Key_Right} << 10;
    // A row of ten is one printed line, so Up and Down have nowhere to go and the cursor stays on
    // slot 2.
    QTest::newRow("Down in a row of ten") << false << K{Qt::Key_Right, Qt::Key_Down} << 2;
    QTest::newRow("Up in a row of ten") << false << K{Qt::Key_End, Qt::Key_Up} << 10;
    QTest::newRow("Up on the first printed line") << true << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Up} << 3;
    // End and Left lead to slot 99. Down would need slot 109, and the cursor must not slip to 100
    // in its place.
    QTest::newRow("Down on the last printed line") << true << K{Qt::Key_End, Qt::Key_Left, Qt::Key_Down} << 99;
    QTest::newRow("Down to the last line") << true << K(9, Qt::Key_Down) << 91;
    QTest::newRow("Up from the last line") << true << K{Qt::Key_End, Qt::Key_Up} << 90;
    // Left and right follow the reading order through the lines: End and Up give slot 90, and one
    // step right goes on to slot 91, the first of the last line.
    QTest::newRow("Right past a line's end") << true << K{Qt::Key_End, Qt::Key_Up, Qt::Key_Right} << 91;
}

// A key that cannot move the cursor leaves it where it is: the press after
// it lands on that point.
void KeyboardTest::cursorStaysAtTheEdges()
{
    QFETCH(bool, twoDim);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, slot);
    TestForm form;
    showChart600(form);
    twoDim ? twoDimensional(form) : oneDimensional(form);
    focusByTab(form);
    QSignalSpy presses(form.Picture1.widget(), SIGNAL(pressedAt(std::int16_t, double, double)));
    for (Qt::Key k : keys)
        key(form, k);
    key(form, Qt::Key_Space);
    // One press in all, from Space: the arrows move the cursor and press nothing, even at an edge.
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0][1].toDouble(), twoDim ? twoDimX(slot) : oneDimX(slot));
    QCOMPARE(presses[0][2].toDouble(), double(form.arr1(slot)));
}

void KeyboardTest::onlyShiftF10AndMenuPressRight_data()
{
    QTest::addColumn<Qt::Key>("press");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("button"); // 0 for none
    QTest::newRow("Menu") << Qt::Key_Menu << Qt::KeyboardModifiers() << 2;
    QTest::newRow("Shift+F10") << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2;
    // F10 counts as a right press only together with Shift. Alone or with Ctrl it must press
    // nothing.
    QTest::newRow("F10") << Qt::Key_F10 << Qt::KeyboardModifiers() << 0;
    QTest::newRow("Ctrl+F10") << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << 1;
    QTest::newRow("a letter") << Qt::Key_A << Qt::KeyboardModifiers() << 0;
}

void KeyboardTest::onlyShiftF10AndMenuPressRight()
{
    QFETCH(Qt::Key, press);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, button);
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    focusByTab(form);
    QSignalSpy presses(form.Picture1.widget(), SIGNAL(pressedAt(std::int16_t, double, double)));
    key(form, press, modifiers);
    QCOMPARE(presses.size(), button ? 1 : 0);
    if (button)
        QCOMPARE(presses[0][0].toInt(), button);
    // The cursor is on slot 1, a miss, so a left press leaves the series open. "Проверка" can then
    // come only from a right press.
    QCOMPARE(form.Label3.isVisible(), button == 2);
}

// Assistive technology finds every point there is, and no other.
void KeyboardTest::childrenAnswerForWhatIsThere()
{
    TestForm form;
    showChart600(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QCOMPARE(chart->focusChild(), nullptr);
    twoDimensional(form);
    for (int k : {0, 36, 63, 99}) {
        // Goes from a child to its rectangle and back through the centre: the point found there
        // must be the same one.
        const QPoint centre = chart->child(k)->rect().center();
        QCOMPARE(chart->childAt(centre.x(), centre.y()), chart->child(k));
    }
    // A hundred points end at child 99. An index past either end gives null and not the nearest
    // point.
    QVERIFY(!chart->child(100));
    QVERIFY(!chart->child(-1));
    // The corner of the chart is inside it but on no point, so nothing is found there.
    QCOMPARE(chart->childAt(chart->rect().left() + 1, chart->rect().top() + 1), nullptr);
    // Only while the chart has the focus does one of its points.
    focusByTab(form);
    QCOMPARE(chart->focusChild(), chart->child(0));
    // With the focus on a button the cursor is still kept, but no point may claim the focus, or a
    // screen reader would be told of two places.
    form.Command1.widget()->setFocus();
    QCOMPARE(chart->focusChild(), nullptr);
    QVERIFY(!chart->child(0)->state().focused);
}

void KeyboardTest::chartTellsItsFocus()
{
    TestForm form;
    showChart600(form);
    // Runs the waiting events first, as the chart may report its focus only after the key has been
    // handled.
    const auto focusedPoints = [] {
        QCoreApplication::processEvents();
        QList<int> children;
        for (const Told &t : std::as_const(told))
            if (t.type == QAccessible::Focus && t.child >= 0)
                children << t.child;
        return children;
    };
    // With nothing plotted there is no point to tell of.
    told.clear();
    focusByTab(form);
    QCOMPARE(focusedPoints(), QList<int>{});
    oneDimensional(form);
    form.Command1.widget()->setFocus(Qt::TabFocusReason);
    // Clears the events of the plot and of the button taking the focus, so the list below holds
    // only the return to the chart.
    told.clear();
    // The chart stands just before "Массив1" in the Tab order, so one step back enters it. Exactly
    // one point is then reported, the first.
    QTest::keyClick(form.Command1.widget(), Qt::Key_Backtab);
    QCOMPARE(focusedPoints(), QList<int>{0});
}

// The screen reader reads a notification's text some time after it shows:
// texts said one right after another must not share one.
void KeyboardTest::eachTextShowsANotificationOfItsOwn()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    focusByTab(form);
    told.clear();
    // Two texts follow each other at once: the verdict of the left press and the score of the
    // right one.
    key(form, Qt::Key_Space);
    key(form, Qt::Key_Menu);
    QList<QObject *> shown;
    for (const Told &t : std::as_const(told))
        if (t.type == QAccessible::ObjectShow && t.role == QAccessible::Notification)
            shown << t.object;
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0] != shown[1]);
}

void KeyboardTest::verdictsScoreAndResultsAreSaid()
{
    TestForm form;
    showChart600(form);
    click(form.Command1);
    QCOMPARE(announced(), QStringList{QString::fromUtf8(Form1::oneDimTaskSaid)});
    oneDimensional(form);
    focusByTab(form);
    told.clear();
    stepTo(form, 1);
    key(form, Qt::Key_Space);
    key(form, Qt::Key_Space);
    stepTo(form, 4);
    key(form, Qt::Key_Space);
    key(form, Qt::Key_Menu);
    QCOMPARE(announced(), (QStringList{"Ошибка", "Ошибка", "Верно", "Правильных ответов 1. Ошибок 2. Нажмите Проверка"}));
    told.clear();
    form.Label3_Click();
    click(form.Command5);
    QCOMPARE(announced(), QStringList{"Минимум минус 80"});
}

void KeyboardTest::chartSaysHowToStart_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("points");
    QTest::newRow("at start-up") << QStringList{} << false;
    QTest::newRow("Массив1") << QStringList{"Массив1"} << true;
    QTest::newRow("Массив2") << QStringList{"Массив2"} << true;
    QTest::newRow("Очистить") << QStringList{"Массив1", "Очистить"} << false;
    QTest::newRow("Очистить, then Точки") << QStringList{"Массив1", "Очистить", "Точки"} << true;
}

// Until there are points the chart tells what makes them, not what to do with them.
void KeyboardTest::chartSaysHowToStart()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, points);
    TestForm form;
    showChart600(form);
    told.clear();
    for (const QString &step : std::as_const(steps))
        click(step == "Массив1"  ? form.Command1
              : step == "Массив2" ? form.Command2
              : step == "Очистить" ? form.Command3
                                   : form.Command4);
    const QString description =
        QAccessible::queryAccessibleInterface(form.Picture1.widget())->text(QAccessible::Description);
    QCOMPARE(description.contains(QStringLiteral("Массив1")), !points);
    QCOMPARE(description.contains(QStringLiteral("минимума")), points);
    const bool changed = std::any_of(told.cbegin(), told.cend(), [&](const Told &t) {
        return t.type == QAccessible::DescriptionChanged && t.object == form.Picture1.widget();
    });
    QCOMPARE(changed, !steps.isEmpty());
}

void KeyboardTest::aClickMovesTheCursor_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPointF>("at"); // in chart units
    QTest::addColumn<int>("slot"); // where the cursor is then
    QTest::newRow("a click on the fifth point") << Qt::LeftButton << QPointF(oneDimX(5), 90) << 5;
    QTest::newRow("on its edge") << Qt::LeftButton << QPointF(oneDimX(7) + 1, 31) << 7;
    QTest::newRow("a right click on the second") << Qt::RightButton << QPointF(oneDimX(2), -80) << 2;
    QTest::newRow("a click beside every point") << Qt::LeftButton << QPointF(-50, 95) << 3;
}

// The keys and the screen reader go on from the point clicked, and the
// mouse still sees no ring.
void KeyboardTest::aClickMovesTheCursor()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPointF, at);
    QFETCH(int, slot);
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    focusByTab(form);
    stepTo(form, 3);
    told.clear();
    pressChart(form, at.x(), at.y(), button);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QCOMPARE(chart->indexOfChild(chart->focusChild()), slot - 1);
    if (slot != 3) {
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.first().type, QAccessible::Focus);
        QCOMPARE(told.first().child, slot - 1);
    }
    const QImage clicked = chartImage(form);
    form.Picture1.widget()->clearFocus();
    QCOMPARE(chartImage(form), clicked);
    form.Picture1.widget()->setFocus(Qt::MouseFocusReason);
    QSignalSpy presses(form.Picture1.widget(), SIGNAL(pressedAt(std::int16_t, double, double)));
    key(form, Qt::Key_Right);
    key(form, Qt::Key_Space);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0][1].toDouble(), oneDimX(slot + 1));
}

// F1 says the keys and does nothing else.
void KeyboardTest::f1SaysTheKeys()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    focusByTab(form);
    stepTo(form, 4);
    told.clear();
    QSignalSpy presses(form.Picture1.widget(), SIGNAL(pressedAt(std::int16_t, double, double)));
    key(form, Qt::Key_F1);
    const QStringList texts = announced();
    QCOMPARE(texts.size(), 1);
    for (const char *word : {"Стрелки", "Home", "End", "Пробел", "Enter", "меню", "Shift F10", "P", "Shift P", "R",
                             "C", "M"})
        QVERIFY2(texts[0].contains(QString::fromUtf8(word)), word);
    QCOMPARE(presses.size(), 0);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QCOMPARE(chart->indexOfChild(chart->focusChild()), 3);
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's sound keys in the window, with no sound server to hear them.

#include "chart.h"
#include "sound_libraries.h"
#include "announcements.h"
#include "platform/access/accessibility.h"
#include "platform/chart_box/picture_widget.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {

// Just what QTest::keyClick() needs; keys with a native place are built by hand in
// letterKeysByTheirPlace().
struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

Q_DECLARE_METATYPE(QList<Key>)

class SoundKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { said.clear(); }
    void mouseNeverReachesForSound();
    void soundKeysLeaveTheExerciseAlone_data();
    void soundKeysLeaveTheExerciseAlone();
    void mSaysWhetherSoundIsOn();
    void rSaysWhereThePointIs_data();
    void rSaysWhereThePointIs();
    void letterKeysByTheirPlace_data();
    void letterKeysByTheirPlace();
};

void SoundKeysTest::initTestCase()
{
    platform::installAccessibility();
    // From here on, what the program announces is collected in said.
    listenToAnnouncements();
}

// Runs first: nothing before it in this process has made a sound.
void SoundKeysTest::mouseNeverReachesForSound()
{
    TestForm form;
    showAt(form, 1000, 600);
    click(form.Command1);
    // Pressing at the values the form holds hits real points, so the mouse is tried on presses
    // that are judged, in the line and in the grid.
    pressChart(form, geometry::oneDimX(1), form.arr1(1));
    pressChart(form, geometry::oneDimX(4), form.arr1(4), Qt::RightButton);
    click(form.Command2);
    pressChart(form, geometry::twoDimX(55), form.arr1(55));
    click(form.Command1);
    // Loading happens off the event loop, so a load begun by mistake gets time to show up before
    // the check.
    QTest::qWait(50);
    QCOMPARE(soundLibraries(), QStringList());
    // The first key that needs a sound loads the module, off the event loop.
    QTest::keyClick(form.Picture1.widget(), Qt::Key_Right);
    // Retried because the key returns before the module is loaded.
    QTRY_COMPARE(soundLibraries().size(), 2);
}

void SoundKeysTest::soundKeysLeaveTheExerciseAlone_data()
{
    QTest::addColumn<bool>("twoDim");
    QTest::addColumn<QList<Key>>("keys");
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    // M comes in pairs in these rows, so sound is on again at the end; the P between them is
    // pressed while muted.
    QTest::newRow("1D series, column, mute and back")
        << false << QList<Key>{{Qt::Key_P, none}, {Qt::Key_P, shift}, {Qt::Key_M, none}, {Qt::Key_P, none}, {Qt::Key_M, none}};
    QTest::newRow("1D edges: Left on the first point, Up and Down on the only line")
        << false << QList<Key>{{Qt::Key_Left, none}, {Qt::Key_Up, none}, {Qt::Key_Down, none}};
    QTest::newRow("2D line and column")
        << true << QList<Key>{{Qt::Key_P, none}, {Qt::Key_P, shift}, {Qt::Key_M, none}, {Qt::Key_M, none}};
    QTest::newRow("2D edges: Up on the first line, Left on the first point")
        << true << QList<Key>{{Qt::Key_Up, none}, {Qt::Key_Left, none}};
}

// They draw nothing, judge nothing and leave the cursor where it was.
void SoundKeysTest::soundKeysLeaveTheExerciseAlone()
{
    QFETCH(bool, twoDim);
    QFETCH(QList<Key>, keys);
    TestForm form;
    showAt(form, 1000, 600);
    twoDim ? form.Command2_Click() : form.Command1_Click();
    QWidget *chart = form.Picture1.widget();
    // Puts the cursor on the first point before the picture is taken, so that whatever this key
    // draws is in both images.
    QTest::keyClick(chart, Qt::Key_Home);
    const QImage before = chartImage(form);
    const QString verdict = QString::fromStdString(form.Label2.caption());
    for (const Key &k : keys)
        QTest::keyClick(chart, k.key, k.modifiers);
    QCOMPARE(chartImage(form), before);
    QCOMPARE(QString::fromStdString(form.Label2.caption()), verdict);
    QCOMPARE(form.correct, 0.0);
    QCOMPARE(form.errors, Integer(0));
    // Still on the first point: one step right presses the second.
    QSignalSpy presses(static_cast<platform::PictureWidget *>(chart), &platform::PictureWidget::pressedAt);
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Space);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0][1].toDouble(), twoDim ? geometry::twoDimX(2) : geometry::oneDimX(2));
}

void SoundKeysTest::mSaysWhetherSoundIsOn()
{
    TestForm form;
    showAt(form, 1000, 600);
    QWidget *chart = form.Picture1.widget();
    // A new form starts with sound on, so three presses say off, on, off. Ctrl+M after them must
    // add no fourth announcement.
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(chart, Qt::Key_M);
    QTest::keyClick(chart, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(said, (QStringList{"Звук выключен", "Звук включён", "Звук выключен"}));
}

void SoundKeysTest::rSaysWhereThePointIs_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a row: the third point") << false << QList<int>{Qt::Key_Right, Qt::Key_Right} << "Запомнена точка 3";
    QTest::newRow("a grid: a line down, a place on") << true << QList<int>{Qt::Key_Down, Qt::Key_Right}
                                                      << "Запомнена строка 2, столбец 2";
}

void SoundKeysTest::rSaysWhereThePointIs()
{
    QFETCH(bool, grid);
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
    TestForm form;
    showAt(form, 1000, 600);
    grid ? form.Command2_Click() : form.Command1_Click();
    QWidget *chart = form.Picture1.widget();
    for (const int key : keys)
        QTest::keyClick(chart, Qt::Key(key));
    said.clear();
    QTest::keyClick(chart, Qt::Key_R);
    QCOMPARE(said, QStringList{expected});
}

void SoundKeysTest::letterKeysByTheirPlace_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("place");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("expected");
    // X key codes, as xcb and Wayland give them: 58 is where a US keyboard has M, 27 R, 47 the semicolon.
    QTest::newRow("Russian: ь at M's place") << 0x42c << "ь" << 58u << Qt::KeyboardModifiers() << QStringList{"Звук выключен"};
    QTest::newRow("Russian: к at R's place") << 0x41a << "к" << 27u << Qt::KeyboardModifiers()
                                             << QStringList{"Запомнена точка 1"};
    QTest::newRow("Russian: Ctrl with ь is no M") << 0x42c << "" << 58u << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                  << QStringList();
    QTest::newRow("French: M where a US keyboard has the semicolon") << int(Qt::Key_M) << "m" << 47u
                                                                     << Qt::KeyboardModifiers() << QStringList{"Звук выключен"};
    QTest::newRow("French: the comma at M's place is a comma") << int(Qt::Key_Comma) << "," << 58u
                                                               << Qt::KeyboardModifiers() << QStringList();
    QTest::newRow("a US keyboard's M") << int(Qt::Key_M) << "m" << 58u << Qt::KeyboardModifiers() << QStringList{"Звук выключен"};
}

// The keys as Qt delivers them from the window system for each layout.
void SoundKeysTest::letterKeysByTheirPlace()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(quint32, place);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, expected);
    TestForm form;
    showAt(form, 1000, 600);
    form.Command1_Click();
    // Drops whatever starting the exercise announced, so that only the key's own words are
    // compared.
    said.clear();
    // QTest::keyClick() has no way to give a native scan code, so the event is built here with the
    // place in that argument. The press alone must bring the announcement, as no release follows.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, place, 0, 0, text);
    QApplication::sendEvent(form.Picture1.widget(), &press);
    QCOMPARE(said, expected);
}

QTEST_MAIN(SoundKeysTest)
#include "tst_sound_keys.moc"

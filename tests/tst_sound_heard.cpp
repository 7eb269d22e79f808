// SPDX-License-Identifier: GPL-3.0-or-later
// What each key of the chart hands the sound output, heard by a stand-in module that records it.

#include "chart.h"
#include "platform/access/accessibility.h"
#include "tests/sound_standin.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLibrary>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// A key as the window system delivers it: with a Russian layout the P key
// is "з", its place the X key code 33 (the input code 25 plus 8).
struct Key
{
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
    quint32 place = 0;
    bool repeat = false;
};

// Each key code is the code point of the capital letter, with or without Shift; only the text
// changes case. Places 33, 27 and 54 are where a US keyboard has P, R and C, and they are all that
// ties these keys to those letters.
const Key ze{0x417, Qt::NoModifier, QStringLiteral("з"), 33}, bigZe{0x417, Qt::ShiftModifier, QStringLiteral("З"), 33},
    ka{0x41a, Qt::NoModifier, QStringLiteral("к"), 27}, es{0x421, Qt::NoModifier, QStringLiteral("с"), 54};

void send(QWidget *widget, const Key &k)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, k.key, k.modifiers, k.place, 0, 0, k.text, k.repeat);
        QApplication::sendEvent(widget, &event);
    }
}

// One call as the tests compare it; its kind counts as much as its samples, so a tone that follows
// another differs from one that replaces it.
struct Heard
{
    StandinCall::Kind kind;
    sound::Samples samples;
};

standin_take_t take = nullptr;

// The calls since the last look, without the module's own opening.
QList<Heard> heard()
{
    QList<Heard> out;
    for (StandinCall &call : take())
        if (call.kind != StandinCall::open && call.kind != StandinCall::close)
            out.append({call.kind, std::move(call.samples)});
    return out;
}

// Gives each call as its kind and half its sample count, for failure messages. No calls give an
// empty string, which the mouse test relies on to show silence.
QString described(const QList<Heard> &calls)
{
    QStringList out;
    for (const Heard &call : calls)
        out << QStringLiteral("%1:%2").arg(int(call.kind)).arg(call.samples.size() / 2);
    return out.join(' ');
}

// The fixtures' values, as the chart's points have them.
const float line[] = {50, -80, 70, -80, 90, -20, 30, -40, 10, 66};
// Points count from 1, so p1(2) reads line[1], which is -80.
sound::Place p1(int s) { return {oneDimX(s), line[s - 1]}; }
// The column is i and the row is j, both from 1. The formula stays within 0 to 39, so -70 and 95
// are the grid's only minimum and maximum. For example, column 1 of row 2 gives (7 + 6) % 40 = 13.
float gridValue(int i, int j)
{
    if (i == 7 && j == 4)
        return -70;
    if (i == 4 && j == 7)
        return 95;
    return float((i * 7 + j * 3) % 40);
}
// Slots run along the rows, ten to each: p2(1, 2) is slot 11, the first point of the second line.
sound::Place p2(int i, int j) { return {twoDimX(10 * (j - 1) + i), gridValue(i, j)}; }

// These helpers build the expected calls from the program's own sound functions, so the tests
// check which sound is chosen and not its waveform. A stop carries no samples, and keysPlay()
// compares that too.
Heard play(sound::Samples samples) { return {StandinCall::play, std::move(samples)}; }
Heard toneOf(sound::Place place) { return play(sound::tone(place)); }
const Heard stop{StandinCall::stop, {}};

// Until a first sound has opened the output, and long enough after it for the output to know it is over.
void warmUp(QWidget *chart)
{
    // Home leaves the cursor on the first point, which is where the rows of keysPlay() count from.
    send(chart, {Qt::Key_Home});
    // The count adds up over the retries because each take() returns only what is new. Two calls
    // are the module's opening and the first tone.
    std::size_t calls = 0;
    QTRY_VERIFY((calls += take().size()) >= 2);
    // Were the tone still thought to be playing, a silent first key would add a stop. The row "R
    // and C in a grid" starts with R and expects none, while R straight after a tone does give
    // one.
    QTest::qWait(400);
    take();
}

} // namespace

// Lets these lists be columns of test data, to be read back with QFETCH.
Q_DECLARE_METATYPE(QList<Key>)
Q_DECLARE_METATYPE(QList<Heard>)

class SoundHeardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysPlay_data();
    void keysPlay();
    void mouseHearsNothingAndTheScreenReaderHearsItsPress();
    void aNewExerciseForgetsTheRememberedPoint();
    void aStopWhileTheModuleLoadsSilencesTheWaitingTone_data();
    void aStopWhileTheModuleLoadsSilencesTheWaitingTone();
};

void SoundHeardTest::initTestCase()
{
    platform::installAccessibility();
    // Accessibility is switched on by hand, so that it is active with no screen reader running.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QLibrary standin(QCoreApplication::applicationDirPath() + QStringLiteral("/minmax-trainer-sound.so"));
    // Resolving loads the module if need be. A library loaded twice from one file shares its data
    // within a process, so this function sees the calls the program makes. The pointer outlives
    // the QLibrary object, whose destructor does not unload. If the name is not found, the check
    // below fails and Qt Test runs none of the tests.
    take = reinterpret_cast<standin_take_t>(standin.resolve("standin_take"));
    QVERIFY2(take, qPrintable(standin.errorString()));
}

void SoundHeardTest::keysPlay_data()
{
    QTest::addColumn<int>("dimensions");
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<QList<Heard>>("expected");
    const Key left{Qt::Key_Left}, right{Qt::Key_Right}, up{Qt::Key_Up}, down{Qt::Key_Down}, home{Qt::Key_Home},
        end{Qt::Key_End}, p{Qt::Key_P}, shiftP{Qt::Key_P, Qt::ShiftModifier}, m{Qt::Key_M}, r{Qt::Key_R}, c{Qt::Key_C},
        space{Qt::Key_Space}, enter{Qt::Key_Return}, menu{Qt::Key_Menu};
    std::vector<sound::Place> all, gridLine2, gridColumn1, gridColumn4;
    for (int s = 1; s <= 10; ++s) {
        all.push_back(p1(s));
        gridLine2.push_back(p2(s, 2));
        gridColumn1.push_back(p2(1, s));
        gridColumn4.push_back(p2(4, s));
    }
    const Heard series = play(sound::series(all));
    const Heard right_ = play(sound::earcon(sound::Earcon::right)), wrong = play(sound::earcon(sound::Earcon::wrong));

    QTest::newRow("arrows sound the point reached") << 1 << QList<Key>{right, right, left, end, home}
                                                    << QList<Heard>{toneOf(p1(2)), toneOf(p1(3)), toneOf(p1(2)), toneOf(p1(10)), toneOf(p1(1))};
    QTest::newRow("left of the first point a tick on the left") << 1 << QList<Key>{left} << QList<Heard>{play(sound::tick(oneDimX(1)))};
    QTest::newRow("right of the last point a tick on the right")
        << 1 << QList<Key>{end, right} << QList<Heard>{toneOf(p1(10)), play(sound::tick(oneDimX(10)))};
    QTest::newRow("up and down in a line of ten: ticks") << 1 << QList<Key>{up, down}
                                                         << QList<Heard>{play(sound::tick(oneDimX(1))), play(sound::tick(oneDimX(1)))};
    QTest::newRow("P plays the ten points left to right") << 1 << QList<Key>{right, p} << QList<Heard>{toneOf(p1(2)), series};
    QTest::newRow("Shift+P in a line: its one point") << 1 << QList<Key>{shiftP} << QList<Heard>{play(sound::series({p1(1)}))};
    QTest::newRow("P in a grid: the cursor's printed line")
        << 2 << QList<Key>{down, p} << QList<Heard>{toneOf(p2(1, 2)), play(sound::series(gridLine2))};
    QTest::newRow("Shift+P in a grid: the cursor's column, top to bottom")
        << 2 << QList<Key>{right, right, right, shiftP}
        << QList<Heard>{toneOf(p2(2, 1)), toneOf(p2(3, 1)), toneOf(p2(4, 1)), play(sound::series(gridColumn4))};
    QTest::newRow("up on a grid's first line a tick, down the line below")
        << 2 << QList<Key>{up, down} << QList<Heard>{play(sound::tick(twoDimX(1))), toneOf(p2(1, 2))};
    QTest::newRow("a key that sounds nothing stops a series") << 1 << QList<Key>{p, {Qt::Key_A}} << QList<Heard>{series, stop};
    QTest::newRow("Ctrl+P stops a series too") << 1 << QList<Key>{p, {Qt::Key_P, Qt::ControlModifier}} << QList<Heard>{series, stop};
    QTest::newRow("a new tone replaces the series, with no stop before it") << 1 << QList<Key>{p, right}
                                                                            << QList<Heard>{series, toneOf(p1(2))};
    QTest::newRow("M silences everything, M again brings it back")
        << 1 << QList<Key>{p, m, right, p, space, m, right} << QList<Heard>{series, stop, stop, toneOf(p1(3))};
    QTest::newRow("C with nothing remembered: the cursor's point") << 1 << QList<Key>{right, c}
                                                                    << QList<Heard>{toneOf(p1(2)), toneOf(p1(2))};
    QTest::newRow("R remembers; C plays it, then the cursor's point")
        << 1 << QList<Key>{right, r, right, right, c}
        << QList<Heard>{toneOf(p1(2)), stop, toneOf(p1(3)), toneOf(p1(4)), play(sound::pair(p1(2), p1(4)))};
    QTest::newRow("R and C in a grid") << 2 << QList<Key>{r, down, c}
                                       << QList<Heard>{toneOf(p2(1, 2)), play(sound::pair(p2(1, 1), p2(1, 2)))};
    QTest::newRow("Space on a minimum: the rising pair, no point") << 1 << QList<Key>{right, space} << QList<Heard>{toneOf(p1(2)), right_};
    QTest::newRow("Enter on a point that is neither: the low note") << 1 << QList<Key>{enter} << QList<Heard>{wrong};
    QTest::newRow("the second extreme: its verdict, then the chord of the score after it")
        << 1 << QList<Key>{right, space, right, right, right, space}
        << QList<Heard>{toneOf(p1(2)), right_, toneOf(p1(3)), toneOf(p1(4)), toneOf(p1(5)), right_,
                        {StandinCall::follow, sound::earcon(sound::Earcon::end)}};
    const Key heldSpace{Qt::Key_Space, Qt::NoModifier, {}, 0, true}, heldMenu{Qt::Key_Menu, Qt::NoModifier, {}, 0, true};
    QTest::newRow("a held Space's repeats leave its verdict to sound whole")
        << 1 << QList<Key>{right, space, heldSpace, heldSpace} << QList<Heard>{toneOf(p1(2)), right_};
    QTest::newRow("a held Menu key's repeats leave its chord to sound whole")
        << 1 << QList<Key>{menu, heldMenu, heldMenu} << QList<Heard>{play(sound::earcon(sound::Earcon::end))};
    QTest::newRow("the Menu key shows the score: its chord") << 1 << QList<Key>{menu}
                                                             << QList<Heard>{play(sound::earcon(sound::Earcon::end))};
    QTest::newRow("Russian layout: P's place plays the line") << 1 << QList<Key>{right, ze} << QList<Heard>{toneOf(p1(2)), series};
    QTest::newRow("Russian layout: Shift at P's place plays the column")
        << 2 << QList<Key>{down, bigZe} << QList<Heard>{toneOf(p2(1, 2)), play(sound::series(gridColumn1))};
    QTest::newRow("Russian layout: R's and C's places compare") << 1 << QList<Key>{ka, right, es}
                                                                << QList<Heard>{toneOf(p1(2)), play(sound::pair(p1(1), p1(2)))};
}

void SoundHeardTest::keysPlay()
{
    QFETCH(int, dimensions);
    QFETCH(QList<Key>, keys);
    QFETCH(QList<Heard>, expected);
    TestForm form;
    showChart600(form);
    dimensions == 1 ? oneDimensional(form) : twoDimensional(form);
    QWidget *chart = form.Picture1.widget();
    warmUp(chart);
    for (const Key &k : keys)
        send(chart, k);
    // Read with no wait: once warmUp() has the output open, the calls must have reached the module
    // by the time send() returns.
    const QList<Heard> got = heard();
    // The sizes are compared first because the loop indexes both lists by the length of one.
    QVERIFY2(got.size() == expected.size(), qPrintable(described(got) + " / " + described(expected)));
    for (qsizetype k = 0; k < got.size(); ++k) {
        QVERIFY2(got[k].kind == expected[k].kind, qPrintable(QString::number(k)));
        QVERIFY2(got[k].samples == expected[k].samples, qPrintable(QString::number(k)));
    }
}

// The mouse is as silent as it ever was; the screen reader's press action is a key.
void SoundHeardTest::mouseHearsNothingAndTheScreenReaderHearsItsPress()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    QWidget *chart = form.Picture1.widget();
    warmUp(chart);
    // Three presses that would each have a result: a minimum, a point that is neither extreme, and
    // the right button.
    pressChart(form, oneDimX(2), -80);
    pressChart(form, oneDimX(1), 50);
    pressChart(form, oneDimX(1), 50, Qt::RightButton);
    // The score line in Label2 shows that the presses were handled, so the silence checked next is
    // not that of clicks that missed.
    QCOMPARE(QString::fromStdString(form.Label2.caption()).left(10), QStringLiteral("Правильных"));
    QCOMPARE(described(heard()), QString());
    // With a fresh score the press below gives its verdict alone; a second extreme found would
    // bring the score's chord as well, making two calls.
    form.correct = 0;
    form.errors = 0;
    oneDimensional(form);
    // Children count from 0, so this is the fourth point, whose -80 is a minimum.
    QAccessibleInterface *point = QAccessible::queryAccessibleInterface(chart)->child(3);
    point->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const QList<Heard> got = heard();
    QCOMPARE(got.size(), 1);
    QVERIFY(got[0].samples == sound::earcon(sound::Earcon::right));
}

void SoundHeardTest::aNewExerciseForgetsTheRememberedPoint()
{
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    QWidget *chart = form.Picture1.widget();
    warmUp(chart);
    // Cleared and plotted again, it is the same exercise.
    send(chart, {Qt::Key_R});
    click(form.Command3);
    click(form.Command4);
    send(chart, {Qt::Key_C});
    QList<Heard> got = heard();
    // The remembered point and the cursor's are both point 1, hence a pair of the same place. Only
    // the last call is looked at, as stops may come before it.
    QVERIFY(!got.isEmpty() && got.back().samples == sound::pair(p1(1), p1(1)));
    click(form.Command1);
    send(chart, {Qt::Key_C});
    got = heard();
    // A single tone, not a pair, shows that nothing is remembered. The new exercise has its own
    // values, so the expected one is read from the form and not from the fixture.
    QVERIFY(!got.isEmpty() && got.back().samples == sound::tone({oneDimX(1), form.arr1(1)}));
}

void SoundHeardTest::aStopWhileTheModuleLoadsSilencesTheWaitingTone_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("M while it loads: nothing plays") << true;
    QTest::newRow("left alone, the tone plays once it is loaded") << false;
}

// A module as slow to open as a far server: the key comes at once, M 450 ms
// later, past the tone's length and the margin for its way to the server,
// and the module at 600 ms.
void SoundHeardTest::aStopWhileTheModuleLoadsSilencesTheWaitingTone()
{
    QFETCH(bool, stopped);
    // Set before the first key, which is what opens the output. There is no warmUp() here, since
    // the opening itself is under test; the take() below drops what earlier tests left.
    qputenv("MINMAX_STANDIN_OPEN_MS", "600");
    take();
    TestForm form;
    showChart600(form);
    oneDimensional(form);
    QWidget *chart = form.Picture1.widget();
    send(chart, {Qt::Key_Right});
    QTest::qWait(450);
    if (stopped)
        send(chart, {Qt::Key_M});
    std::vector<StandinCall> calls;
    // Uses take() and not heard(), which would leave out the opening that this test waits for.
    // Calls pile up over the retries, and the result says whether there are any yet.
    const auto more = [&calls] {
        for (StandinCall &call : take())
            calls.push_back(std::move(call));
        return !calls.empty();
    };
    QTRY_VERIFY(more());
    qunsetenv("MINMAX_STANDIN_OPEN_MS");
    // A waiting tone would come just after the opening, so a little time is left for it before the
    // calls are counted.
    QTest::qWait(50);
    more();
    QCOMPARE(calls.front().kind, StandinCall::open);
    if (stopped) {
        // The opening alone: the tone that was waiting has been dropped, and no stop was sent for
        // it.
        QCOMPARE(calls.size(), std::size_t(1));
    } else {
        QCOMPARE(calls.size(), std::size_t(2));
        // The one Right moved the cursor from point 1 to point 2.
        QVERIFY(calls[1].samples == sound::tone(p1(2)));
    }
}

QTEST_MAIN(SoundHeardTest)
#include "tst_sound_heard.moc"

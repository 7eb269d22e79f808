// SPDX-License-Identifier: GPL-3.0-or-later
// The real sound module against a server that accepts a connection and never answers.

#include "platform/sound/sound_module.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

class SoundServerTest : public QObject
{
    Q_OBJECT

private slots:
    void aConnectionNeverAnsweredIsGivenUpAndTriedAgain();
};

// Without a deadline of its own the module would wait on such a server for
// good, and never try the real one started in its place.
void SoundServerTest::aConnectionNeverAnsweredIsGivenUpAndTriedAgain()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QLocalServer mute;
    QVERIFY(mute.listen(folder.filePath(QStringLiteral("native"))));
    qputenv("PULSE_SERVER", "unix:" + mute.fullServerName().toUtf8());
    QLibrary module(QStringLiteral(SOUND_MODULE));
    const auto open = reinterpret_cast<minmax_sound_open_t>(module.resolve("minmax_sound_open"));
    const auto play = reinterpret_cast<minmax_sound_play_t>(module.resolve("minmax_sound_play"));
    const auto close = reinterpret_cast<minmax_sound_close_t>(module.resolve("minmax_sound_close"));
    QVERIFY2(open && play && close, qPrintable(module.errorString()));

    QElapsedTimer clock;
    clock.start();
    minmax_sound *output = open("tst_sound_server");
    QVERIFY(output);
    QVERIFY(mute.waitForNewConnection(5000));
    QLocalSocket *first = mute.nextPendingConnection();
    // Given up after about two seconds, not at once and not after the client library's own 30.
    QTRY_COMPARE_WITH_TIMEOUT(first->state(), QLocalSocket::UnconnectedState, 5000);
    QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));
    // The next sound wanted tries again.
    const std::vector<std::int16_t> tone(960, 0);
    play(output, tone.data(), tone.size());
    QVERIFY(mute.waitForNewConnection(5000));
    close(output);
}

QTEST_GUILESS_MAIN(SoundServerTest)

#include "tst_sound_server.moc"

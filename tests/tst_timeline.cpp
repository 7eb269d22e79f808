// SPDX-License-Identifier: GPL-3.0-or-later
// Where each sound goes in the server's stream: whole at once, cut short by rewriting what is not played yet.

#include "sound/timeline.h"

#include <QTest>

#include <cmath>

namespace {

const std::size_t ramp = std::size_t(std::lround(sound::rampSeconds * sound::rate));

sound::Frame frames(const sound::Samples &samples) { return sound::Frame(samples.size() / 2); }

sound::Samples part(const sound::Samples &samples, std::size_t first, std::size_t count)
{
    return sound::Samples(samples.cbegin() + std::ptrdiff_t(2 * first), samples.cbegin() + std::ptrdiff_t(2 * (first + count)));
}

} // namespace

class TimelineTest : public QObject
{
    Q_OBJECT

private slots:
    void aSoundOnAStillStreamStartsAtOnceAndWhole();
    void aNewSoundReplacesTheOldFromWhereTheServerReads();
    void aFollowingSoundLeavesTheFirstWhole();
    void stopDiesAwayAndStopsNothingTwice();
};

// A tick shorter than any buffer the server keeps goes where the stream stands, all of it.
void TimelineTest::aSoundOnAStillStreamStartsAtOnceAndWhole()
{
    sound::Timeline timeline;
    const sound::Samples tick = sound::tick(-100);
    sound::Write first = timeline.play(tick, 0);
    QCOMPARE(first.at, 0);
    QCOMPARE(first.samples, tick);
    // Long after it ended the stream stands at its end, which the next one starts from.
    const sound::Samples tone = sound::tone({0, 0});
    sound::Write next = timeline.play(tone, frames(tick) + 5000);
    QCOMPARE(next.at, frames(tick));
    QCOMPARE(next.samples, tone);
    QCOMPARE(timeline.end(), frames(tick) + frames(tone));
}

void TimelineTest::aNewSoundReplacesTheOldFromWhereTheServerReads()
{
    sound::Timeline timeline;
    const sound::Samples old = sound::series({{-100, -100}, {0, 50}});
    const sound::Samples tone = sound::tone({100, 100});
    timeline.play(old, 0);
    const sound::Frame from = 3000;
    const sound::Write write = timeline.play(tone, from);
    QCOMPARE(write.at, from);
    QCOMPARE(frames(write.samples), sound::Frame(ramp) + frames(tone));
    // The old sound as it was at that frame, dying away to silence, then the new one whole.
    sound::Samples faded = old;
    sound::cutShort(faded, std::size_t(from));
    QCOMPARE(part(write.samples, 0, ramp), part(faded, std::size_t(from), ramp));
    QCOMPARE(write.samples[2 * ramp - 1], 0);
    QCOMPARE(part(write.samples, ramp, std::size_t(frames(tone))), tone);
    QCOMPARE(timeline.end(), from + sound::Frame(ramp) + frames(tone));
    // A rewrite cannot reach back before the sound it cuts.
    sound::Timeline again;
    again.play(old, 0);
    QCOMPARE(again.play(tone, -100).at, 0);
}

void TimelineTest::aFollowingSoundLeavesTheFirstWhole()
{
    sound::Timeline timeline;
    const sound::Samples right = sound::earcon(sound::Earcon::right), end = sound::earcon(sound::Earcon::end);
    timeline.play(right, 0);
    const sound::Write write = timeline.follow(end, 100);
    QCOMPARE(write.at, frames(right));
    QCOMPARE(write.samples, end);
    // On a still stream it is an ordinary sound.
    const sound::Write later = timeline.follow(right, timeline.end() + 1);
    QCOMPARE(later.at, frames(right) + frames(end));
}

void TimelineTest::stopDiesAwayAndStopsNothingTwice()
{
    sound::Timeline timeline;
    QVERIFY(!timeline.stop(0));
    const sound::Samples tone = sound::tone({0, 0});
    timeline.play(tone, 0);
    const auto cut = timeline.stop(1000);
    QVERIFY(cut);
    QCOMPARE(cut->at, 1000);
    QCOMPARE(frames(cut->samples), sound::Frame(ramp));
    QCOMPARE(cut->samples.back(), 0);
    QVERIFY(!timeline.stop(1000 + sound::Frame(ramp)));
}

QTEST_APPLESS_MAIN(TimelineTest)
#include "tst_timeline.moc"

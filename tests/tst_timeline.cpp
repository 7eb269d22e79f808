// SPDX-License-Identifier: GPL-3.0-or-later
// Where each sound goes in the server's stream: whole at once, cut short by rewriting what is not played yet.

#include "sound/timeline.h"

#include <QTest>

#include <algorithm>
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
    void aSilentTailEndsEverySoundAndHidesNothing();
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

// With a silent tail, every sound the server gets ends in silence, yet a
// following sound starts where the last one is heard to end, a new one comes
// as soon as the tail allows, and there is nothing to stop in a tail.
void TimelineTest::aSilentTailEndsEverySoundAndHidesNothing()
{
    const sound::Frame tail = 960;
    const auto silentEnd = [&](const sound::Write &write) {
        const sound::Samples end = part(write.samples, std::size_t(frames(write.samples) - tail), std::size_t(tail));
        return std::all_of(end.cbegin(), end.cend(), [](std::int16_t sample) { return sample == 0; });
    };
    sound::Timeline timeline(tail);
    const sound::Samples right = sound::earcon(sound::Earcon::right), end = sound::earcon(sound::Earcon::end);
    const sound::Write first = timeline.play(right, 0);
    QCOMPARE(first.at, 0);
    QCOMPARE(frames(first.samples), frames(right) + tail);
    QCOMPARE(part(first.samples, 0, std::size_t(frames(right))), right);
    QVERIFY(silentEnd(first));
    const sound::Write followed = timeline.follow(end, 100);
    QCOMPARE(followed.at, frames(right));
    QCOMPARE(part(followed.samples, 0, std::size_t(frames(end))), end);
    QVERIFY(silentEnd(followed));
    const sound::Frame heard = frames(right) + frames(end);
    QCOMPARE(timeline.end(), heard + tail);
    // In the tail: nothing left to stop, and a new sound starts where the server is.
    QVERIFY(!timeline.stop(heard + 10));
    const sound::Samples tone = sound::tone({0, 0});
    const sound::Write next = timeline.play(tone, heard + 10);
    QCOMPARE(next.at, heard + 10);
    QCOMPARE(part(next.samples, 0, std::size_t(frames(tone))), tone);
    QVERIFY(silentEnd(next));
    // A cut dies away, then the tail.
    const auto cut = timeline.stop(heard + 1000);
    QVERIFY(cut);
    QCOMPARE(frames(cut->samples), sound::Frame(ramp) + tail);
    QVERIFY(silentEnd(*cut));
}

QTEST_APPLESS_MAIN(TimelineTest)
#include "tst_timeline.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's sounds, measured in their samples.

#include "sound/tone.h"

#include <QTest>

#include <cmath>

namespace {

// Samples hold two values per frame, left then right, so which is 0 for left and 1 for right. Both
// first and count are in frames, not values; the default count runs to the end, and a range that
// reaches past the end gives a shorter result.
std::vector<double> channel(const sound::Samples &samples, int which, std::size_t first = 0, std::size_t count = SIZE_MAX)
{
    std::vector<double> out;
    for (std::size_t n = first; n < samples.size() / 2 && out.size() < count; ++n)
        out.push_back(samples[2 * n + std::size_t(which)]);
    return out;
}

// From the first upward zero crossing to the last, found between samples,
// past the attack and before the release, where rounding blurs the crossings.
double frequency(const std::vector<double> &s)
{
    // Minus one means that no crossing has been found yet, since real positions are above zero.
    double first = -1, last = -1;
    // Counting starts at -1 because N crossings enclose N - 1 whole cycles: the first crossing
    // only brings the count to 0.
    int cycles = -1;
    const std::size_t ramp = std::size_t(sound::rampSeconds * sound::rate);
    // The ramp is added to n rather than taken from the size, so a sound shorter than the ramp
    // ends the loop instead of wrapping the unsigned size.
    for (std::size_t n = ramp + 1; n + ramp < s.size(); ++n)
        if (s[n - 1] < 0 && s[n] >= 0) {
            // Straight line between the two samples: with -3 and then 1 the crossing lies -3 / -4
            // = 0.75 of a step after n - 1. The divisor cannot be zero, as the first sample is
            // below zero and the second is not.
            const double at = double(n - 1) + s[n - 1] / (s[n - 1] - s[n]);
            if (first < 0)
                first = at;
            last = at;
            ++cycles;
        }
    // Fewer than two crossings enclose no full cycle; the result is then 0, which also avoids
    // dividing by a zero span.
    return cycles > 0 ? cycles * sound::rate / (last - first) : 0;
}

// Needs at least one value, as the sum is divided by the count.
double rms(const std::vector<double> &s)
{
    double sum = 0;
    for (double v : s)
        sum += v * v;
    return std::sqrt(sum / double(s.size()));
}

// Decibels below a full scale of 32768: a peak of 8192 is a quarter of it, about -12.04. Total
// silence gives minus infinity, which fails any lower limit a test sets.
double peakDbfs(const sound::Samples &samples)
{
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t v : samples)
        peak = std::max(peak, std::abs(int(v)));
    return 20 * std::log10(peak / 32768.0);
}

// No click: the first and the last half millisecond stay near silence.
void startsAndEndsSoftly(const sound::Samples &samples)
{
    const std::size_t edge = sound::rate / 2000;
    // Twice edge, since each frame has two values; one loop walks inwards from both ends, and the
    // sound must hold at least that many values.
    for (std::size_t n = 0; n < 2 * edge; ++n) {
        QCOMPARE_LE(std::abs(samples[n]), 205);
        QCOMPARE_LE(std::abs(samples[samples.size() - 1 - n]), 205);
    }
}

} // namespace

class ToneTest : public QObject
{
    Q_OBJECT

private slots:
    void pitchFollowsTheValue_data();
    void pitchFollowsTheValue();
    void balanceFollowsThePlace_data();
    void balanceFollowsThePlace();
    void soundsStartAndEndSilentAndStayQuiet_data();
    void soundsStartAndEndSilentAndStayQuiet();
    void seriesPlaysEveryPlaceInTurn();
    void cutShortDiesAway();
    void pairPlaysTheRememberedPointFirst();
    void earconsAreShortQuietAndApartFromEveryPoint_data();
    void earconsAreShortQuietAndApartFromEveryPoint();
};

void ToneTest::pitchFollowsTheValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("hertz");
    // 220 Hz times a quarter-tone-free musical scale: an octave for every 100.
    QTest::newRow("-100") << -100.0 << 220.000;
    // The rows follow 440 * 2^(value / 100): for 57 that is 440 * 1.4845 = 653.19. Neighbours such
    // as 0 and 1 lie about 0.7% apart, so the 0.2% tolerance of the test still tells them from
    // each other.
    QTest::newRow("-99") << -99.0 << 221.530;
    QTest::newRow("-1") << -1.0 << 436.961;
    QTest::newRow("0") << 0.0 << 440.000;
    QTest::newRow("1") << 1.0 << 443.060;
    QTest::newRow("57") << 57.0 << 653.190;
    QTest::newRow("100") << 100.0 << 880.000;
}

void ToneTest::pitchFollowsTheValue()
{
    QFETCH(double, value);
    QFETCH(double, hertz);
    for (double seconds : {sound::toneSeconds, sound::seriesToneSeconds}) {
        // Placed full left, the tone is wholly in channel 0, the one measured.
        const double measured = frequency(channel(sound::tone({-100, value}, seconds), 0));
        QVERIFY2(std::abs(measured / hertz - 1) < 0.002, qPrintable(QString::number(measured)));
    }
}

void ToneTest::balanceFollowsThePlace_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::newRow("full left") << -100.0 << 1.0 << 0.0;
    QTest::newRow("middle, 3 dB down on each side") << 0.0 << std::sqrt(0.5) << std::sqrt(0.5);
    QTest::newRow("full right") << 100.0 << 0.0 << 1.0;
}

void ToneTest::balanceFollowsThePlace()
{
    QFETCH(double, x);
    QFETCH(double, left);
    QFETCH(double, right);
    // The reference has the same value as the placed tone, hence the same pitch and length, so the
    // ratio of their levels shows the balance alone.
    const sound::Samples full = sound::tone({-100, 0});
    const sound::Samples placed = sound::tone({x, 0});
    const double louder = rms(channel(full, 0));
    QVERIFY(louder > 0);
    QCOMPARE_LE(std::abs(rms(channel(placed, 0)) / louder - left), 0.005);
    QCOMPARE_LE(std::abs(rms(channel(placed, 1)) / louder - right), 0.005);
    // Equal power: the two sides together are as loud wherever the point is.
    const double power = std::pow(rms(channel(placed, 0)), 2) + std::pow(rms(channel(placed, 1)), 2);
    QCOMPARE_LE(std::abs(power / (louder * louder) - 1), 0.01);
}

void ToneTest::soundsStartAndEndSilentAndStayQuiet_data()
{
    QTest::addColumn<sound::Samples>("samples");
    QTest::addColumn<double>("longest");
    QTest::newRow("lowest tone, full left") << sound::tone({-100, -100}) << 0.2;
    QTest::newRow("highest tone, full right") << sound::tone({100, 100}) << 0.2;
    QTest::newRow("tone in the middle") << sound::tone({0, 57}) << 0.2;
    QTest::newRow("tick at the left") << sound::tick(-100) << 0.030;
    QTest::newRow("tick in the middle") << sound::tick(0) << 0.030;
    QTest::newRow("series") << sound::series({{-100, -100}, {0, 100}, {80, 3}}) << 0.6;
}

void ToneTest::soundsStartAndEndSilentAndStayQuiet()
{
    QFETCH(sound::Samples, samples);
    QFETCH(double, longest);
    // Whole frames, and at least two of them, so that the first and last frame read below exist
    // and are distinct.
    QVERIFY(samples.size() >= 4 && samples.size() % 2 == 0);
    QCOMPARE_LE(double(samples.size() / 2) / sound::rate, longest);
    QCOMPARE(samples[0], 0);
    QCOMPARE(samples[1], 0);
    QCOMPARE(samples[samples.size() - 2], 0);
    QCOMPARE(samples.back(), 0);
    QCOMPARE_LE(peakDbfs(samples), -12.0);
    // Not silent either: a point in the middle is 3 dB down on each side.
    QCOMPARE_GE(peakDbfs(samples), -16.0);
    startsAndEndsSoftly(samples);
}

void ToneTest::seriesPlaysEveryPlaceInTurn()
{
    // Every place is left of the middle, so the left channel carries each tone strongly enough to
    // measure its pitch there.
    const std::vector<sound::Place> places{{-100, -100}, {-80, 57}, {-60, -1}, {-40, 100}};
    const sound::Samples all = sound::series(places);
    const auto frames = [](double seconds) { return std::size_t(std::lround(seconds * sound::rate)); };
    const std::size_t one = frames(sound::seriesToneSeconds), gap = frames(sound::seriesGapSeconds);
    // Gaps stand only between tones: four places give four tones and three gaps.
    QCOMPARE(all.size() / 2, places.size() * one + (places.size() - 1) * gap);
    for (std::size_t k = 0; k < places.size(); ++k) {
        const std::size_t start = k * (one + gap);
        const double measured = frequency(channel(all, 0, start, one));
        QVERIFY2(std::abs(measured / sound::pitch(places[k].value) - 1) < 0.002, qPrintable(QString::number(measured)));
        if (k + 1 < places.size())
            QCOMPARE(rms(channel(all, 0, start + one, gap)), 0.0);
    }
}

void ToneTest::cutShortDiesAway()
{
    sound::Samples samples = sound::tone({0, 0});
    const std::size_t from = 1000;
    sound::cutShort(samples, from);
    const std::size_t ramp = std::size_t(std::lround(sound::rampSeconds * sound::rate));
    QCOMPARE(samples.size() / 2, from + ramp);
    QCOMPARE(samples[samples.size() - 2], 0);
    QCOMPARE(samples.back(), 0);
    const sound::Samples whole = sound::tone({0, 0});
    // Everything before the cut must be untouched, in both channels; the fade takes up only the
    // ramp after it.
    for (std::size_t n = 0; n < 2 * from; ++n)
        QCOMPARE(samples[n], whole[n]);
    // Cutting at the very end, or past it, leaves the sound as it was.
    sound::Samples ended = whole;
    sound::cutShort(ended, whole.size() / 2);
    QCOMPARE(ended, whole);
}

void ToneTest::pairPlaysTheRememberedPointFirst()
{
    // The two places differ in side and in pitch, so playing them in the wrong order could not
    // pass.
    const sound::Place remembered{-100, 57}, cursor{100, -99};
    const sound::Samples pair = sound::pair(remembered, cursor);
    sound::Samples expected = sound::tone(remembered);
    // Growing the buffer fills it with zeros, which makes the silent gap.
    expected.resize(expected.size() + 2 * std::size_t(std::lround(sound::compareGapSeconds * sound::rate)));
    const sound::Samples second = sound::tone(cursor);
    expected.insert(expected.end(), second.cbegin(), second.cend());
    QCOMPARE(pair, expected);
    // The expected sound above is built from this same constant and would follow any change to it;
    // here its value is pinned.
    QCOMPARE(sound::compareGapSeconds, 0.080);
}

void ToneTest::earconsAreShortQuietAndApartFromEveryPoint_data()
{
    QTest::addColumn<sound::Earcon>("earcon");
    // Hz at the start and at the end, each above or below every point's
    // (220 to 880 Hz); 0 for a chord, where no single pitch is heard.
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::newRow("right: C6 rising to G6") << sound::Earcon::right << 1046.5 << 1568.0;
    QTest::newRow("wrong: one low D3") << sound::Earcon::wrong << 146.8 << 146.8;
    QTest::newRow("end of the series: a chord") << sound::Earcon::end << 0.0 << 0.0;
}

void ToneTest::earconsAreShortQuietAndApartFromEveryPoint()
{
    QFETCH(sound::Earcon, earcon);
    QFETCH(double, first);
    QFETCH(double, last);
    const sound::Samples samples = sound::earcon(earcon);
    QCOMPARE_LT(double(samples.size() / 2) / sound::rate, 0.250);
    QCOMPARE_LE(peakDbfs(samples), -12.0);
    QCOMPARE_GE(peakDbfs(samples), -24.0);
    startsAndEndsSoftly(samples);
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Heard in the middle, on both sides alike.
    QCOMPARE(rms(channel(samples, 0)), rms(channel(samples, 1)));
    // Fifty milliseconds, in frames: long enough for several cycles of the lowest earcon, short
    // enough to catch the pitch at either end of one that changes.
    const std::size_t part = sound::rate / 20;
    const double start = frequency(channel(samples, 0, 0, part)),
                 end = frequency(channel(samples, 0, samples.size() / 2 - part, part));
    if (first > 0) {
        QVERIFY2(std::abs(start / first - 1) < 0.01, qPrintable(QString::number(start)));
        QVERIFY2(std::abs(end / last - 1) < 0.01, qPrintable(QString::number(end)));
    }
}

// The tests work on sample buffers alone, so no application object is created.
QTEST_APPLESS_MAIN(ToneTest)
#include "tst_tone.moc"

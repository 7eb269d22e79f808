// SPDX-License-Identifier: GPL-3.0-or-later

// Tests of how what assistive technology is told sounds in Russian: the
// texts go through espeak-ng's Russian voice, and its phonemes are checked.

#include "chart.h"
#include "announcements.h"
#include "platform/access/accessibility.h"

#include <QAccessible>
#include <QProcess>

namespace {

// The phonemes that the Russian voice says for a text.
QString phonemes(const QString &text)
{
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {"-v", "ru", "-q", "-x", text});
    if (!espeak.waitForFinished(10000) || espeak.exitCode() != 0)
        return QStringLiteral("(espeak-ng failed: %1)").arg(espeak.errorString());
    return QString::fromUtf8(espeak.readAllStandardOutput()).simplified();
}

} // namespace

class SpeechTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void negativeValuesAreHeardAsNegative_data();
    void negativeValuesAreHeardAsNegative();
};

void SpeechTest::initTestCase()
{
    platform::installAccessibility();
    listenToAnnouncements();
    QVERIFY2(!phonemes("минус").startsWith('('), "espeak-ng with its Russian voice is needed");
}

void SpeechTest::negativeValuesAreHeardAsNegative_data()
{
    QTest::addColumn<QString>("what"); // a point, the chart's description, or a revealed answer
    QTest::addColumn<bool>("twoDim");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("negatives"); // the values said as negative, in order
    QTest::addColumn<QStringList>("others"); // and some said without a sign
    QTest::newRow("a negative point") << "point" << false << 2 << QStringList{"80"} << QStringList{};
    QTest::newRow("a point of 0 or more") << "point" << false << 3 << QStringList{} << QStringList{"70"};
    QTest::newRow("a negative point of a grid") << "point" << true << 37 << QStringList{"70"} << QStringList{};
    QTest::newRow("the chart's description") << "description" << false << 0 << QStringList{"100"}
                                             << QStringList{"100"};
    QTest::newRow("a negative minimum revealed") << "MIN" << false << 0 << QStringList{"80"} << QStringList{};
    QTest::newRow("a maximum revealed") << "MAX" << false << 0 << QStringList{} << QStringList{"90"};
    QTest::newRow("a negative minimum of a grid revealed") << "MIN" << true << 0 << QStringList{"70"}
                                                           << QStringList{};
}

// Each negative value is heard as "минус" and its number, each other one
// without: a hyphen-minus would go unsaid, a true minus sign be said in English.
void SpeechTest::negativeValuesAreHeardAsNegative()
{
    QFETCH(QString, what);
    QFETCH(bool, twoDim);
    QFETCH(int, slot);
    QFETCH(QStringList, negatives);
    QFETCH(QStringList, others);
    TestForm form;
    showChart600(form);
    twoDim ? twoDimensional(form) : oneDimensional(form);
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form.Picture1.widget());
    QString text;
    if (what == "point")
        text = chart->child(slot - 1)->text(QAccessible::Name);
    if (what == "description")
        text = chart->text(QAccessible::Description);
    if (what == "MIN" || what == "MAX") {
        form.Label3_Click();
        said.clear();
        click(what == "MIN" ? form.Command5 : form.Command6);
        QCOMPARE(said.size(), 1);
        text = said[0];
    }
    const QString heard = phonemes(text);
    const QString minus = phonemes("минус");
    QVERIFY2(!heard.contains("m'aIn@s"), qPrintable(heard));
    QCOMPARE(heard.count(minus), negatives.size());
    qsizetype from = 0;
    for (const QString &value : std::as_const(negatives)) {
        from = heard.indexOf(minus + ' ' + phonemes(value), from);
        QVERIFY2(from >= 0, qPrintable(heard));
        ++from;
    }
    for (const QString &value : std::as_const(others))
        QVERIFY2(heard.contains(QRegularExpression("(^| )" + QRegularExpression::escape(phonemes(value)) + "($| )")),
                 qPrintable(heard));
}

QTEST_MAIN(SpeechTest)
#include "tst_speech.moc"

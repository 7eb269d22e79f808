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

// The names and descriptions of the window and of everything in it that
// assistive technology can reach, the notifications' too.
void collectTexts(QAccessibleInterface *object, QStringList &texts)
{
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description})
        if (const QString text = object->text(kind); !text.isEmpty())
            texts << text;
    for (int k = 0; k < object->childCount(); ++k)
        if (QAccessibleInterface *child = object->child(k))
            collectTexts(child, texts);
}

} // namespace

class SpeechTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void negativeValuesAreHeardAsNegative_data();
    void negativeValuesAreHeardAsNegative();
    void zeroIsHeardWithoutSign_data();
    void zeroIsHeardWithoutSign();
    void nothingIsReadAsPunctuationOrInEnglish_data();
    void nothingIsReadAsPunctuationOrInEnglish();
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

void SpeechTest::zeroIsHeardWithoutSign_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("twoDim");
    QTest::newRow("a point") << "point" << false;
    QTest::newRow("a point of a grid") << "point" << true;
    QTest::newRow("a maximum revealed") << "MAX" << false;
    QTest::newRow("a grid's maximum revealed") << "MAX" << true;
}

// Zero is neither negative nor positive: no "минус" before it.
void SpeechTest::zeroIsHeardWithoutSign()
{
    QFETCH(QString, what);
    QFETCH(bool, twoDim);
    TestForm form;
    showChart600(form);
    // The largest value, 0, in the third slot; all others below it.
    const QList<float> row{-50, -20, 0, -30, -10, -60, -70, -40, -80, -90};
    twoDim ? useGrid(form, [&](int i, int j) { return j == 1 ? row[i - 1] : -95.0f; }) : useValues(form, row);
    QString text;
    if (what == "point")
        text = QAccessible::queryAccessibleInterface(form.Picture1.widget())->child(2)->text(QAccessible::Name);
    if (what == "MAX") {
        form.Label3_Click();
        said.clear();
        click(form.Command6);
        QCOMPARE(said.size(), 1);
        text = said[0];
    }
    const QString heard = phonemes(text);
    QVERIFY2(!heard.contains(phonemes("минус")), qPrintable(text));
    QVERIFY2(heard.contains(phonemes("0")), qPrintable(text));
}

void SpeechTest::nothingIsReadAsPunctuationOrInEnglish_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("before any exercise") << QStringList{};
    QTest::newRow("Массив1, a miss, a hit, the score") << QStringList{"Массив1", "a miss", "a hit", "score"};
    QTest::newRow("Массив2 and a hit") << QStringList{"Массив2", "a hit"};
    QTest::newRow("MIN and MAX revealed") << QStringList{"Массив1", "score", "Проверка", "MIN", "MAX"};
    QTest::newRow("a grid's MAX revealed") << QStringList{"Массив2", "score", "Проверка", "MAX"};
    QTest::newRow("Очистить") << QStringList{"Массив1", "Очистить"};
}

// At the default punctuation level speech reads a colon, a hyphen, an
// apostrophe or quotes out as words, and the Russian voice spells a Latin
// word letter by letter or in an English voice. None of that is meant, in
// any name, description or notification that assistive technology gets.
void SpeechTest::nothingIsReadAsPunctuationOrInEnglish()
{
    QFETCH(QStringList, steps);
    TestForm form;
    showChart600(form);
    said.clear();
    for (const QString &step : std::as_const(steps)) {
        if (step == "Массив1")
            click(form.Command1);
        if (step == "Массив2")
            click(form.Command2);
        if (step == "Очистить")
            click(form.Command3);
        if (step == "a miss")
            pressChart(form, -95, 95);
        if (step == "a hit")
            pressChart(form, form.oneDim == True ? oneDimX(form.imin) : twoDimX(form.imin), form.vmin);
        if (step == "score")
            pressChart(form, 0, 0, Qt::RightButton);
        if (step == "Проверка")
            form.Label3_Click();
        if (step == "MIN")
            click(form.Command5);
        if (step == "MAX")
            click(form.Command6);
    }
    QStringList texts = said;
    collectTexts(QAccessible::queryAccessibleInterface(form.Me.widget()), texts);
    const QRegularExpression readOut(QStringLiteral("[:\\-'\"«»„“”]|[A-Za-z]"));
    for (const QString &text : std::as_const(texts))
        QVERIFY2(!text.contains(readOut), qPrintable(text));
    const QString heard = phonemes(texts.join(QStringLiteral(". ")));
    QVERIFY2(!heard.contains(QStringLiteral("(en)")), qPrintable(heard));
}

QTEST_MAIN(SpeechTest)
#include "tst_speech.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program looks for its sound module, and what it says of one it cannot use.

#include "platform/sound/sound_output.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Run as a program of its own in a folder laid out by the test: asks for one
// sound and prints the sound modules it then has mapped.
constexpr char childVariable[] = "MINMAX_SOUND_MODULE_CHILD";

int child(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    {
        platform::SoundOutput output;
        output.play(sound::Samples(96, 0));
    }
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 2;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("minmax-trainer-sound"))
            std::printf("%s\n", line.mid(line.indexOf('/')).constData());
    return 0;
}

} // namespace

class SoundModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void theInstalledProgramLooksOnlyWhereItsModuleWasInstalled();
    void aProgramElsewhereLoadsOnlyTheModuleBesideIt_data();
    void aProgramElsewhereLoadsOnlyTheModuleBesideIt();
};

void SoundModuleTest::theInstalledProgramLooksOnlyWhereItsModuleWasInstalled()
{
    QCOMPARE(platform::soundModulePath(QStringLiteral(INSTALLED_PROGRAM_DIR)), QStringLiteral(INSTALLED_MODULE));
    QVERIFY(QStringLiteral(INSTALLED_MODULE).startsWith('/'));
}

void SoundModuleTest::aProgramElsewhereLoadsOnlyTheModuleBesideIt_data()
{
    QTest::addColumn<QString>("planted"); // where a module is put, from the program's folder
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("said"); // on standard error
    const QString standin = QStringLiteral(STANDIN_MODULE);
    QTest::newRow("beside it") << "minmax-trainer-sound.so" << standin << true << "";
    QTest::newRow("one folder up, where an installed program's lies from it")
        << "../" LIBDIR "/minmax-trainer/minmax-trainer-sound.so" << standin << false
        << "minmax-trainer: no sound: Cannot load library %1/minmax-trainer-sound.so";
    QTest::newRow("beside it, lacking functions")
        << "minmax-trainer-sound.so" << QStringLiteral(LACKING_MODULE) << true
        << "minmax-trainer: no sound: %1/minmax-trainer-sound.so has no function minmax_sound_play";
}

// As a build folder right under a folder that anyone may write to, /tmp here.
void SoundModuleTest::aProgramElsewhereLoadsOnlyTheModuleBesideIt()
{
    QFETCH(QString, planted);
    QFETCH(QString, module);
    QFETCH(bool, loaded);
    QFETCH(QString, said);
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString bin = top.filePath(QStringLiteral("build"));
    QVERIFY(QDir().mkpath(bin));
    const QString program = bin + QStringLiteral("/minmax-trainer");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    const QString plantedAt = QDir::cleanPath(bin + '/' + planted);
    QVERIFY(QDir().mkpath(QFileInfo(plantedAt).path()));
    QVERIFY(QFile::copy(module, plantedAt));

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childVariable), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.start(program, {});
    QVERIFY(run.waitForFinished(10000));
    QCOMPARE(run.exitCode(), 0);
    const QStringList mapped = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QString error = QString::fromUtf8(run.readAllStandardError()).trimmed();
    QCOMPARE(!mapped.isEmpty(), loaded);
    for (const QString &path : mapped)
        QCOMPARE(path, plantedAt);
    if (said.isEmpty())
        QCOMPARE(error, QString());
    else
        QVERIFY2(error.startsWith(said.replace(QLatin1String("%1"), bin)) && !error.contains('\n'), qPrintable(error));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    SoundModuleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound_module.moc"

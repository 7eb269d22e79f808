// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which of the sound libraries this process has loaded: none until something is to sound.

#include <QByteArray>
#include <QFile>
#include <QStringList>

inline QStringList soundLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n'))
        for (const char *name : {"/minmax-trainer-sound.so", "/libpulse.so"})
            if (line.contains(name) && !found.contains(QLatin1String(name)))
                found << QLatin1String(name);
    return found;
}

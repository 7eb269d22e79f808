// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a held key's repeats from new presses by the X server's times.

#include "platform/key_repeat.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>

namespace platform {

namespace {

// The start of a key event as the X protocol lays it out, which is how xcb
// hands it over: the event's kind, the key code, a sequence number, the time.
struct XKeyEvent
{
    std::uint8_t responseType;
    std::uint8_t keyCode;
    std::uint16_t sequence;
    std::uint32_t time;
};
constexpr std::uint8_t xKeyPress = 2, xKeyRelease = 3;

class KeyRepeats : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const XKeyEvent *>(message);
        const std::uint8_t kind = event->responseType & 0x7f;
        if (kind != xKeyPress && kind != xKeyRelease)
            return false;
        Key &key = keys[event->keyCode];
        key.seen = true;
        if (kind == xKeyRelease) {
            key.releasedAt = event->time;
            key.released = true;
            remember(key.releases, {event->time, false});
            // The last until the press at its time comes with it, if one does.
            ++key.lastReleases;
            return false;
        }
        const bool repeat = key.released && key.releasedAt == event->time;
        key.released = false;
        remember(key.presses, {event->time, repeat});
        if (repeat) {
            key.releases.back().repeat = true;
            --key.lastReleases;
            // One taken as the last before this press came was its repeat.
            key.takenReleases = std::min(key.takenReleases, key.lastReleases);
        } else {
            ++key.newPresses;
        }
        return false;
    }

    bool isRepeat(const QKeyEvent &event)
    {
        const quint32 code = event.nativeScanCode();
        if (code == 0 || code >= keys.size() || !keys[code].seen)
            return event.isAutoRepeat();
        Key &key = keys[code];
        const bool press = event.type() == QEvent::KeyPress;
        // Qt flags a release only once it has seen the press behind it.
        if (!press && event.isAutoRepeat())
            return true;
        return press ? take(key.presses, key.newPresses, key.takenPresses, event)
                     : take(key.releases, key.lastReleases, key.takenReleases, event);
    }

    // Presses that went to another widget are not this one's to take, nor
    // are their releases.
    void focusChanged()
    {
        for (Key &key : keys) {
            key.takenPresses = key.newPresses;
            key.takenReleases = key.lastReleases;
        }
    }

private:
    struct Sent
    {
        std::uint32_t time;
        bool repeat;
    };
    struct Key
    {
        bool seen = false, released = false;
        std::uint32_t releasedAt = 0;
        std::deque<Sent> presses, releases;
        // The new presses the server sent and the releases that no press
        // repeated, and how many of each a widget took.
        unsigned long newPresses = 0, takenPresses = 0, lastReleases = 0, takenReleases = 0;
    };

    static void remember(std::deque<Sent> &sent, Sent event)
    {
        sent.push_back(event);
        if (sent.size() > 64)
            sent.pop_front();
    }

    // Whether the event is one of the server's repeats, and a widget's
    // taking of it if not.
    static bool take(const std::deque<Sent> &sent, unsigned long own, unsigned long &taken, const QKeyEvent &event)
    {
        // Qt's own events carry the server time: that event, exactly.
        if (event.timestamp() != 0)
            for (const Sent &s : sent)
                if (s.time == event.timestamp()) {
                    if (!s.repeat && taken < own)
                        ++taken;
                    return s.repeat;
                }
        // Those handed back without it come in order: one not a repeat for
        // each the server sent, however late, and a repeat for the rest.
        if (taken < own) {
            ++taken;
            return false;
        }
        return true;
    }

    std::array<Key, 256> keys;
};

KeyRepeats *watch = nullptr;

} // namespace

void watchKeyRepeats()
{
    if (watch || !qApp)
        return;
    watch = new KeyRepeats;
    qApp->installNativeEventFilter(watch);
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [] { watch->focusChanged(); });
    QObject::connect(qApp, &QObject::destroyed, [] {
        delete watch;
        watch = nullptr;
    });
}

bool isRepeat(const QKeyEvent &event)
{
    if (!watch || (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease))
        return event.isAutoRepeat();
    return watch->isRepeat(event);
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a held key's repeats from new presses by the X server's times.

#include "platform/key_repeat.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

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
            return false;
        }
        const bool repeat = key.released && key.releasedAt == event->time;
        key.released = false;
        key.presses.push_back({event->time, repeat});
        if (key.presses.size() > 64)
            key.presses.pop_front();
        if (!repeat)
            ++key.newPresses;
        return false;
    }

    bool isRepeat(const QKeyEvent &event)
    {
        const quint32 code = event.nativeScanCode();
        if (code == 0 || code >= keys.size() || !keys[code].seen)
            return event.isAutoRepeat();
        Key &key = keys[code];
        // Qt's own events carry the server time: that press, exactly.
        if (event.timestamp() != 0)
            for (const Press &press : key.presses)
                if (press.time == event.timestamp()) {
                    if (!press.repeat && key.taken < key.newPresses)
                        ++key.taken;
                    return press.repeat;
                }
        // Those handed back without it come in order: a new press for each
        // one the server sent, however late, and a repeat for the rest.
        if (key.taken < key.newPresses) {
            ++key.taken;
            return false;
        }
        return true;
    }

    // Presses that went to another widget are not this one's to take.
    void focusChanged()
    {
        for (Key &key : keys)
            key.taken = key.newPresses;
    }

private:
    struct Press
    {
        std::uint32_t time;
        bool repeat;
    };
    struct Key
    {
        bool seen = false, released = false;
        std::uint32_t releasedAt = 0;
        std::deque<Press> presses;
        // The new presses the server sent, and how many of them a widget took.
        unsigned long newPresses = 0, taken = 0;
    };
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
    if (!watch || event.type() != QEvent::KeyPress)
        return event.isAutoRepeat();
    return watch->isRepeat(event);
}

} // namespace platform

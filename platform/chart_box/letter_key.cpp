// SPDX-License-Identifier: GPL-3.0-or-later
// Which letter a key is, on any keyboard layout.

#include "platform/chart_box/letter_key.h"

#include <QKeyEvent>

namespace platform {

namespace {
// Linux input codes of the letter keys, as a US keyboard labels them. The X
// server and Wayland compositors give each key as its input code plus 8.
constexpr struct
{
    unsigned code;
    char letter;
} places[] = {{16, 'Q'}, {17, 'W'}, {18, 'E'}, {19, 'R'}, {20, 'T'}, {21, 'Y'}, {22, 'U'}, {23, 'I'}, {24, 'O'},
              {25, 'P'}, {30, 'A'}, {31, 'S'}, {32, 'D'}, {33, 'F'}, {34, 'G'}, {35, 'H'}, {36, 'J'}, {37, 'K'},
              {38, 'L'}, {44, 'Z'}, {45, 'X'}, {46, 'C'}, {47, 'V'}, {48, 'B'}, {49, 'N'}, {50, 'M'}};
constexpr unsigned xkbOffset = 8;
} // namespace

char letterOf(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return char(key);
    // Only a letter of another script goes by its place: a comma where a US
    // keyboard has M stays a comma.
    if (key <= 0xff || key > 0xffff || !QChar(char16_t(key)).isLetter())
        return 0;
    for (const auto &place : places)
        if (event.nativeScanCode() == place.code + xkbOffset)
            return place.letter;
    return 0;
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a press on the chart came from, and what the judging made of it.

namespace platform {

enum class PressFrom { mouse, keys, assistive, touch, pen };

// Right and wrong for a press on a point; the score for the series closing,
// or asked for.
enum class Verdict { right, wrong, score };

} // namespace platform

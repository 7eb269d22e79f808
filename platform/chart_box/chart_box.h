// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The chart box's widget under its old name, for code not yet moved to picture_widget.h.

#include "platform/chart_box/picture_widget.h"

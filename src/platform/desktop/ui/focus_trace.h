// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace numora::ui {

// With NUMORA_TRACE_FOCUS set in the environment, every change of the
// keyboard focus is written to the standard error: which widget of which
// window has it now. For checking by hand where the keys go after a command.
void trace_focus_if_asked();

}  // namespace numora::ui

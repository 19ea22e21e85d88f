// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window of long loops: a window of its own without title bar,
// always on top and not in the task bar, with the caption in a label over an
// e_progress_view. While it is open every step lets the window system
// process its events (painting, and Esc for the loops that can be stopped),
// and the other windows take no input.
//
//   ui::es_progres progress(context.time, records / 100, "Data loading");
//   for (...) { progress.NextStep(); progress.Show_Time(); ... }
//
// The desktop program's prompter opens one for progress_open.
#pragma once

#include <QWidget>
#include <optional>
#include <string_view>

#include "_hollin/es_extended_objects/ui/e_progress_view.h"

namespace numora::ui {

class es_progres : public QWidget {
    Q_OBJECT
public:
    // Opens and shows the window over the active window (or the screen).
    es_progres(const clock& time, long steps, std::string_view caption, QWidget* owner = nullptr);
    ~es_progres() override;

    e_progress_view* indicator() const { return progress_; }
    es_label* caption_label() const { return caption_; }

    void NextStep(std::optional<std::string_view> name = std::nullopt);
    void SetCurrentStep(long step, std::optional<std::string_view> name = std::nullopt);
    void Show_Time();

    // Lays out the caption and the indicator.
    void Check_sizes();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void let_events_through();

    es_label* caption_;
    e_progress_view* progress_;
};

}  // namespace numora::ui

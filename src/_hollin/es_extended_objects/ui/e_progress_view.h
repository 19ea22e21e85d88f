// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of the progress indicator: StepName over the bar (EmptyBar,
// the frame, with FillBar inside it), Percent beside the bar, and the times
// Time_Passed, Time_Total and Time_Remained below it.
#pragma once

#include <optional>
#include <string_view>

#include "_hollin/es_extended_objects/e_progress.h"
#include "_hollin/es_objects/ui/es_controls.h"

namespace numora::ui {

class e_progress_view : public es_container {
    Q_OBJECT
public:
    explicit e_progress_view(const clock& time, QWidget* parent = nullptr);
    ~e_progress_view() override;

    e_progress& progress() { return progress_; }

    void Init_Progress(long steps);
    void NextStep(std::optional<std::string_view> name = std::nullopt);
    void SetCurrentStep(long step, std::optional<std::string_view> name = std::nullopt);
    void Show_Time();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layout_controls();
    void show_state();

    e_progress progress_;
    es_label* step_name_;
    es_shape* empty_bar_;
    es_shape* fill_bar_;
    es_label* percent_;
    es_label* passed_;
    es_label* total_;
    es_label* remained_;
};

}  // namespace numora::ui

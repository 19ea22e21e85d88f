// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of the About screen's animated panel: the labels TopLabel1 and
// TopLabel2, BottomLabel1 and BottomLabel2 (each text over its shadow),
// moved every 10 milliseconds while the panel is shown, on the colour its
// e_about_container gives.
#pragma once

#include <QTimer>

#include "_hollin/es_extended_objects/e_about_container.h"
#include "_hollin/es_objects/ui/es_controls.h"

namespace numora::ui {

class e_about_container_view : public es_container {
    Q_OBJECT
public:
    explicit e_about_container_view(QWidget* parent = nullptr);

    void set_texts(const QString& top, const QString& bottom);
    // One tick of the timer: the pairs move and the colour follows.
    void step();
    bool running() const { return timer_.isActive(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void measure();
    void show_positions();

    e_about_container panel_;
    es_label* top1_;
    es_label* top2_;
    es_label* bottom1_;
    es_label* bottom2_;
    QTimer timer_;
};

}  // namespace numora::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of the balloon hint: a rounded balloon with a pointer and a
// word-wrapping label inside. A click on it or the mouse entering it hides
// it; the form hides it with Hide when the mouse goes down outside it.
// hidden() is its OnHide_Event.
#pragma once

#include <QPoint>

#include "_hollin/es_extended_objects/es_tooltip_container.h"
#include "_hollin/es_objects/ui/es_controls.h"

namespace numora::ui {

class es_tooltip_container_view : public es_container, private tooltip_observer {
    Q_OBJECT
public:
    explicit es_tooltip_container_view(QWidget* parent = nullptr);
    ~es_tooltip_container_view() override;

    es_tooltip_container& hint() { return hint_; }
    es_label* label() const { return label_; }

    void set_text(const QString& text);
    // Shows the hint again (after it hid itself).
    void show_hint();
    // Hides the hint when the point, in the form's coordinates, lies outside
    // it.
    void Hide(QPoint in_form);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void touched();
    void OnHide_Event() override;

    es_tooltip_container hint_;
    es_label* label_;
    subscription hiding_;
};

}  // namespace numora::ui

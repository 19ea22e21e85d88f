// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/ui/e_scroll_container_view.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Stacks controls in an inner area and slides that area behind a fixed frame to scroll it. Arrange
// measures the controls, lets the container core work out the rectangles, and applies them to the
// controls, the area and the bars. Between layouts the bars drive the movement: a changed bar
// value moves the area, and the next Arrange reads the area's position back as input. Wheel turns
// and focus changes act through the vertical bar. controls_ sets the stacking order and has to
// follow every addition, removal and deletion.
e_scroll_container_view::e_scroll_container_view(QWidget* parent)
    : es_container(parent),
      core_(std::make_unique<e_scroll_container>()),
      area_(new es_container(this)),
      vertical_(new e_vertical_scroll_bar_view(this)),
      horizontal_(new e_horisontal_scroll_bar_view(this)) {
    setObjectName(QStringLiteral("e_scroll_container"));
    area_->setObjectName(QStringLiteral("Scroll_area"));
    vertical_->setObjectName(QStringLiteral("SB_Vertical"));
    horizontal_->setObjectName(QStringLiteral("SB_Horisontal"));
    area_->setGeometry(2, 2, 10, 10);
    vertical_->hide();
    horizontal_->hide();
    vertical_->bar().Step_Value = e_scroll_container::bar_step;
    horizontal_->bar().Step_Value = e_scroll_container::bar_step;
    // At bar value 0 the area sits at the 2-pixel inset of the frame; a value of 30 moves it up to
    // y = 2 - 30 = -28.
    connect(vertical_, &e_scroll_bar_view::scrolled, this,
            [this](double v) { area_->move(area_->x(), static_cast<int>(2 - v)); });
    connect(horizontal_, &e_scroll_bar_view::scrolled, this,
            [this](double v) { area_->move(static_cast<int>(2 - v), area_->y()); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focus_changed(now); });
    setMinimumSize(40, 40);
}

e_scroll_container_view::~e_scroll_container_view() {
    // Qt ends the connections this container receives only in ~QObject, after
    // its members are gone and while ~QWidget deletes the controls, whose
    // going (and the focus leaving them) would reach the container then.
    disconnect(qApp, nullptr, this, nullptr);
    for (QWidget* c : controls_) disconnect(c, nullptr, this, nullptr);
}

void e_scroll_container_view::add_control(QWidget* control) {
    if (!control || std::find(controls_.begin(), controls_.end(), control) != controls_.end())
        return;
    // The area now owns the control. setParent also hides a widget, which is why Arrange calls
    // show on each one.
    if (control->parentWidget() != area_) control->setParent(area_);
    controls_.push_back(control);
    // A control deleted from elsewhere drops out of the list by itself. By then only its QObject
    // part is left, so the pointer is compared and never dereferenced.
    connect(control, &QObject::destroyed, this, [this](QObject* gone) {
        controls_.erase(
            std::remove(controls_.begin(), controls_.end(), static_cast<QWidget*>(gone)),
            controls_.end());
    });
}

void e_scroll_container_view::remove_control(QWidget* control) {
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    // Taken off the list before the delete, so that the destroyed handler finds nothing left to
    // erase.
    controls_.erase(it);
    if (auto* item = dynamic_cast<e_scroll_item*>(control)) item->Release();
    delete control;
}

void e_scroll_container_view::clear_controls() {
    while (!controls_.empty()) remove_control(controls_.back());
}

void e_scroll_container_view::place_bar(e_scroll_bar_view* bar, const scroll_bar_layout& l) {
    bar->setVisible(l.visible);
    if (!l.visible) return;
    bar->setGeometry(l.rect.left, l.rect.top, l.rect.width, l.rect.height);
    bar->raise();
    // The range is set before the value and the thumb. Scroll_Event is not called here, because
    // Arrange has already put the area in its place.
    bar->Init_Check_Sizes(0, l.maximum, e_scroll_container::bar_step);
    bar->bar().Cur_Value = l.position;
    bar->Set_Center_Position();
}

void e_scroll_container_view::Arrange() {
    scroll_layout_input in;
    in.width = width();
    in.height = height();
    in.vertical_bar_width = e_scroll_bar_view::thickness;
    in.horizontal_bar_height = e_scroll_bar_view::thickness;
    in.area_left = area_->x();
    in.area_top = area_->y();
    for (QWidget* c : controls_) {
        // A control nobody sized yet has the size it asks for.
        const QSize s = c->testAttribute(Qt::WA_Resized) ? c->size() : c->sizeHint();
        in.controls.push_back({s.width(), s.height()});
    }
    const scroll_layout out = e_scroll_container::Arrange(in);
    // Rectangles are matched to controls by index, so the layout must return one per control in
    // the order they were pushed.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const sc_rect& r = out.controls[i];
        controls_[i]->setGeometry(r.left, r.top, r.width, r.height);
        controls_[i]->show();
    }
    area_->setGeometry(out.area.left, out.area.top, out.area.width, out.area.height);
    place_bar(vertical_, out.vertical);
    place_bar(horizontal_, out.horizontal);
    Show_Borders();
}

bool e_scroll_container_view::Get_Fields_From_Table_Structure(
    es_form_data& form, const e_scroll_container::fields_request& request) {
    // The specs are read first: if that fails, the function returns with the old controls still in
    // place. On success it leaves the layout to the caller, who must run Arrange.
    auto specs = core_->Get_Fields_From_Table_Structure(form, request);
    if (!specs) return false;
    if (!request.additive) clear_controls();
    for (const field_control_spec& s : *specs) {
        QWidget* c = create_control(s);
        if (!c) continue;
        c->setObjectName(to_qstring(s.name));
        add_control(c);
    }
    return true;
}

QWidget* e_scroll_container_view::create_control(const field_control_spec& field_spec) {
    return control_factory ? control_factory(field_spec, area_) : nullptr;
}

void e_scroll_container_view::Preferences_declare_memvars(program_registry& registry,
                                                          std::string_view mask) {
    for (QWidget* c : controls_)
        if (auto* p = dynamic_cast<es_prefs_control*>(c))
            p->Preferences_declare_memvars(registry, mask);
}

void e_scroll_container_view::Preferences_store_to_memvar(program_registry& registry,
                                                          std::string_view mask) {
    for (QWidget* c : controls_)
        if (auto* p = dynamic_cast<es_prefs_control*>(c))
            p->Preferences_store_to_memvar(registry, mask);
}

void e_scroll_container_view::Preferences_load_from_memvar(program_registry& registry,
                                                           std::string_view mask) {
    for (QWidget* c : controls_)
        if (auto* p = dynamic_cast<es_prefs_control*>(c))
            p->Preferences_load_from_memvar(registry, mask);
}

void e_scroll_container_view::Show_status() {
    for (QWidget* c : controls_) {
        if (auto* item = dynamic_cast<e_scroll_item*>(c))
            item->Show_Status();
        else if (auto* box = dynamic_cast<es_container*>(c))
            box->Show_status();
    }
}

// Deletes nothing and keeps the list. remove_control later calls Release on the same items again,
// so an item has to bear a repeated call.
void e_scroll_container_view::Release() {
    for (QWidget* c : controls_)
        if (auto* item = dynamic_cast<e_scroll_item*>(c)) item->Release();
}

void e_scroll_container_view::ensure_visible(QWidget* control) {
    if (!control || !vertical_->isVisible() || !area_->isAncestorOf(control)) return;
    const QRect r(control->mapTo(this, QPoint(0, 0)), control->size());
    const int visible_top = 2;
    const int visible_bottom = (horizontal_->isVisible() ? horizontal_->y() : height() - 2);
    e_scroll_bar& bar = vertical_->bar();
    double wanted = bar.Cur_Value;
    // In a container 200 high without a horizontal bar, visible_bottom is 198. A control with top
    // 190 and height 30 has bottom 219, so the value grows by min(219 + 1 - 198, 190 - 2) = 22.
    // The second term stops a control taller than the view from being pushed past the top edge.
    if (r.top() < visible_top)
        wanted -= visible_top - r.top();
    else if (r.bottom() >= visible_bottom)
        wanted += std::min(r.bottom() + 1 - visible_bottom, r.top() - visible_top);
    wanted = std::clamp(wanted, bar.Min_Value, bar.Max_Value);
    if (wanted == bar.Cur_Value) return;
    bar.Cur_Value = wanted;
    vertical_->Set_Center_Position();
    // Scroll_Event leads to the scrolled signal, whose handler moves the area; it comes last so
    // that the value and the thumb are already set.
    bar.Scroll_Event();
}

void e_scroll_container_view::focus_changed(QWidget* now) {
    if (now && area_->isAncestorOf(now)) {
        // The stacked control that holds the focus comes into view whole
        // when it fits; otherwise the focused box inside it does.
        QWidget* top = now;
        while (top->parentWidget() && top->parentWidget() != area_) top = top->parentWidget();
        const int room = (horizontal_->isVisible() ? horizontal_->y() : height() - 2) - 2;
        ensure_visible(top->height() <= room ? top : now);
    }
}

void e_scroll_container_view::resizeEvent(QResizeEvent* e) {
    es_container::resizeEvent(e);
    Arrange();
}

void e_scroll_container_view::paintEvent(QPaintEvent* e) {
    es_container::paintEvent(e);
    QPainter p(this);
    const bool white = palette().color(backgroundRole()) == QColor(Qt::white);
    // The lines are worked out afresh at each paint from the current size and edges, so update()
    // is enough after a change.
    for (const border_line& l :
         e_scroll_container::border_lines(width(), height(), core_->edges(), white)) {
        switch (l.shade) {
            case border_line::colour::shadow:
                p.setPen(QColor(128, 128, 128));
                break;
            case border_line::colour::grey:
                p.setPen(QColor(128, 128, 128));
                break;
            case border_line::colour::white:
                p.setPen(Qt::white);
                break;
        }
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
}

void e_scroll_container_view::wheelEvent(QWheelEvent* e) {
    // Wheel turns from the controls inside arrive here too: they forward.
    // With nothing to scroll the turn goes on up.
    if (!vertical_->isVisible()) {
        es_container::wheelEvent(e);
        return;
    }
    // Turning towards the user gives a negative delta, so subtracting counts it as positive. Small
    // deltas add up: three of -50 make 150, which is one notch with 30 kept for later.
    wheel_rest_ -= e->angleDelta().y();
    const int notches = wheel_rest_ / 120;
    wheel_rest_ %= 120;
    if (notches != 0) {
        vertical_->bar().Wheel(notches);
        vertical_->Set_Center_Position();
    }
    // Accepted even when no full notch came together, so that an outer container does not scroll
    // on the same turn.
    e->accept();
}

}  // namespace numora::ui
